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
import text_evidence  # noqa: E402
from languages import (BASE_FORM_LISTS, BOTH_CASE_LISTS, CASE_FROM_TEXT,  # noqa: E402
                       ELISIONS, ENGLISH_TOP, FOREIGN_RATIO, FRAGMENTS, LANGUAGES, LIGATURES,
                       ONE_LETTER_WORDS, RANK_LISTS, SUBTLEX)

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
# A form with a capital typed in lower case on its letters stands first in the list, ahead of
# the common words that begin with them, so it must be worth that place: a capitalised or
# all-capital form ("Hel", "Clos", "Al") at least 1/CAPITAL_FORM_RATIO as frequent as the
# commonest lower-case word it begins ("help", "close", "all"). Short forms ("Sta", "GI")
# come mostly from abbreviations, element symbols and subtitle noise, so they also need at
# least SHORT_FORM_FLOOR per billion words (SHORT_UNLISTED_FLOOR when no word list has them).
CAPITAL_FORM_RATIO = 20
SHORT_FORM_LETTERS = 3
SHORT_FORM_FLOOR = 100
SHORT_UNLISTED_FLOOR = 1000
ONE_SOURCE = "counted by one source only and not in the word list"
RARE_CAPITAL_FORM = "capitalised or all-capital form far rarer than the words it begins"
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
    beforehand, and capitalised names, which word lists leave out, stand on their counts
    (not pieces with an apostrophe, "Ma'am").
    The written models lack most one-letter words and written style avoids contractions,
    so for a spoken-only one-letter word or word with an apostrophe the written frequency
    is estimated from the spoken one by the scale the shared words show.
    """
    lowered = {w.lower() for w in vocabulary} if vocabulary is not None else set()

    def listed(word):
        # Names ("España", "Madrid"), which word lists leave out, stand on their counts.
        return (vocabulary is None or word in vocabulary or word.lower() in lowered
                or ("'" not in word and word[:1].isupper() and word[1:].islower()))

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


def drop_quoted_english(sources, english, drops):
    """Leaves out of every count source ({word: count} each) the common English words that
    the language uses at less than 1/FOREIGN_RATIO of their English frequency in every source
    that counts them: Polish "the", but not Spanish "me", rare in the encyclopedia and common
    in speech. english: English spoken {word: count}."""
    if not english:
        return sources
    top = sorted(english, key=lambda w: -english[w])[:ENGLISH_TOP]
    fe = per_billion(english)
    frequencies = [per_billion(counts) if counts else {} for counts in sources]
    quoted = {w for w in top
              if any(w in f for f in frequencies)
              and all(f[w] * FOREIGN_RATIO < fe[w] for f in frequencies if w in f)}
    for w in sorted(quoted):
        drops.add(FOREIGN_WORD, w)
    return [{w: c for w, c in counts.items() if w not in quoted} for counts in sources]


def drop_subtitle_english(spoken, english, written_uses, drops):
    """Leaves out the English that only the spoken counts hold, kept in translated
    subtitles: the common English words ("okay", "hey", "baby") and the capitalised words
    that English speech uses at least as often (the names of the films, "Jack", "John", and
    "Dad", "Mom"). written_uses(word) tells whether the written register uses the word: the
    written counts in that spelling or in lower case (German "Baby" is a word, "baby" is
    not), or the running text where a language has no written counts. One-letter words have
    lists of their own."""
    if not english:
        return spoken
    top = {w.lower() for w in sorted(english, key=lambda w: -english[w])[:ENGLISH_TOP]}
    fe, fs = per_billion(english), per_billion(spoken) if spoken else {}
    out = {}
    for word, count in spoken.items():
        english_word = word.lower() in top or (
            word[:1].isupper() and word[1:].islower() and fe.get(word, 0) >= fs[word])
        if len(word) > 1 and english_word and not written_uses(word):
            drops.add(FOREIGN_WORD, word)
        else:
            out[word] = count
    return out


def prefix_peaks(counts, language):
    """{prefix: the highest count of a longer lower-case word that begins with it}."""
    peaks = {}
    for word, count in counts.items():
        if word != clean.lower(word, language):
            continue
        for k in range(1, len(word)):
            prefix = word[:k]
            if count > peaks.get(prefix, 0):
                peaks[prefix] = count
    return peaks


def rare_capital_form(word, count, language, vocabulary, peaks):
    """True for a form with a capital that its count does not carry (see
    CAPITAL_FORM_RATIO). German capitalises its nouns, so there only all-capital forms are
    held to it."""
    if word == clean.lower(word, language):
        return False
    if language == "de" and not clean.is_all_caps(word, language):
        return False
    if count * CAPITAL_FORM_RATIO < peaks.get(clean.lower(word, language), 0):
        return True
    if len(word) > SHORT_FORM_LETTERS:
        return False
    return count < (SHORT_FORM_FLOOR if word in vocabulary else SHORT_UNLISTED_FLOOR)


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


# A lower-case rank word takes the capital of a name only when the written counts use the
# capitalised form at least this share as often as speech uses the word: an interjection
# or an imperative that writing capitalises in titles and quoted sentence starts ("Hola",
# "Дай", "Hadi") is no name.
NAME_WRITTEN_SHARE = 0.25
# ... and only when the written counts write it in lower case less than once in this many
# times: the whole spoken count moves to the capital ("Çek", Czech, is ten times "çek", pull,
# in the encyclopedia; the subtitles mean the verb).
RESTORED_NAME_RATIO = 20


def restore_case(counted, vocabulary, language, written=None, evidence=None, base_forms=False):
    """Rank lists are mostly lower case; a word whose capitalised form the list holds too
    keeps its spelling, and so does one that the running text writes in lower case
    mid-sentence (`evidence`, "дай"). Otherwise a word takes the capital of a name: the
    written counts hold the capitalised form RESTORED_NAME_RATIO times as often as the
    lower-case one and NAME_WRITTEN_SHARE as often as speech uses the word ("España", not
    "Hola"); or, where the word list holds every form (base_forms false), the list knows
    the word only capitalised ("Jack"). counted: {word: count}; spellings that meet keep the
    larger count."""
    written = written or {}
    fw = per_billion(written) if written else {}
    fs = per_billion(counted) if counted else {}
    scale = written_scale(fw, fs) if fw and fs else 1.0
    out = {}
    for word, count in counted.items():
        cap = word[:1].upper() + word[1:]
        lower_in_text = evidence is not None and evidence.verdict(word) == clean.CASE_LOWER
        if cap != word and cap not in counted and not lower_in_text:
            name = (written.get(cap, 0) >= RESTORED_NAME_RATIO * written.get(word, 0)
                    and fw.get(cap, 0) >= NAME_WRITTEN_SHARE * scale * fs[word])
            only_capital = not base_forms and word not in vocabulary and cap in vocabulary
            if name or only_capital:
                word = cap
        if count > out.get(word, 0):
            out[word] = count
    return out


def split_cases(counted, vocabulary, language, evidence):
    """In a language whose word list writes in lower case the words of both forms, a word
    that the running text writes mid-sentence in both cases ("abschalten" beside the noun
    "Abschalten") takes its lower-case spelling too where the counts hold the capital alone
    and the list knows the lower-case form: the count is shared in the text's proportion."""
    if evidence is None or language not in BOTH_CASE_LISTS:
        return counted
    out = dict(counted)
    for word, count in counted.items():
        low = clean.lower(word, language)
        if low == word or low in counted or low not in vocabulary:
            continue
        if not clean.is_capitalised(word, language) or evidence.verdict(low) != clean.CASE_BOTH:
            continue
        share = evidence.capital_share(low)
        out[word] = max(2, round(count * share))
        out[low] = max(2, round(count * (1 - share)))
    return out


