#!/usr/bin/env python3
# Measures how much of a built-in language's running text its database lacks: the share
# of word tokens, over a tenth of the paragraphs (chosen by a fixed hash), that neither
# the word list nor, when given, a stem of it joined with a suffix of a shared class spells.

import argparse
import json
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clean  # noqa: E402
import text_ngrams  # noqa: E402
import text_sources  # noqa: E402

SHARE = 10  # one paragraph in SHARE is measured


def measured(paragraph):
    return zlib.crc32(paragraph.encode("utf-8")) % SHARE == 0


class Joins:
    """The words that a stem of the list and a suffix sharing one of its classes spell."""

    def __init__(self, vocabulary, suffix_lines, stem_lines):
        self.vocabulary = vocabulary
        self.suffixes = {}
        for line in suffix_lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3:
                self.suffixes[fields[0]] = set(name.split(":")[0] for name in fields[2].split())
        self.stems = {}
        for line in stem_lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 2:
                self.stems[fields[0]] = set(name.split(":")[0] for name in fields[1].split())
        self.longest = max((len(s) for s in self.suffixes), default=0)

    def find(self, word):
        found = self.vocabulary.find(word)
        if found is not None or not self.suffixes:
            return found
        low = clean.lower(word, self.vocabulary.language)
        for cut in range(max(1, len(word) - self.longest), len(word)):
            classes = self.suffixes.get(low[cut:])
            if classes is None:
                continue
            # The engine finds the stem in either case and gives it the typed one.
            head = word[:cut]
            for stem in {self.vocabulary.find(head), self.vocabulary.find(
                    clean.lower(head, self.vocabulary.language))}:
                if stem is not None and classes & self.stems.get(stem, set()):
                    return word
        return None


def measure(language, sources, vocabulary, joins, kept=None):
    """{"words", "missing", "share"}: word tokens of the measured paragraphs that the
    language's text keeps (as its n-gram counts do), and those the database cannot spell;
    kept, a list, receives the measured paragraphs."""
    words = missing = 0
    for _, paragraph, prose in text_sources.paragraphs(language, sources):
        if not measured(paragraph):
            continue
        local = {"words": 0, "known": 0}
        sequence = text_ngrams.tokens(paragraph, vocabulary, local, prose)
        if not text_ngrams.keep(sequence, local["words"], local["known"], language, prose):
            continue
        if kept is not None:
            kept.append(paragraph)
        for raw in text_ngrams._TOKEN.findall(clean.normalise(paragraph)):
            if not raw[0].isalpha():
                continue
            words += 1
            if joins.find(raw) is None and not _joined_parts(raw, joins):
                missing += 1
    return {"words": words, "missing": missing,
            "share": round(100.0 * missing / words, 2) if words else 0.0}


def _joined_parts(raw, joins):
    """A hyphenated or elided token the engine reads in two parts, both known."""
    if "-" not in raw and "'" not in raw:
        return False
    cut = max(raw.rfind("-"), raw.rfind("'")) + 1
    return joins.find(raw[:cut]) is not None and joins.find(raw[cut:]) is not None


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--language", required=True, choices=sorted(text_sources.SOURCES))
    p.add_argument("--sources", required=True, help="folder of the unpacked text packages")
    p.add_argument("--words", required=True, help="the language's word list (.tsv)")
    p.add_argument("--suffixes", help="the suffix list of the stem and suffix modules")
    p.add_argument("--stems", help="the stem list of the stem and suffix modules")
    p.add_argument("--text", help="a file to write the first measured paragraphs to, one a "
                   "line, for the typing benchmark")
    p.add_argument("--text-words", type=int, default=3000, help="words of --text")
    a = p.parse_args(argv)
    vocabulary = text_ngrams.Vocabulary(text_ngrams.read_words(a.words), a.language)
    suffix_lines, stem_lines = [], []
    if a.suffixes:
        with open(a.suffixes, encoding="utf-8") as f:
            suffix_lines = f.readlines()
    if a.stems:
        with open(a.stems, encoding="utf-8") as f:
            stem_lines = f.readlines()
    kept = []
    result = measure(a.language, a.sources, vocabulary,
                     Joins(vocabulary, suffix_lines, stem_lines), kept)
    if a.text:
        with open(a.text, "w", encoding="utf-8") as f:
            words = 0
            # Mixed by a second hash, so that every source has its share.
            for paragraph in sorted(kept, key=lambda t: zlib.crc32(b"mix" + t.encode("utf-8"))):
                if words >= a.text_words:
                    break
                line = " ".join(paragraph.split()).lstrip("#")
                words += len(line.split())
                f.write(line + "\n")
    result["language"] = a.language
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
