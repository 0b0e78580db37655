#!/usr/bin/env python3
# Counts the 1-, 2- and 3-grams of one built-in language's running text, spelled as the
# language database spells its words, for the database writer's language model.
#
# Output: one n-gram a line, its tokens (oldest first) and its count separated by tabs. A
# token is a word of the language's list (in the list's spelling), "<NUM>" for a number,
# or one of the punctuation tokens "." "," "?" "!"; "." also stands at the start of every
# paragraph of prose, since the engine marks a sentence start that way. Prose paragraphs
# that end in no sentence punctuation (headings, labels) are left out. No n-gram spans a
# word the list lacks. Each source's n-grams count as often as its weight says.
#
# The held-back tenth of the text is not counted; some of it, from every source alike,
# becomes the language's development text, which the typing benchmark types.

import argparse
import hashlib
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

TOKEN = re.compile(r"[^\W\d_]+(?:['\-][^\W\d_]+)*'?|\d+|[^\w\s]", re.UNICODE)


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
    for raw in TOKEN.findall(clean.normalise(paragraph)):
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
    if language != "en" and mostly_english(paragraph_tokens, words):
        return False
    return True


def mostly_english(tokens, words=None):
    """Whether enough of the tokens are common English words for the paragraph to be an
    untranslated one; words is the paragraph's word count (by default, the tokens')."""
    english = sum(1 for t in tokens if t is not None and t.lower() in ENGLISH_MARKERS)
    return english > (len(tokens) if words is None else words) * MAX_ENGLISH_SHARE


def count(sequence, counts, weight=1):
    """Adds the n-grams of a token sequence: the words once each, longer n-grams `weight`
    times."""
    for i in range(len(sequence)):
        for n in range(1, MAX_ORDER + 1):
            gram = tuple(sequence[i:i + n])
            if len(gram) < n or None in gram:
                break
            if n == 1 or weight > 0:
                counts[gram] = counts.get(gram, 0) + (1 if n == 1 else weight)


# The development text: about this many words of held-back paragraphs, as many from each
# source as it has (in the order of their hashes, so spread over its files), so that every
# register of the language's text is typed and no source's bulk decides the figure.
DEVELOPMENT_WORDS = 4000


def development_text(held, language, limit=DEVELOPMENT_WORDS):
    """The development text from held = {package: [(paragraph, words)]}: the next paragraph
    always from the source that has given the fewest words so far."""
    def order(entry):
        return hashlib.sha1(entry[0].encode("utf-8")).digest()

    # Each queue pops from its end: the paragraph of the smallest hash first.
    queues = {package: sorted(held[package], key=order, reverse=True) for package in held}
    taken = {package: 0 for package in held}
    chosen = []
    while sum(taken.values()) < limit:
        open_queues = [package for package in sorted(queues) if queues[package]]
        if not open_queues:
            break
        package = min(open_queues, key=lambda p: taken[p])
        paragraph, words = queues[package].pop()
        chosen.append(paragraph)
        taken[package] += words
    header = ("# Held-back running text of \"%s\": never counted for its language model;"
              " typed by the typing benchmark.\n" % language)
    return header + "".join("\n" + paragraph + "\n" for paragraph in chosen)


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
    parser.add_argument("--paragraphs", required=True,
                        help="the language's running text, as text_sources.py writes it")
    parser.add_argument("--words", required=True, help="the language's word list (.tsv)")
    parser.add_argument("--output", required=True)
    parser.add_argument("--stats", required=True)
    parser.add_argument("--held-back", required=True,
                        help="the development text to write, held-back paragraphs")
    args = parser.parse_args(argv)

    vocabulary = Vocabulary(read_words(args.words), args.language)
    weights = text_sources.weights(args.language)
    counts = {}
    held = {}
    stats = {"paragraphs": 0, "refused": 0, "words": 0, "known": 0,
             "packages": {}, "weights": weights, "held_back": {"paragraphs": 0, "words": 0}}
    for package, paragraph, prose in text_sources.read_paragraphs(args.paragraphs):
        local = {"words": 0, "known": 0}
        sequence = tokens(paragraph, vocabulary, local, prose)
        if not keep(sequence, local["words"], local["known"], args.language, prose):
            stats["refused"] += 1
            continue
        if text_sources.held_back(paragraph):
            stats["held_back"]["paragraphs"] += 1
            stats["held_back"]["words"] += local["words"]
            held.setdefault(package, []).append((paragraph, local["words"]))
            continue
        stats["paragraphs"] += 1
        stats["words"] += local["words"]
        stats["known"] += local["known"]
        stats["packages"][package] = stats["packages"].get(package, 0) + local["words"]
        count(sequence, counts, weights[package])

    with open(args.output, "w", encoding="utf-8") as out:
        for gram, n in sorted(counts.items(), key=lambda item: (len(item[0]), item[0])):
            out.write("\t".join(gram) + "\t" + str(n) + "\n")
    stats["ngrams"] = {str(n): sum(1 for g in counts if len(g) == n)
                       for n in range(1, MAX_ORDER + 1)}
    with open(args.held_back, "w", encoding="utf-8") as f:
        f.write(development_text(held, args.language))
    with open(args.stats, "w", encoding="utf-8") as f:
        json.dump(stats, f, indent=1, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