def spell_ligatures(sources, vocabulary, language):
    """Where the language writes a ligature ("cœur", "œil"), the spelling without it
    ("coeur", as Debian's French list and the subtitles have it) is the same word: wherever a
    count source holds the ligature's spelling, the counts of the plain one join it and the
    word list takes it, keeping the plain spelling as a word of its own for typing without
    the ligature. Returns the sources and the vocabulary."""
    pairs = LIGATURES.get(language)
    if not pairs:
        return sources + [vocabulary]
    attested = set()
    for counts in sources:
        attested.update(w for w in counts if any(lig in w.lower() for lig in pairs.values()))

    def ligature_spelling(word):
        spelled = word
        for plain, lig in pairs.items():
            spelled = (spelled.replace(plain, lig).replace(plain.capitalize(), lig.upper())
                       .replace(plain.upper(), lig.upper()))
        return spelled if spelled != word and spelled in attested else None

    out = []
    for counts in sources:
        joined = {}
        for word, count in counts.items():
            spelled = ligature_spelling(word) or word
            joined[spelled] = joined.get(spelled, 0) + count
        out.append(joined)
    vocab = set(vocabulary)
    vocab.update(filter(None, (ligature_spelling(w) for w in vocabulary)))
    return out + [vocab]


def ligature_substitutions(rows, language):
    """Auto-substitutions that let a word typed without its ligature become the language's
    spelling ("coeur" to "cœur"): [(plain, ligature spelling)] for the listed words that hold
    a ligature."""
    pairs = LIGATURES.get(language, {})
    out = []
    for word, _ in rows:
        plain = word
        for letters, lig in pairs.items():
            plain = plain.replace(lig, letters).replace(lig.upper(), letters.capitalize())
        if plain != word:
            out.append((plain, word))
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
             subtlex=None, bands=(), english=None, evidence=None):
    """Builds the rows [(word, count)] and the figures of one language from loaded sources.

    count_sources: written corpora {word: count} (summed); rank_order: {word: rank} or None;
    vocabulary: iterable of listed words; subtlex: English spoken counts or None (English
    only); bands: the language's common listed words; english: English spoken counts, the
    reference for English quoted in another language; evidence: what the language's running
    text shows of its words (a TextEvidence), or None.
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
        spoken = restore_case(ranked, vocab_set, language, written, evidence,
                              language in BASE_FORM_LISTS)
    written, spoken, vocab_set = spell_ligatures([written, spoken], vocab_set, language)
    if language != "en" and english:
        written, spoken = drop_quoted_english([written, spoken], english, drops)
        if written:
            def written_uses(word):
                return word in written or clean.lower(word, language) in written
        else:
            written_uses = evidence.used if evidence is not None else None
        if written_uses is not None:
            spoken = drop_subtitle_english(spoken, english, written_uses, drops)
    written = clean.fold_case(written, language, written, vocab_set, evidence)
    spoken = clean.fold_case(spoken, language, written, vocab_set, evidence)
    counted = combine(written, spoken,
                      None if language in BASE_FORM_LISTS else vocab_set, drops)
    counted = split_cases(counted, vocab_set, language, evidence)
    vocab = [w for w in vocab if w in vocab_set] + sorted(vocab_set.difference(vocab))

    peaks = prefix_peaks(counted, language)
    for w in [w for w, c in counted.items()
              if rare_capital_form(w, c, language, vocab_set, peaks)]:
        drops.add(RARE_CAPITAL_FORM, w)
        del counted[w]

    # A listed spelling that differs from a counted word only in case adds nothing (except
    # where the list writes in lower case the words that have both forms: German "falten"
    # beside the noun "Falten"), and English left out of the counts stays out.
    counted_lower = {clean.lower(w, language) for w in counted}
    foreign = drops.words.get(FOREIGN_WORD, set())
    listed = []
    for w in vocab:
        if w in counted or w in foreign:
            continue
        if language in BOTH_CASE_LISTS and w == clean.lower(w, language):
            listed.append(w)
        elif clean.lower(w, language) in counted_lower:
            drops.add(clean.CASE_VARIANT, w)
        elif rare_capital_form(w, LISTED_COUNT, language, vocab_set, peaks):
            drops.add(RARE_CAPITAL_FORM, w)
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


def read_vocabulary(language, node_modules, dict_dir):
    """The words of a language's word lists, as they stand."""
    vocabulary = []
    for kind, path in LANGUAGES[language].vocabulary:
        if kind == "dict":
            vocabulary += plain_list.read_lines(os.path.join(dict_dir, path))
        elif kind == "hunspell":
            vocabulary += plain_list.hunspell_stems(
                plain_list.read_lines(os.path.join(node_modules, path)))
        elif kind == "cspell":
            vocabulary += cspell_trie.read_file(os.path.join(node_modules, path))
        else:
            raise ValueError("unknown word list kind " + kind)
    return vocabulary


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
    vocabulary = read_vocabulary(language, node_modules, dict_dir)
    bands = []
    for kind, path in lang.bands:
        if sources is None:
            raise ValueError("the band lists of %s need the sources folder" % language)
        bands.append(plain_list.read_lines(os.path.join(sources, path)))
    return count_sources, rank_order, vocabulary, subtlex, bands, english


