#!/usr/bin/env python3
# Makes the stroke source of one built-in handwriting database: its characters with their
# category, prior class and pen strokes, and its simplified/traditional maps, as text lines.
"""The stroke source is what kv4-hdb-data turns into an hdb image. It joins:

- the characters of the input mode: GB2312 (Unihan kGB0) for "simplified"; for
  "traditional" the Hong Kong set (kHKGlyph), then the rest of Big5 (kBigFive) and of the
  HKSCS (kHKSCS), each as far as stroke data covers it;
- their median stroke paths, in stroke order, from hanzi-writer-data;
- prior classes from the character weights of the mode's Chinese database (the weights of
  its readings, from the frequencies of the characters in running text);
- Latin letters, digits and punctuation from glyphs.txt;
- the simplified/traditional maps of OpenCC (its character tables as text).

Output lines (UTF-8; points x,y in a 1024-unit square, y growing downwards):
    kind LETTER
    version-text TEXT
    copyright TEXT
    categories ID...                        (the ids the hosts select in the mode)
    map t2s|s2t FROM TO                      (hex code points)
    glyph HEX CATEGORY PRIOR BOX SMALL STROKES
"""

import argparse
import bz2
import json
import os

# Category ids of the engine's category table, as the hosts select them.
CAT_LOWER = 1000
CAT_UPPER = 1001
CAT_DIGIT = 1101
CAT_PUNCT = 1250
CAT_CJK_PUNCT = 6000
CAT_GB_LEVEL1 = 6001
CAT_GB_LEVEL2 = 6003
CAT_HK_COMMON = 6004
CAT_BIG5_OTHER = 6005
CAT_HKSCS = 6022

LATIN_PRIOR = 12

# The category ids the hosts select in each input mode: the database answers for all of them.
HOST_CATEGORIES = {
    "simplified": (1101, 6001, 6003, 1001, 1000, 6000, 1250),
    "traditional": (1101, 6004, 6005, 1001, 1000, 6000, 1250, 6022),
}

COPYRIGHT = ("Strokes from hanzi-writer-data (Make Me A Hanzi, from fonts of Arphic Technology, "
             "Arphic Public License); character sets and frequencies from Unihan (Unicode License); "
             "simplified/traditional maps from OpenCC (Apache-2.0)")

# hanzi-writer-data draws in a square of 1024 units whose y axis grows upwards from -124.
HANZI_TOP = 900

UNIHAN_FILES = ("OtherMappings", "DictionaryLikeData", "IRGSources")
UNIHAN_FIELDS = {"kGB0", "kBigFive", "kHKSCS", "kHKGlyph"}

# Prior classes by weight: characters as heavy as the one of this rank or heavier are of the
# most favoured class 15; the classes fall with the weight down to LEAST_PRIOR at the second
# rank. The recognition scores of the rarest characters grow by (15 - class) / 150, 0.7 %:
# enough to rank the frequent of two characters written alike first, not to hide a rare
# character written well.
PRIOR_FULL_RANK = 1000
PRIOR_LEAST_RANK = 6000
LEAST_PRIOR = 14


def read_unihan(folder, files=UNIHAN_FILES, wanted=UNIHAN_FIELDS):
    """{field: {character: value}} for the wanted fields of the given Unihan files (by
    default those used here), with the Unicode version."""
    fields = {name: {} for name in wanted}
    version = ""
    for name in files:
        path = os.path.join(folder, "Unihan_%s.txt.bz2" % name)
        with bz2.open(path, "rt", encoding="utf-8") as lines:
            for line in lines:
                if line.startswith("# Unicode version:"):
                    version = line.split(":", 1)[1].strip()
                if line.startswith("#") or not line.strip():
                    continue
                code, field, value = line.rstrip("\n").split("\t", 2)
                if field in fields:
                    fields[field][chr(int(code[2:], 16))] = value
    return fields, version


def read_opencc(path):
    """[(from, first target)] of an OpenCC text table, BMP characters only."""
    pairs = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 2 or len(parts[0]) != 1:
                continue
            target = parts[1].split(" ")[0]
            if len(target) != 1 or ord(parts[0]) > 0xFFFF or ord(target) > 0xFFFF:
                continue
            if parts[0] != target:
                pairs.append((parts[0], target))
    return pairs


def maps(opencc_dir, hong_kong):
    """The t2s and s2t pairs; with hong_kong the traditional side takes the Hong Kong forms."""
    t2s = read_opencc(os.path.join(opencc_dir, "TSCharacters.txt"))
    s2t = read_opencc(os.path.join(opencc_dir, "STCharacters.txt"))
    if hong_kong:
        variants = dict(read_opencc(os.path.join(opencc_dir, "HKVariants.txt")))
        simplified = dict(t2s)
        t2s += [(hk, simplified.get(t, t)) for t, hk in variants.items()]
        s2t = [(s, variants.get(t, t)) for s, t in s2t]
    return [("t2s", a, b) for a, b in dedupe(t2s) if a != b] + \
           [("s2t", a, b) for a, b in dedupe(s2t) if a != b]


def dedupe(pairs):
    seen = set()
    out = []
    for a, b in pairs:
        if a not in seen:
            seen.add(a)
            out.append((a, b))
    return out


def gb_level(value):
    """1 for GB2312 rows 16-55 (the common characters), 2 for rows 56-87."""
    return 1 if int(value[:2]) <= 55 else 2


def read_weights(path):
    """{character: weight} from a Chinese database's readings (character, reading, ...,
    frequency byte a line): the weight of each character's heaviest reading."""
    weights = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5 or len(fields[0]) != 1:
                continue
            weights[fields[0]] = max(weights.get(fields[0], 0), int(fields[-1]))
    return weights


