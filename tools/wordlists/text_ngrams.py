#!/usr/bin/env python3
# Counts the 1-, 2- and 3-grams of one built-in language's running text, spelled as the
# language database spells its words, for the database writer's language model.
#
# Output: one n-gram a line, its tokens (oldest first) and its count separated by tabs. A
# token is a word of the language's list (in the list's spelling), "<NUM>" for a number,
# or one of the punctuation tokens "." "," "?" "!"; "." also stands at the start of every
# paragraph of prose, since the engine marks a sentence start that way. Prose paragraphs
# that end in no sentence punctuation (headings, labels) are left out. No n-gram spans a
# word the list lacks.

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clean  # noqa: E402
import text_sources  # noqa: E402

NUMBER = "<NUM>"
SENTENCE = "."
PUNCTUATION = {".": ".", ",": ",", "?": "?", "!": "!", "…": "."}
SENTENCE_ENDS = {".", "?", "!"}
# Punctuation that ends a context in the engine (it is no database word).
BREAKS = set(";:()[]{}<>/\\|=+*&%$#@~^_`")
MAX_ORDER = 3

# A paragraph that is mostly English in another language's text is an untranslated page.
ENGLISH_MARKERS = {"the", "and", "of", "to", "is", "in", "for", "you", "this", "that",
                   "with", "are", "be", "can", "or", "by", "from", "which", "not", "it",
                   "click", "select", "file", "if", "on"}
MAX_ENGLISH_SHARE = 0.15
# A paragraph whose words are mostly unknown to the language is code or a table of names.
MIN_KNOWN_SHARE = 0.4

_TOKEN = re.compile(r"[^\W\d_]+(?:['\-][^\W\d_]+)*'?|\d+|[^\w\s]", re.UNICODE)


class Vocabulary:
    """The words of a language's list and the engine's way of finding a text word in it:
    the exact spelling, else the lower-case form, else the list's other spelling."""

    def __init__(self, words, language):
        self.language = language
        self.words = set(words)
        self.variants = {}
        for word in words:  # in list order, so the last variant is the rarest
            self.variants[clean.lower(word, language)] = word

    def find(self, word):
        if word in self.words:
            return word
        low = clean.lower(word, self.language)
        if low in self.words:
            return low
        return self.variants.get(low)


def tokens(paragraph, vocabulary, stats, prose=True):
    """The paragraph as tokens, None where the context breaks; stats count its words."""
    out = [SENTENCE] if prose else [None]
    for raw in _TOKEN.findall(clean.normalise(paragraph)):
        if raw in PUNCTUATION:
            token = PUNCTUATION[raw]
            if token != out[-1] or token != SENTENCE:
                out.append(token)
            continue
        if raw.isdigit():
            stats["words"] += 1
            out.append(NUMBER)
            continue
        if not raw[0].isalpha():
            if raw in BREAKS:
                out.append(None)
            continue  # quotes and dashes between words
        stats["words"] += 1
        word = vocabulary.find(raw)
        if word is None and ("-" in raw or "'" in raw):
            # As the engine does with a word it lacks: cut at the last joiner.
            cut = max(raw.rfind("-"), raw.rfind("'")) + 1
            head, rest = vocabulary.find(raw[:cut]), vocabulary.find(raw[cut:])
            if head is not None and rest is not None:
                out.extend([head, rest])
                stats["known"] += 1
                continue
        if word is None:
            out.append(None)
        else:
            out.append(word)
            stats["known"] += 1
    return out


def keep(paragraph_tokens, words, known, language, prose):
    """Whether a paragraph of `words` words, `known` of them in the list, is text of the
    language. Prose must end as a sentence does: headings, labels and table cells are no
    running text (and their first words no sentence starts)."""
    if words == 0 or known < words * MIN_KNOWN_SHARE:
        return False
    if prose and paragraph_tokens[-1] not in SENTENCE_ENDS:
        return False
    if language != "en":
        english = sum(1 for t in paragraph_tokens if t is not None and t.lower() in ENGLISH_MARKERS)
        if english > words * MAX_ENGLISH_SHARE:
            return False
    return True


def count(sequence, counts):
    for i in range(len(sequence)):
        for n in range(1, MAX_ORDER + 1):
            gram = tuple(sequence[i:i + n])
            if len(gram) < n or None in gram:
                break
            counts[gram] = counts.get(gram, 0) + 1


def read_words(path):
    words = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            word = line.rstrip("\n").split("\t", 1)[0]
            if word:
                words.append(word)
    return words


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--language", required=True, choices=sorted(text_sources.SOURCES))
    parser.add_argument("--sources", required=True, help="folder of the unpacked packages")
    parser.add_argument("--words", required=True, help="the language's word list (.tsv)")
    parser.add_argument("--output", required=True)
    parser.add_argument("--stats", required=True)
    args = parser.parse_args(argv)

    vocabulary = Vocabulary(read_words(args.words), args.language)
    counts = {}
    seen = set()
    stats = {"paragraphs": 0, "repeated": 0, "refused": 0, "words": 0, "known": 0,
             "packages": {}}
    for package, paragraph, prose in text_sources.paragraphs(args.language, args.sources):
        if paragraph in seen:
            stats["repeated"] += 1
            continue
        seen.add(paragraph)
        local = {"words": 0, "known": 0}
        sequence = tokens(paragraph, vocabulary, local, prose)
        if not keep(sequence, local["words"], local["known"], args.language, prose):
            stats["refused"] += 1
            continue
        stats["paragraphs"] += 1
        stats["words"] += local["words"]
        stats["known"] += local["known"]
        stats["packages"][package] = stats["packages"].get(package, 0) + local["words"]
        count(sequence, counts)

    with open(args.output, "w", encoding="utf-8") as out:
        for gram, n in sorted(counts.items(), key=lambda item: (len(item[0]), item[0])):
            out.write("\t".join(gram) + "\t" + str(n) + "\n")
    stats["ngrams"] = {str(n): sum(1 for g in counts if len(g) == n)
                       for n in range(1, MAX_ORDER + 1)}
    with open(args.stats, "w", encoding="utf-8") as f:
        json.dump(stats, f, indent=1, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