def write_rows(path, rows):
    """Writes (word, count) or (shortcut, expansion) pairs, one a line, tab-separated."""
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        for first, second in rows:
            f.write("%s\t%s\n" % (first, second))
    os.replace(tmp, path)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--language", required=True, choices=sorted(LANGUAGES))
    p.add_argument("--onboard", required=True, help="folder of the Onboard .lm models")
    p.add_argument("--node-modules", required=True, help="node_modules folder of the npm sources")
    p.add_argument("--dict-dir", default="/usr/share/dict", help="folder of the Debian word lists")
    p.add_argument("--sources", help="folder of the fetched packages (the band lists)")
    p.add_argument("--paragraphs", help="the language's running text (text_sources.py)")
    p.add_argument("--output", required=True, help="the .tsv word list to write")
    p.add_argument("--stats", required=True, help="the .json figures to write")
    p.add_argument("--substitutions", help="the auto-substitutions to write (.tsv)")
    p.add_argument("--max-words", type=int, default=MAX_WORDS)
    a = p.parse_args(argv)
    count_sources, rank_order, vocabulary, subtlex, bands, english = load(
        a.language, a.onboard, a.node_modules, a.dict_dir, a.sources)
    evidence = (text_evidence.read(a.paragraphs, a.language)
                if a.paragraphs and a.language in CASE_FROM_TEXT else None)
    rows, stats = assemble(a.language, count_sources, rank_order, vocabulary, a.max_words,
                           subtlex, bands, english, evidence)
    if not rows:
        print("build_list: no words for %s" % a.language, file=sys.stderr)
        return 1
    write_rows(a.output, rows)
    if a.substitutions:
        write_rows(a.substitutions, ligature_substitutions(rows, a.language))
    with open(a.stats + ".tmp", "w", encoding="utf-8") as f:
        json.dump(stats, f, ensure_ascii=False, indent=1)
    os.replace(a.stats + ".tmp", a.stats)
    return 0


if __name__ == "__main__":
    sys.exit(main())