def prior_classes(weights):
    """{character: prior class LEAST_PRIOR..15}: 15 for the characters as heavy as the one of
    rank PRIOR_FULL_RANK (all of them when there are fewer), LEAST_PRIOR for those as light as
    the one of rank PRIOR_LEAST_RANK (the lightest when there are fewer), in between in
    proportion to the weight."""
    ranked = sorted(weights.values(), reverse=True)
    if not ranked:
        return {}
    full = ranked[min(PRIOR_FULL_RANK, len(ranked)) - 1]
    least = ranked[min(PRIOR_LEAST_RANK, len(ranked)) - 1]
    out = {}
    for ch, w in weights.items():
        if w >= full:
            out[ch] = 15
        elif w <= least:
            out[ch] = LEAST_PRIOR
        else:
            out[ch] = LEAST_PRIOR + int(round((15 - LEAST_PRIOR) * (w - least) / (full - least)))
    return out


def simplified_characters(unihan, priors):
    """[(character, category, prior)] of GB2312; characters without a weight are of the
    least favoured class."""
    out = []
    for ch, value in unihan["kGB0"].items():
        category = CAT_GB_LEVEL1 if gb_level(value) == 1 else CAT_GB_LEVEL2
        out.append((ch, category, priors.get(ch, LEAST_PRIOR)))
    return sorted(out)


def traditional_characters(unihan, priors):
    """[(character, category, prior)] of the Hong Kong set, Big5 and the HKSCS."""
    out = []
    chars = set(unihan["kHKGlyph"]) | set(unihan["kBigFive"]) | set(unihan["kHKSCS"])
    for ch in chars:
        if ord(ch) > 0xFFFF:
            continue
        if ch in unihan["kHKGlyph"]:
            category = CAT_HK_COMMON
        elif ch in unihan["kBigFive"]:
            category = CAT_BIG5_OTHER
        else:
            category = CAT_HKSCS
        out.append((ch, category, priors.get(ch, LEAST_PRIOR)))
    return sorted(out)


def hanzi_strokes(folder, ch):
    """The median paths of a character, y downwards, or None without data."""
    path = os.path.join(folder, ch + ".json")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    return [[(x, HANZI_TOP - y) for x, y in median] for median in data["medians"]]


def glyph_category(ch):
    if ch.isdigit() and ord(ch) < 128:
        return CAT_DIGIT
    if ch.isascii() and ch.isalpha():
        return CAT_LOWER if ch.islower() else CAT_UPPER
    if ch.isascii():
        return CAT_PUNCT
    return CAT_CJK_PUNCT


def read_glyphs(path):
    """[(character, box class, small, strokes)] of glyphs.txt."""
    out = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split(" ", 3)
            if len(fields) != 4 or len(fields[0]) != 1 or fields[2] not in ("small", "-"):
                raise ValueError("%s:%d: CHARACTER BOX-CLASS SMALL|- STROKES" % (path, number))
            strokes = []
            for stroke in fields[3].split("/"):
                points = [tuple(int(v) for v in p.split(",")) for p in stroke.split()]
                if not points:
                    raise ValueError("%s:%d: an empty stroke" % (path, number))
                strokes.append(points)
            out.append((fields[0], int(fields[1]), fields[2] == "small", strokes))
    return out


def stroke_text(strokes):
    return " / ".join(" ".join("%d,%d" % (round(x), round(y)) for x, y in s) for s in strokes)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--mode", choices=("simplified", "traditional"), required=True)
    parser.add_argument("--unihan", required=True, help="folder of the Unihan_*.txt.bz2 files")
    parser.add_argument("--opencc", required=True, help="folder of OpenCC's tables as text")
    parser.add_argument("--hanzi", required=True, help="the hanzi-writer-data package folder")
    parser.add_argument("--glyphs", required=True)
    parser.add_argument("--readings", required=True,
                        help="the readings of the mode's Chinese database, whose weights give the priors")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    unihan, unicode_version = read_unihan(args.unihan)
    with open(os.path.join(args.hanzi, "package.json"), encoding="utf-8") as f:
        hanzi_version = json.load(f)["version"]
    simplified = args.mode == "simplified"
    priors = prior_classes(read_weights(args.readings))
    characters = (simplified_characters if simplified else traditional_characters)(unihan, priors)

    lines = ["kind %s" % ("S" if simplified else "H"),
             "version-text kv4 %s: hanzi-writer-data %s, Unihan %s, OpenCC tables" %
             (args.mode, hanzi_version, unicode_version),
             "copyright " + COPYRIGHT,
             "categories " + " ".join(str(c) for c in HOST_CATEGORIES[args.mode])]
    for direction, a, b in maps(args.opencc, not simplified):
        lines.append("map %s %04X %04X" % (direction, ord(a), ord(b)))

    missing = 0
    for ch, category, prior in characters:
        strokes = hanzi_strokes(args.hanzi, ch)
        if strokes is None:
            missing += 1
            continue
        lines.append("glyph %04X %d %d 0 0 %s" % (ord(ch), category, prior, stroke_text(strokes)))
    for ch, box, small, strokes in read_glyphs(args.glyphs):
        lines.append("glyph %04X %d %d %d %d %s" %
                     (ord(ch), glyph_category(ch), LATIN_PRIOR, box, int(small), stroke_text(strokes)))

    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("%s: %d characters with strokes, %d without stroke data left out" %
          (args.mode, len(characters) - missing, missing))


if __name__ == "__main__":
    main()
