#!/usr/bin/env python3
# Makes the text inputs of one built-in Chinese database (225 simplified, 226 traditional)
# from open data, for kv4-cpldb-build: readings, phrases, strokes, Cangjie codes and tables.
"""Sources (each unpacked from its Debian package, never installed):

- 225: Rime's pinyin_simp table (characters and phrases of simplified Chinese with their
  toneless pinyin and weights, from Android's PinyinIME); the characters are GB2312's
  (Unihan kGB0) and those of pinyin_simp's phrases.
- 226: Rime's luna_pinyin table (traditional characters with their readings and each
  reading's share, and the phrases whose readings need telling); the characters are
  Big5's and the HKSCS's (Unihan kBigFive, kHKSCS) with a reading; the rest of them that
  have strokes are further characters, reached by shape input only. Bopomofo is made from
  the pinyin.
- Weights and phrases of both: the characters and the words of 2 to 6 characters of
  pinyin_simp (225), Rime's essay and jieba's dictionary, each made simplified or
  traditional by OpenCC's converter, with the geometric mean of their shares of each list
  as weight and the running text's counts (cp_text.py) mixed in (cp_words.py); a
  character's weight split by the shares of its readings; characters and phrases on one
  frequency scale. The readings of the phrases are those of pinyin_simp and luna_pinyin,
  else guessed from their phrases and the characters.
- Tones: Unihan kMandarin (the main tone), kHanyuPinyin, kXHC1983 and kTGHZ2013 (every
  tone a reading takes); a reading no source gives a tone for takes the neutral tone 5 and
  accepts every tone.
- Strokes: Rime's stroke table (h s p n z as the classes 1-5); Cangjie (226): libcangjie's
  Cangjie 3 codes; S/T pairs: OpenCC's character tables, first target of each character,
  both characters in the Basic Multilingual Plane.
- Components: the Kangxi radicals whose own form has strokes, from U+EE00 on, each with the
  characters Unihan's kRSUnicode files under it.
- Symbols, smart punctuation and name characters: symbols.txt, smart_punct.txt and
  names.txt beside this script.

Outputs PREFIX.readings, .symbols, .further, .strokes, .phrases, .common, .smart-punct,
.st, .cangjie, .names, .components, .component-uses, .word-weights (the joined weights of
the phrases and characters) and PREFIX.stats.json (the counts)."""

import argparse
import bz2
import json
import math
import os
import sqlite3
import sys
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hdbdata"))
from stroke_source import read_opencc, read_unihan  # noqa: E402
import bopomofo  # noqa: E402
import cp_words  # noqa: E402

STROKE_CLASSES = {"h": "1", "s": "2", "p": "3", "n": "4", "z": "5"}
MAX_PHRASE = 6
COMMON_COUNT = 64
READING_FIELDS = {"kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013"}
SET_FIELDS = {"kGB0", "kBigFive", "kHKSCS"}
# Phrases kept, by weight: below them the word lists' words are mostly names and chance
# compounds, and 225's syllable trie holds at most 16,384 tails (about 190,000 phrases).
MAX_PHRASES = {"225": 150000, "226": 150000}
# The format holds 255 phrases of one length after one pair of characters.
MAX_AFTER_PAIR = 255
# Components: Kangxi radicals at private-use code points from here on (below the engine's
# own private-use spelling codes at U+F200).
FIRST_COMPONENT = 0xEE00


is_han = cp_words.is_han


def rime_entries(path):
    """(text, code, weight text) of a Rime dictionary's table, after its header."""
    entries = []
    with open(path, encoding="utf-8") as lines:
        body = False
        for line in lines:
            line = line.rstrip("\n")
            if not body:
                body = line == "..."
                continue
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) >= 2:
                entries.append((parts[0], parts[1], parts[2] if len(parts) > 2 else ""))
    return entries


def scale(weights, floor=1, top=None):
    """Weights to frequency bytes floor..255 on a logarithmic scale up to top (by default
    the heaviest weight)."""
    if top is None:
        top = max(weights.values(), default=1)
    span = math.log1p(top) or 1.0
    return {k: max(floor, min(255, int(round(255 * math.log1p(w) / span))))
            for k, w in weights.items()}


