#!/usr/bin/env python3
# Makes the word list of one built-in language: "word<TAB>count" lines, counted words first
# in frequency order, then words known only from a word list with count 1.

import argparse
import bisect
import json
import math
import operator
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import arpa  # noqa: E402
import clean  # noqa: E402
import cspell_trie  # noqa: E402
import english  # noqa: E402
import npm_lists  # noqa: E402
import plain_list  # noqa: E402
from languages import FRAGMENTS, LANGUAGES, ONE_LETTER_WORDS, RANK_LISTS, SUBTLEX  # noqa: E402

MAX_WORDS = 150_000
LISTED_COUNT = 1


class Drops:
    """Distinct words refused, by reason."""

    def __init__(self):
        self.words = {}

    def add(self, reason, word):
        self.words.setdefault(reason, set()).add(word)

    def counts(self):
        return {reason: len(words) for reason, words in sorted(self.words.items())}


class Checker:
    """The tests a word of one language must pass."""

    def __init__(self, language):
        self.letters = clean.alphabet(language)
        self.one_letter = set(ONE_LETTER_WORDS[language])
        self.fragments = FRAGMENTS.get(language, set())

    def problem(self, word):
        why = clean.problem(word, self.letters)
        if why:
            return why
        if (len(word) == 1 and word not in self.one_letter) or word in self.fragments:
            return clean.FRAGMENT
        return None


def clean_counts(counts, check, drops, merge=operator.add):
    """Cleans the words of {word: value}; values of spellings that normalise alike are
    merged (counts add up, ranks take the better one)."""
    out = {}
    for raw, value in counts.items():
        word = clean.normalise(raw)
        why = check.problem(word)
        if why:
            drops.add(why, word)
        elif word in out:
            out[word] = merge(out[word], value)
        else:
            out[word] = value
    return out


def clean_words(words, check, drops):
    out = []
    seen = set()
    for raw in words:
        word = clean.normalise(raw)
        if word in seen:
            continue
        seen.add(word)
        why = check.problem(word)
        if why:
            drops.add(why, word)
        else:
            out.append(word)
    return out


def per_billion(counts):
    total = sum(counts.values())
    return {w: c * 1e9 / total for w, c in counts.items()}


def combine(written, spoken, vocabulary):
    """One count per word from a written corpus (Onboard's Wikipedia counts) and a spoken
    one (subtitles), both {word: count}; either may be empty, but not both.

    A word that both hold gets the geometric mean of its two per-billion frequencies; a word
    missing from one corpus is taken at that corpus's smallest frequency, since each list
    stops at a threshold. So a word frequent in one register only (species names in Swedish
    Wikipedia, say) sinks, and words common in both lead. Spoken-only words must be in the
    vocabulary, which keeps out subtitle noise (one-letter words are checked against their
    own list beforehand, since word lists often leave them out). The written models lack most one-letter
    words, and written style avoids contractions, so a spoken one-letter word or word with
    an apostrophe keeps its spoken frequency.
    """
    if not spoken:
        return {w: max(2, round(f)) for w, f in per_billion(written).items()}
    if not written:
        return {w: max(2, round(f)) for w, f in per_billion(spoken).items()
                if w in vocabulary or len(w) == 1}
    fw, fs = per_billion(written), per_billion(spoken)
    floor_w, floor_s = min(fw.values()), min(fs.values())
    out = {}
    for word, f in fw.items():
        out[word] = math.sqrt(f * fs.get(word, floor_s))
    for word, f in fs.items():
        if word in out or (word not in vocabulary and len(word) > 1):
            continue
        out[word] = f if len(word) == 1 or "'" in word else math.sqrt(f * floor_w)
    return {w: max(2, round(f)) for w, f in out.items()}


def restore_case(ranked, vocabulary, language):
    """Rank lists are lower case: a word the vocabulary knows only capitalised ("victoria")
    takes that spelling."""
    out = {}
    for word, rank in ranked.items():
        if word not in vocabulary:
            cap = word[:1].upper() + word[1:]
            if cap in vocabulary:
                word = cap
        if word not in out or rank < out[word]:
            out[word] = rank
    return out


def _case_class(word):
    if word == word.lower():
        return 0
    return 2 if len(word) > 1 and word == word.upper() else 1


def _common_prefix(a, b):
    """Length of the common prefix, by halving on slices (compared in C)."""
    lo, hi = 0, min(len(a), len(b))
    while lo < hi:
        mid = (lo + hi + 1) // 2
        if a[:mid] == b[:mid]:
            lo = mid
        else:
            hi = mid - 1
    return lo


def listed_order(listed, counted):
    """Orders words known only from a word list. First come the likely inflections of
    counted words: a word that shares a prefix of at least four letters and 70 % of the
    longer word with a counted word ("toimeenpanija" beside "toimeenpano"), ranked by
    that word's count. Then the others, lower-case words before capitalised ones and
    abbreviations, shorter words first."""
    stems = sorted(counted)

    def key(word):
        i = bisect.bisect_left(stems, word)
        count = 0
        # The counted word sharing the longest prefix sits next to it in sorted order.
        for j in (i - 1, i):
            if 0 <= j < len(stems):
                stem = stems[j]
                if word[:4] != stem[:4]:
                    continue
                n = _common_prefix(word, stem)
                if n >= 4 and n >= 0.7 * max(len(word), len(stem)) and counted[stem] > count:
                    count = counted[stem]
        return (-count, _case_class(word), len(word), word)

    return sorted(listed, key=key)


