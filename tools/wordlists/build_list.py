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
import english as en_rules  # noqa: E402
import npm_lists  # noqa: E402
import plain_list  # noqa: E402
from languages import (BASE_FORM_LISTS, ELISIONS, ENGLISH_TOP, FOREIGN_RATIO,  # noqa: E402
                       FRAGMENTS, LANGUAGES, ONE_LETTER_WORDS, RANK_LISTS, SUBTLEX)

MAX_WORDS = 150_000
LISTED_COUNT = 1
# The weight of the spoken frequency in a joined count (the written one takes the rest):
# people type messages more than encyclopedias, so where the registers disagree ("tu",
# "oui" against "notamment") the spoken count leads.
SPOKEN_WEIGHT = 0.7
# The scale between the two corpora is read from the words both hold among this many of
# the spoken list's most frequent ones.
SHARED_TOP = 2000
# A usual inflection is taken at 1/STEM_SHARE of its stem's count: of a stem more than
# STEM_SHARE times as frequent as the least counted word it would have been counted itself
# ("whiled" beside "while"), so past that the more frequent the stem, the less likely the
# word.
STEM_SHARE = 20
# Short capitalised and all-capital forms ("Sta", "GI", "Ne") come mostly from abbreviations,
# element symbols, headings and subtitle noise. Typed on their letters in lower case, the
# list shows such a spelling first, ahead of the common words it begins ("start", "give",
# "never"), so a form must stand on its count: at least SHORT_FORM_FLOOR per billion words
# (SHORT_UNLISTED_FLOOR when no word list has it), and at least 1/SHORT_FORM_RATIO of the
# commonest lower-case word that begins with its letters.
SHORT_FORM_LETTERS = 3
SHORT_FORM_FLOOR = 100
SHORT_UNLISTED_FLOOR = 1000
SHORT_FORM_RATIO = 100
ONE_SOURCE = "counted by one source only and not in the word list"
RARE_SHORT_FORM = "short capitalised or all-capital form, rarely counted"
FOREIGN_WORD = "English word quoted in the language"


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
        self.elisions = ELISIONS.get(language, set())

    def problem(self, word):
        why = clean.problem(word, self.letters)
        if why:
            return why
        if (len(word) == 1 and word not in self.one_letter) or word in self.fragments:
            return clean.FRAGMENT
        if word.endswith("'") and clean.lower(word, "") not in self.elisions:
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


def joined(written, spoken):
    """The joined frequency of a word from its two per-billion frequencies."""
    return written ** (1 - SPOKEN_WEIGHT) * spoken ** SPOKEN_WEIGHT