def tones_of(unihan):
    """{character: {syllable: (main tone or None, accepted tone set)}} from Unihan."""
    result = {}

    def add(c, marked, main):
        split = bopomofo.split_tone(marked)
        if split is None:
            return
        syllable, tone = split
        entry = result.setdefault(c, {}).setdefault(syllable, [None, set()])
        entry[1].add(tone)
        if main and entry[0] is None:
            entry[0] = tone

    for c, value in unihan["kMandarin"].items():
        for i, marked in enumerate(value.split()):
            add(c, marked, i == 0)
    for field in ("kHanyuPinyin", "kXHC1983", "kTGHZ2013"):
        for c, value in unihan[field].items():
            for item in value.split():
                readings = item.split(":", 1)[-1]
                for marked in readings.split(","):
                    add(c, marked, False)
    return result


def tone_field(c, syllable, tones):
    """"main" or "main/accepted" for the reading."""
    entry = tones.get(c, {}).get(syllable)
    if entry is None:
        return "5/12345"
    accepted = sorted(entry[1])
    main = entry[0] if entry[0] is not None else accepted[0]
    if accepted == [main]:
        return str(main)
    return "%d/%s" % (main, "".join(str(t) for t in accepted))


def read_strokes(path, wanted):
    """{character: digits} of the Rime stroke table (the first sequence of each character)."""
    strokes = {}
    for text, code, _ in rime_entries(path):
        if len(text) != 1 or text not in wanted or text in strokes:
            continue
        digits = "".join(STROKE_CLASSES.get(k, "") for k in code)
        if digits and len(digits) == len(code):
            strokes[text] = digits
    return strokes


def rime_phrase_readings(path):
    """{phrase: syllables} of a Rime table's phrases (characters with their reading)."""
    known = {}
    for text, code, _ in rime_entries(path):
        syllables = [bopomofo.normalise(s) for s in code.split()]
        if len(text) > 1 and all(is_han(c) for c in text) and len(syllables) == len(text):
            known.setdefault(text, syllables)
    return known


def word_list_phrases(args, own_tables, own_chars, known, char_readings, opencc_config):
    """(phrases [(text, weight, syllables)], {word: weight}) of the word lists: the own
    tables' phrases with their readings ({phrase: (weight, syllables)}) and characters
    ({character: weight}), Rime's essay and jieba's dictionary, each brought into the
    database's script by OpenCC (opencc_config names the conversion of a list in the other
    script), the weights of phrases and characters joined; a phrase no table reads takes the
    reading the guesser makes from the known phrases and the characters."""
    fits = lambda w: 1 <= len(w) <= MAX_PHRASE and all(is_han(c) for c in w)
    essay = {w: n for w, n in cp_words.read_essay(args.essay).items() if n > 0 and fits(w)}
    jieba = {w: n for w, n in cp_words.read_jieba(args.jieba).items() if n > 0 and fits(w)}
    if opencc_config["essay"]:
        essay = cp_words.convert_counts(essay, args.opencc_program, opencc_config["essay"])
    if opencc_config["jieba"]:
        jieba = cp_words.convert_counts(jieba, args.opencc_program, opencc_config["jieba"])
    tables = {w: weight for w, (weight, _) in own_tables.items()}
    tables.update(own_chars)
    sources = [counts for counts in (tables, essay, jieba) if counts]
    weights = cp_words.join_weights(sources)
    guesser = cp_words.ReadingGuesser(char_readings, known)
    phrases = []
    for text, w in weights.items():
        if len(text) < 2:
            continue
        syllables = own_tables[text][1] if text in own_tables else guesser.reading(text)
        if syllables is not None and len(syllables) == len(text):
            phrases.append((text, w, syllables))
    return phrases, weights


def char_reading_lists(readings):
    """{character: [syllables, the heaviest first]} of {(character, syllable): weight}."""
    by_char = {}
    for (c, syllable), w in readings.items():
        by_char.setdefault(c, []).append((w, syllable))
    return {c: [s for _, s in sorted(options, key=lambda o: (-o[0], o[1]))]
            for c, options in by_char.items()}