def assemble(language, count_sources, rank_order, vocabulary, max_words=MAX_WORDS,
             subtlex=None):
    """Builds the rows [(word, count)] and the figures of one language from loaded sources.

    count_sources: written corpora {word: count} (summed); rank_order: {word: rank} or None;
    vocabulary: iterable of listed words; subtlex: English spoken counts or None.
    """
    check = Checker(language)
    drops = Drops()
    vocab = clean_words(vocabulary, check, drops)
    if language == "en":
        # Possessives would fill a third of the English list; "it's" and the like stay.
        spelled = set(vocab)
        vocab = [w for w in vocab if not (w.endswith("'s") and w[:-2] in spelled
                                          and w[:-2] not in english.CLITIC_HOSTS["s"])]
    vocab_set = set(vocab)

    written = {}
    for counts in count_sources:
        for w, c in clean_counts(counts, check, drops).items():
            written[w] = written.get(w, 0) + c
    spoken = {}
    if subtlex is not None:
        spoken = clean_counts(english.repair_contractions(subtlex, vocab_set), check, drops)
    elif rank_order:
        ranked = clean_counts(rank_order, check, drops, merge=min)
        spoken = npm_lists.rank_counts(restore_case(ranked, vocab_set, language))
    written = clean.fold_case(written, language, written, vocab_set)
    spoken = clean.fold_case(spoken, language, written, vocab_set)
    counted = combine(written, spoken, vocab_set)

    # A listed spelling that differs from a counted word only in case adds nothing.
    counted_lower = {clean.lower(w, language) for w in counted}
    listed = []
    for w in vocab:
        if w in counted:
            continue
        if clean.lower(w, language) in counted_lower:
            drops.add(clean.CASE_VARIANT, w)
        else:
            listed.append(w)
    weights = dict(counted)
    weights.update((w, LISTED_COUNT) for w in listed)
    kept, refused = clean.limit_characters(weights)
    for w in refused:
        drops.add(clean.TABLE_FULL, w)

    rows = sorted(((w, c) for w, c in counted.items() if w in kept), key=lambda r: (-r[1], r[0]))
    n_counted = min(len(rows), max_words)
    listed = listed_order([w for w in listed if w in kept], counted)
    room = max_words - n_counted
    rows = rows[:n_counted] + [(w, LISTED_COUNT) for w in listed[:room]]
    beyond = len(kept) - len(rows)

    chars = sorted({c for w, _ in rows for c in w})
    stats = {
        "code": language,
        "id": LANGUAGES[language].id,
        "words": len(rows),
        "counted": n_counted,
        "listed": len(rows) - n_counted,
        "characters": len(chars),
        "character_list": "".join(chars),
        "dropped": drops.counts(),
        "beyond_size_limit": beyond,
        "top20": [w for w, _ in rows[:20]],
    }
    return rows, stats


def load(language, onboard, node_modules, dict_dir):
    lang = LANGUAGES[language]
    count_sources = [arpa.read_file(os.path.join(onboard, m)) for m in lang.arpa]
    subtlex = None
    if lang.subtlex:
        with open(os.path.join(node_modules, SUBTLEX), encoding="utf-8") as f:
            subtlex = npm_lists.subtlex(f.read())
    rank_order = None
    if lang.ranks:
        path = os.path.join(node_modules, RANK_LISTS, lang.ranks + ".txt")
        with open(path, encoding="utf-8") as f:
            rank_order = npm_lists.ranks(f)
    vocabulary = []
    for kind, path in lang.vocabulary:
        if kind == "dict":
            vocabulary += plain_list.read_lines(os.path.join(dict_dir, path))
        elif kind == "hunspell":
            vocabulary += plain_list.hunspell_stems(
                plain_list.read_lines(os.path.join(node_modules, path)))
        elif kind == "cspell":
            vocabulary += cspell_trie.read_file(os.path.join(node_modules, path))
        else:
            raise ValueError("unknown word list kind " + kind)
    return count_sources, rank_order, vocabulary, subtlex


def write_rows(path, rows):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        for word, count in rows:
            f.write("%s\t%d\n" % (word, count))
    os.replace(tmp, path)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--language", required=True, choices=sorted(LANGUAGES))
    p.add_argument("--onboard", required=True, help="folder of the Onboard .lm models")
    p.add_argument("--node-modules", required=True, help="node_modules folder of the npm sources")
    p.add_argument("--dict-dir", default="/usr/share/dict", help="folder of the Debian word lists")
    p.add_argument("--output", required=True, help="the .tsv word list to write")
    p.add_argument("--stats", required=True, help="the .json figures to write")
    p.add_argument("--max-words", type=int, default=MAX_WORDS)
    a = p.parse_args(argv)
    count_sources, rank_order, vocabulary, subtlex = load(
        a.language, a.onboard, a.node_modules, a.dict_dir)
    rows, stats = assemble(a.language, count_sources, rank_order, vocabulary, a.max_words,
                           subtlex)
    if not rows:
        print("build_list: no words for %s" % a.language, file=sys.stderr)
        return 1
    write_rows(a.output, rows)
    with open(a.stats + ".tmp", "w", encoding="utf-8") as f:
        json.dump(stats, f, ensure_ascii=False, indent=1)
    os.replace(a.stats + ".tmp", a.stats)
    return 0


if __name__ == "__main__":
    sys.exit(main())
