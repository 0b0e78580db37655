#!/usr/bin/env python3
# Makes the stem and suffix lists of one built-in language for the database writer: the
# forms its word sources know beyond the list's cap, each split into a word of the list
# (the stem) and an ending, the endings linked to the stems that take them.
#
# Output: "suffix<TAB>count<TAB>classes" lines (one class per ending, named after it) and
# "word<TAB>classes" lines for the stems, "*" first so that each still stands alone.

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build_list  # noqa: E402
import clean  # noqa: E402

# A stem keeps at least this many letters, and an ending at most this many.
MIN_STEM = 3
MAX_SUFFIX = 12
# The engine tells apart at most 8,192 classes, and a link steps at most 4,366 classes
# from the one before it: the endings kept, most forms first, stay below both.
MAX_SUFFIXES = 4000
# An ending must make at least this many forms to be kept.
MIN_FORMS = 3


def split_forms(forms, stems, language):
    """{(stem, ending)} of the forms that are no stem: the shortest stem of at least
    MIN_STEM letters that begins the form and leaves an ending of 1 to MAX_SUFFIX letters
    (so that the endings of one paradigm share a stem)."""
    pairs = set()
    for form in forms:
        if form in stems:
            continue
        low = clean.lower(form, language)
        for cut in range(max(MIN_STEM, len(form) - MAX_SUFFIX), len(form)):
            head = form[:cut]
            stem = head if head in stems else None
            if stem is None and clean.lower(head, language) != head:
                lowered = clean.lower(head, language)
                stem = lowered if lowered in stems else None
            if stem is not None:
                ending = low[cut:]
                if ending.isalpha():
                    pairs.add((stem, ending))
                break
    return pairs


def lists(pairs, max_suffixes=MAX_SUFFIXES, min_forms=MIN_FORMS):
    """(suffixes [(ending, forms)], stems {stem: [endings]}) of the kept endings."""
    forms = {}
    for _, ending in pairs:
        forms[ending] = forms.get(ending, 0) + 1
    kept = sorted((e for e, n in forms.items() if n >= min_forms),
                  key=lambda e: (-forms[e], e))[:max_suffixes]
    kept_set = set(kept)
    stems = {}
    for stem, ending in pairs:
        if ending in kept_set:
            stems.setdefault(stem, []).append(ending)
    order = {e: i for i, e in enumerate(kept)}
    for endings in stems.values():
        endings.sort(key=order.get)
    return [(e, forms[e]) for e in kept], stems


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--language", required=True)
    p.add_argument("--words", required=True, help="the language's word list (.tsv)")
    p.add_argument("--node-modules", required=True)
    p.add_argument("--dict-dir", default="/usr/share/dict")
    p.add_argument("--suffixes", required=True, help="the suffix list to write")
    p.add_argument("--stems", required=True, help="the stem list to write")
    p.add_argument("--stats", required=True)
    a = p.parse_args(argv)
    stems = set()
    with open(a.words, encoding="utf-8") as f:
        for line in f:
            word = line.split("\t", 1)[0]
            if word and word.isalpha():
                stems.add(word)
    check = build_list.Checker(a.language)
    forms = build_list.clean_words(
        build_list.read_vocabulary(a.language, a.node_modules, a.dict_dir), check,
        build_list.Drops())
    pairs = split_forms(forms, stems, a.language)
    suffixes, links = lists(pairs)
    with open(a.suffixes, "w", encoding="utf-8", newline="\n") as f:
        for ending, count in suffixes:
            f.write("%s\t%d\t%s\n" % (ending, count, ending))
    with open(a.stems, "w", encoding="utf-8", newline="\n") as f:
        for stem in sorted(links):
            f.write("%s\t* %s\n" % (stem, " ".join(links[stem])))
    joined = sum(len(endings) for endings in links.values())
    with open(a.stats, "w", encoding="utf-8") as f:
        json.dump({"forms": len(forms), "split": len(pairs), "suffixes": len(suffixes),
                   "stems": len(links), "joined": joined}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