def on_joined_scale(readings, weights):
    """The readings' weights ({(character, syllable): weight}) as shares of the character's
    joined weight (the smallest one for a character no list counts), so that characters and
    phrases share one scale; a character without weights shares its weight evenly."""
    floor = min(weights.values())
    totals = {}
    counts = {}
    for (c, _), w in readings.items():
        totals[c] = totals.get(c, 0) + w
        counts[c] = counts.get(c, 0) + 1
    return {(c, s): weights.get(c, floor) * (w / totals[c] if totals[c] > 0 else 1.0 / counts[c])
            for (c, s), w in readings.items()}


def simplified_sources(args, unihan):
    """(readings {(c, syllable): weight}, phrases [(text, weight, syllables)], the joined
    weights {word: weight}) of 225: the characters of pinyin_simp; the phrases of
    pinyin_simp, the essay (made simplified) and jieba, read as pinyin_simp and luna_pinyin
    (made simplified) read them."""
    readings = {}
    tables = {}
    for text, code, weight in rime_entries(args.pinyin_simp):
        syllables = [bopomofo.normalise(s) for s in code.split()]
        try:
            w = float(weight or 0)
        except ValueError:
            continue
        if not all(is_han(c) for c in text) or len(syllables) != len(text):
            continue
        if len(text) == 1:
            key = (text, syllables[0])
            readings[key] = max(readings.get(key, 0), w)
        elif len(text) <= MAX_PHRASE and w > 0:
            tables.setdefault(text, (w, syllables))
    gb = set(unihan["kGB0"])
    in_phrases = {c for text in tables for c in text}
    readings = {k: w for k, w in readings.items() if k[0] in gb or k[0] in in_phrases}
    luna = rime_phrase_readings(args.luna)
    known = dict(zip(cp_words.convert(luna, args.opencc_program, "t2s.json"), luna.values()))
    known.update({text: syllables for text, (_, syllables) in tables.items()})
    own_chars = {}
    for (c, _), w in readings.items():
        own_chars[c] = own_chars.get(c, 0) + w
    phrases, weights = word_list_phrases(args, tables, own_chars, known,
                                         char_reading_lists(readings),
                                         {"essay": "t2s.json", "jieba": None})
    return readings, phrases, weights


def traditional_sources(args, unihan):
    """The same for 226: readings with luna's share of each reading (at least 1 %); the
    phrases of the essay and of jieba (made traditional), read as luna_pinyin and
    pinyin_simp (made traditional) read them."""
    shares = {}  # character -> {syllable: share}
    for text, code, weight in rime_entries(args.luna):
        syllables = [bopomofo.normalise(s) for s in code.split()]
        if len(text) == 1 and is_han(text) and len(syllables) == 1:
            share = 1.0
            if weight.endswith("%"):
                share = float(weight[:-1]) / 100
            shares.setdefault(text, {})[syllables[0]] = share
    wanted = set(unihan["kBigFive"]) | set(unihan["kHKSCS"])
    readings = {}
    for c, by_syllable in shares.items():
        if c not in wanted:
            continue
        total = sum(by_syllable.values()) or 1.0
        for syllable, share in by_syllable.items():
            # Every reading stays reachable, however rare.
            readings[(c, syllable)] = max(share / total, 0.01)
    luna = rime_phrase_readings(args.luna)
    simp = rime_phrase_readings(args.pinyin_simp)
    known = dict(zip(cp_words.convert(simp, args.opencc_program, "s2t.json"), simp.values()))
    known.update(luna)
    char_readings = {c: sorted(options, key=lambda s: (-options[s], s))
                     for c, options in shares.items()}
    phrases, weights = word_list_phrases(args, {}, {}, known, char_readings,
                                         {"essay": None, "jieba": "s2t.json"})
    return readings, phrases, weights


def write_lines(path, lines):
    with open(path, "w", encoding="utf-8") as out:
        for line in lines:
            out.write(line + "\n")