def written_scale(fw, fs):
    """The median ratio of written to spoken frequency over the words that both corpora
    hold among the spoken list's SHARED_TOP most frequent: what a spoken-only frequency is
    worth on the written scale (Zipf counts from ranks and subtitle counts stand on scales
    of their own). 1 when the corpora share no such word."""
    top = sorted(fs, key=lambda w: -fs[w])[:SHARED_TOP]
    ratios = sorted(fw[w] / fs[w] for w in top if w in fw)
    return ratios[len(ratios) // 2] if ratios else 1.0


def combine(written, spoken, vocabulary, drops=None):
    """One count per word from a written corpus (Onboard's Wikipedia counts) and a spoken
    one (subtitles), both {word: count}; either may be empty, but not both. vocabulary:
    the word list's spellings, or None where the list holds base forms only and any
    counted word may stand.

    A word that both hold gets the weighted geometric mean of its two per-billion
    frequencies (the spoken one weighing SPOKEN_WEIGHT); a word missing from one corpus is
    taken at that corpus's smallest frequency, since each list stops at a threshold. So a
    word frequent in one register only (species names in Swedish Wikipedia, say) sinks, and
    words common in both lead. A word that one corpus alone holds must be in the vocabulary
    (in any case), which keeps out subtitle noise and the jargon of an encyclopedia
    ("underarter", "gastropod"); one-letter words are checked against their own list
    beforehand, and capitalised names, which word lists leave out, stand on their counts.
    The written models lack most one-letter words and written style avoids contractions,
    so for a spoken-only one-letter word or word with an apostrophe the written frequency
    is estimated from the spoken one by the scale the shared words show.
    """
    lowered = {w.lower() for w in vocabulary} if vocabulary is not None else set()

    def listed(word):
        # Names ("España", "Madrid"), which word lists leave out, stand on their counts.
        return (vocabulary is None or word in vocabulary or word.lower() in lowered
                or (word[:1].isupper() and word[1:].islower()))

    def refuse(word):
        if drops is not None:
            drops.add(ONE_SOURCE, word)

    if not spoken or not written:
        one = per_billion(written or spoken)
        out = {}
        for w, f in one.items():
            if listed(w) or (not written and len(w) == 1):
                out[w] = max(2, round(f))
            else:
                refuse(w)
        return out
    fw, fs = per_billion(written), per_billion(spoken)
    floor_w, floor_s = min(fw.values()), min(fs.values())
    scale = written_scale(fw, fs)
    out = {}
    for word, f in fw.items():
        if word in fs:
            out[word] = joined(f, fs[word])
        elif listed(word):
            out[word] = joined(f, floor_s)
        else:
            refuse(word)
    for word, f in fs.items():
        if word in out:
            continue
        if not listed(word) and len(word) > 1:
            refuse(word)
        elif len(word) == 1 or "'" in word:
            out[word] = joined(f * scale, f)
        elif word not in fw:
            out[word] = joined(floor_w, f)
    return {w: max(2, round(f)) for w, f in out.items()}


def drop_quoted_english(counts, english, drops):
    """Leaves out words of another language's counts that are common English words used
    there at less than 1/FOREIGN_RATIO of their English frequency. english: English spoken
    {word: count}."""
    if not english or not counts:
        return counts
    top = sorted(english, key=lambda w: -english[w])[:ENGLISH_TOP]
    fe, fl = per_billion(english), per_billion(counts)
    out = dict(counts)
    for word in top:
        if word in out and fl[word] * FOREIGN_RATIO < fe[word]:
            drops.add(FOREIGN_WORD, word)
            del out[word]
    return out


def prefix_peaks(counts, language):
    """{prefix: the highest count of a longer lower-case word that begins with it} for the
    prefixes of up to SHORT_FORM_LETTERS letters."""
    peaks = {}
    for word, count in counts.items():
        if word != clean.lower(word, language):
            continue
        for k in range(1, min(SHORT_FORM_LETTERS, len(word) - 1) + 1):
            prefix = word[:k]
            if count > peaks.get(prefix, 0):
                peaks[prefix] = count
    return peaks


def rare_short_form(word, count, language, vocabulary, peaks):
    """True for a short form with a capital that its count does not carry (see
    SHORT_FORM_FLOOR). German capitalises its nouns, so there only all-capital forms are
    held to the floors."""
    if len(word) > SHORT_FORM_LETTERS or word == clean.lower(word, language):
        return False
    if language == "de" and not clean.is_all_caps(word, language):
        return False
    floor = SHORT_FORM_FLOOR if word in vocabulary else SHORT_UNLISTED_FLOOR
    return (count < floor
            or count * SHORT_FORM_RATIO < peaks.get(clean.lower(word, language), 0))


def split_elisions(counts, elisions, vocabulary):
    """Counts of tokens that hold an elided word ("l'entreprise", "qu'il") go to the elided
    word and to the rest, as the engine reads them; a token the word list knows whole
    ("aujourd'hui") stays. A lone letter whose elided form is a word ("l" of a tokeniser
    that cut "l'amico") is that form."""
    if not elisions:
        return counts
    out = {}

    def add(word, count):
        out[word] = out.get(word, 0) + count

    for word, count in counts.items():
        low = word.lower()
        cut = low.find("'") + 1
        if 0 < cut < len(word) and low[:cut] in elisions and word not in vocabulary:
            add(word[:cut], count)
            add(word[cut:], count)
        elif low + "'" in elisions and word not in vocabulary and len(word) == 1:
            add(word + "'", count)
        else:
            add(word, count)
    return out


def restore_case(counted, vocabulary, language, written=None):
    """Rank lists are lower case: a word the vocabulary knows only capitalised ("victoria")
    takes that spelling, and so does one that the written counts hold more often
    capitalised than in lower case ("españa" beside "España"), so that both sources count
    one spelling. counted: {word: count}; spellings that meet keep the larger count."""
    written = written or {}
    out = {}
    for word, count in counted.items():
        cap = word[:1].upper() + word[1:]
        if written.get(cap, 0) > written.get(word, 0) or (
                word not in vocabulary and cap in vocabulary):
            word = cap
        if count > out.get(word, 0):
            out[word] = count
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


def listed_order(listed, counted, band=()):
    """Orders words known only from a word list. Words of the language's band of common
    words (where it has one) come first. Then by a guess of their frequency: a word that
    shares a prefix of at least four letters and 70 % of the longer word with a counted word
    ("toimeenpanija" beside "toimeenpano") is a likely inflection of it, at 1/STEM_SHARE of
    its count while that stays below the least counted word; an inflection of a more
    frequent stem falls with the square of the stem's excess, and a word without a stem is
    taken as an inflection of the least counted word. Within a guess, lower-case words
    before capitalised ones and abbreviations, shorter words first."""
    stems = sorted(counted)
    least = min(counted.values()) if counted else 1
    ceiling = STEM_SHARE * least
    band = set(band)

    def guess(count):
        if count == 0:
            return least / STEM_SHARE
        if count <= ceiling:
            return count / STEM_SHARE
        return least * (ceiling / count) ** 2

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
        return (word not in band, -guess(count), _case_class(word), len(word), word)

    return sorted(listed, key=key)


def assemble(language, count_sources, rank_order, vocabulary, max_words=MAX_WORDS,
             subtlex=None, bands=(), english=None):
    """Builds the rows [(word, count)] and the figures of one language from loaded sources.

    count_sources: written corpora {word: count} (summed); rank_order: {word: rank} or None;
    vocabulary: iterable of listed words; subtlex: English spoken counts or None (English
    only); bands: the language's common listed words; english: English spoken counts, the
    reference for English quoted in another language.
    """
    check = Checker(language)
    drops = Drops()
    elisions = ELISIONS.get(language, set())
    vocab = clean_words(list(vocabulary) + sorted(elisions), check, drops)
    if language == "en":
        # Possessives would fill a third of the English list; "it's" and the like stay.
        spelled = set(vocab)
        vocab = [w for w in vocab if not (w.endswith("'s") and w[:-2] in spelled
                                          and w[:-2] not in en_rules.CLITIC_HOSTS["s"])]
    vocab_set = set(vocab)

    written = {}
    for counts in count_sources:
        counts = split_elisions(counts, elisions, vocab_set)
        for w, c in clean_counts(counts, check, drops).items():
            written[w] = written.get(w, 0) + c
    spoken = {}
    if subtlex is not None:
        spoken = en_rules.restore_abbreviations(
            en_rules.repair_contractions(subtlex, vocab_set), vocab_set)
        spoken = clean_counts(spoken, check, drops)
    elif rank_order:
        spoken = split_elisions(npm_lists.rank_counts(rank_order), elisions, vocab_set)
        ranked = clean_counts(spoken, check, drops)
        spoken = restore_case(ranked, vocab_set, language, written)
    if language != "en" and english:
        written = drop_quoted_english(written, english, drops)
        spoken = drop_quoted_english(spoken, english, drops)
    written = clean.fold_case(written, language, written, vocab_set)
    spoken = clean.fold_case(spoken, language, written, vocab_set)
    counted = combine(written, spoken,
                      None if language in BASE_FORM_LISTS else vocab_set, drops)

    peaks = prefix_peaks(counted, language)
    for w in [w for w, c in counted.items()
              if rare_short_form(w, c, language, vocab_set, peaks)]:
        drops.add(RARE_SHORT_FORM, w)
        del counted[w]

    # A listed spelling that differs from a counted word only in case adds nothing.
    counted_lower = {clean.lower(w, language) for w in counted}
    listed = []
    for w in vocab:
        if w in counted:
            continue
        if clean.lower(w, language) in counted_lower:
            drops.add(clean.CASE_VARIANT, w)
        elif rare_short_form(w, LISTED_COUNT, language, vocab_set, peaks):
            drops.add(RARE_SHORT_FORM, w)
        else:
            listed.append(w)
    weights = dict(counted)
    weights.update((w, LISTED_COUNT) for w in listed)
    kept, refused = clean.limit_characters(weights)
    for w in refused:
        drops.add(clean.TABLE_FULL, w)

    rows = sorted(((w, c) for w, c in counted.items() if w in kept), key=lambda r: (-r[1], r[0]))
    n_counted = min(len(rows), max_words)
    band = set()
    for words in bands:
        band.update(clean.normalise(w) for w in words)
    listed = listed_order([w for w in listed if w in kept], counted, band)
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


def load(language, onboard, node_modules, dict_dir, sources=None):
    """The loaded sources of a language: (count_sources, rank_order, vocabulary, subtlex,
    bands, english); sources is the folder the band lists were fetched into."""
    lang = LANGUAGES[language]
    count_sources = [arpa.read_file(os.path.join(onboard, m)) for m in lang.arpa]
    with open(os.path.join(node_modules, SUBTLEX), encoding="utf-8") as f:
        english = npm_lists.subtlex(f.read())
    subtlex = english if lang.subtlex else None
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
    bands = []
    for kind, path in lang.bands:
        if sources is None:
            raise ValueError("the band lists of %s need the sources folder" % language)
        bands.append(plain_list.read_lines(os.path.join(sources, path)))
    return count_sources, rank_order, vocabulary, subtlex, bands, english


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
    p.add_argument("--sources", help="folder of the fetched packages (the band lists)")
    p.add_argument("--output", required=True, help="the .tsv word list to write")
    p.add_argument("--stats", required=True, help="the .json figures to write")
    p.add_argument("--max-words", type=int, default=MAX_WORDS)
    a = p.parse_args(argv)
    count_sources, rank_order, vocabulary, subtlex, bands, english = load(
        a.language, a.onboard, a.node_modules, a.dict_dir, a.sources)
    rows, stats = assemble(a.language, count_sources, rank_order, vocabulary, a.max_words,
                           subtlex, bands, english)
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