def read_list(path):
    """Lines of a committed list, fields split at tabs, comments left out."""
    rows = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                rows.append(line.split("\t"))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--ldb", required=True, choices=("225", "226"))
    parser.add_argument("--pinyin-simp")
    parser.add_argument("--luna")
    parser.add_argument("--essay")
    parser.add_argument("--stroke", required=True)
    parser.add_argument("--cangjie")
    parser.add_argument("--jieba", required=True, help="jieba's dict.txt")
    parser.add_argument("--opencc-program", required=True, help="OpenCC's opencc converter")
    parser.add_argument("--text", required=True, help="the running text counted (cp_text.py)")
    parser.add_argument("--unihan", required=True)
    parser.add_argument("--opencc", required=True)
    parser.add_argument("--lists", required=True)
    parser.add_argument("--output", required=True, help="prefix of the output files")
    args = parser.parse_args()
    traditional = args.ldb == "226"

    unihan, _ = read_unihan(args.unihan, ("Readings", "OtherMappings", "IRGSources"),
                            READING_FIELDS | SET_FIELDS | {"kRSUnicode"})
    tones = tones_of(unihan)
    if traditional:
        readings, phrases, word_weights = traditional_sources(args, unihan)
    else:
        readings, phrases, word_weights = simplified_sources(args, unihan)
    # The running text's own counts mixed into the weights of its words.
    chars = {c for c, _ in readings}
    word_weights = {w: x for w, x in word_weights.items() if all(c in chars for c in w)}
    floor = min(word_weights.values())
    for c in chars:
        word_weights.setdefault(c, floor)
    counts = cp_words.text_counts(cp_words.read_lines(args.text), word_weights, chars,
                                  MAX_PHRASE)
    word_weights = cp_words.with_text(word_weights, counts)
    reading_weights = on_joined_scale(readings, word_weights)
    phrases = [(t, word_weights[t], s) for t, _, s in phrases if t in word_weights]

    # Readings: each character's readings, its likeliest first.
    # Characters and phrases on one scale, so that the segmentation weighs a phrase against
    # the characters it could be read as by their weights.
    top = max(max(reading_weights.values()), max(w for _, w, _ in phrases))
    reading_freq = scale(reading_weights, top=top)
    by_char = {}
    for (c, syllable), w in reading_weights.items():
        if bopomofo.to_bopomofo(syllable) is None and traditional:
            continue
        by_char.setdefault(c, []).append((w, syllable))
    reading_lines = []
    char_weight = {}
    for c in sorted(by_char):
        options = sorted(by_char[c], key=lambda o: (-o[0], o[1]))
        char_weight[c] = sum(w for w, _ in options)
        for w, syllable in options:
            bpmf = bopomofo.to_bopomofo(syllable) if traditional else "-"
            reading_lines.append("\t".join((c, syllable, bpmf, tone_field(c, syllable, tones),
                                            str(reading_freq[(c, syllable)]))))
    has_reading = {(c, s) for c, options in by_char.items() for _, s in options}

    # Phrases whose every character has the phrase's reading; the heaviest first.
    kept = []
    seen = set()
    after_pair = {}
    for text, w, syllables in sorted(phrases, key=lambda p: (-p[1], p[0])):
        if text in seen or not all((c, s) in has_reading for c, s in zip(text, syllables)):
            continue
        pair = (text[:2], tuple(syllables[:2]), len(text))
        if after_pair.get(pair, 0) == MAX_AFTER_PAIR:
            continue
        after_pair[pair] = after_pair.get(pair, 0) + 1
        seen.add(text)
        kept.append((text, w, syllables))
        if len(kept) == MAX_PHRASES[args.ldb]:
            break
    phrase_freq = scale({p[0]: p[1] for p in kept}, top=top)
    write_lines(args.output + ".phrases",
                ("%s\t%d\t%s" % (t, phrase_freq[t], " ".join(s)) for t, _, s in kept))
    # The joined weights of the words the database holds, for the sentence model's unigrams
    # (a character no list counts at the smallest weight).
    floor = min(word_weights.values())
    words = [(t, w) for t, w, _ in kept] + [(c, word_weights.get(c, floor)) for c in sorted(by_char)]
    write_lines(args.output + ".word-weights", ("%s\t%.6g" % (t, w) for t, w in words))

    # Symbols, then the further characters (226: Big5 and HKSCS without a reading).
    symbols = read_list(os.path.join(args.lists, "symbols.txt"))
    write_lines(args.output + ".symbols", ("\t".join(row) for row in symbols))
    characters = set(by_char)
    further = []
    if traditional:
        wanted = set(unihan["kBigFive"]) | set(unihan["kHKSCS"])
        further = sorted(c for c in wanted if is_han(c) and ord(c) <= 0xFFFF and c not in characters)
    all_strokes = read_strokes(args.stroke, characters | set(further))
    further = [c for c in further if c in all_strokes]
    write_lines(args.output + ".further", ("%s\t1" % c for c in further))

    # The common characters: the 64 heaviest.
    common = sorted(char_weight, key=lambda c: (-char_weight[c], c))[:COMMON_COUNT]
    write_lines(args.output + ".common", ["".join(common)])

    # Simplified/traditional pairs of characters the database holds on its own side.
    s2t = read_opencc(os.path.join(args.opencc, "STCharacters.txt"))
    t2s = read_opencc(os.path.join(args.opencc, "TSCharacters.txt"))
    own = characters | set(further)
    pairs = [(s, t, "s2t") for s, t in s2t if (t if traditional else s) in own]
    pairs += [(s, t, "t2s") for t, s in t2s if (t if traditional else s) in own]
    write_lines(args.output + ".st", ("\t".join(p) for p in pairs))

    # Smart punctuation and name characters, in the database's script.
    to_own = dict(s2t) if traditional else {}
    convert = lambda c: to_own.get(c, c)
    smart = []
    seen_context = set()
    for row in read_list(os.path.join(args.lists, "smart_punct.txt")):
        context = convert(row[0])
        if context in characters and context not in seen_context:
            seen_context.add(context)
            smart.append("\t".join([context] + row[1:]))
    write_lines(args.output + ".smart-punct", smart)
    names = []
    for row in read_list(os.path.join(args.lists, "names.txt")):
        c = convert(row[0])
        if c in characters and c not in {n[0] for n in names}:
            names.append((c, row[1]))
    write_lines(args.output + ".names", ("\t".join(n) for n in names))

    # Cangjie 3 codes (226) of the characters with strokes (the codes name stroke ids).
    cangjie = []
    if traditional and args.cangjie:
        db = sqlite3.connect(args.cangjie)
        query = ("SELECT chars.chchar, codes.code FROM codes JOIN chars USING (char_index) "
                 "WHERE codes.version = 3 ORDER BY chars.chchar, codes.code")
        for c, code in db.execute(query):
            if c in all_strokes and code.isalpha() and 1 <= len(code) <= 5:
                cangjie.append("%s\t%s" % (c, code.upper()))
        db.close()
    write_lines(args.output + ".cangjie", cangjie)

    # Components: the Kangxi radicals whose own form the database holds with strokes, at
    # consecutive private-use code points in radical order; each stands for its own form's
    # strokes and picks the characters filed under it (Unihan kRSUnicode).
    radical_chars = {}
    for c, value in unihan["kRSUnicode"].items():
        if c in all_strokes:
            radical = value.split()[0].split(".")[0].rstrip("'")
            radical_chars.setdefault(int(radical), []).append(c)
    components = []  # (code point, own form, containing characters)
    for number in range(1, 215):
        own = unicodedata.normalize("NFKC", chr(0x2F00 + number - 1))  # the radical's form
        if own in all_strokes:
            containing = sorted(c for c in radical_chars.get(number, []) if c != own)
            components.append((chr(FIRST_COMPONENT + len(components)), own, containing))
    write_lines(args.output + ".components", ("%s\t1" % code for code, _, _ in components))
    write_lines(args.output + ".component-uses",
                ("%s\t%s\t-\t%s" % (code, own, "".join(containing) or "-")
                 for code, own, containing in components))
    stroke_lines = ["%s\t%s" % (c, all_strokes[c]) for c in sorted(all_strokes)]
    stroke_lines += ["%s\t%s" % (code, all_strokes[own]) for code, own, _ in components]
    write_lines(args.output + ".strokes", stroke_lines)

    stats = {
        "ldb": int(args.ldb),
        "characters": len(characters),
        "readings": len(reading_lines),
        "further": len(further),
        "phrases": len(kept),
        "strokes": len(all_strokes),
        "cangjie codes": len(cangjie),
        "s/t pairs": len(pairs),
        "smart punctuation": len(smart),
        "name characters": len(names),
        "components": len(components),
    }
    write_lines(args.output + ".readings", reading_lines)
    with open(args.output + ".stats.json", "w", encoding="utf-8") as out:
        json.dump(stats, out, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
