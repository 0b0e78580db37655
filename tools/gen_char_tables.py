#!/usr/bin/env python3
"""Generates the engine's character tables (classes, free characters, enclosing characters,
scripts, case mapping) for Unicode 6.2 from a newer UnicodeData.txt, DerivedAge.txt and
Scripts.txt.

Every character assigned after 6.2 is treated as unassigned, and so is every case pair
whose other half came after 6.2. The few characters whose general category changed after
6.2 get their 6.2 category back from the list below.
"""
import argparse
import sys

VERSION = (6, 2)

# (first, last, category in 6.2) for BMP characters of 6.2 whose category changed later.
CATEGORY_62 = [
    (0x10D0, 0x10FA, "Lo"), (0x10FD, 0x10FF, "Lo"),  # Georgian, Ll since 11.0
    (0x13A0, 0x13F4, "Lo"),  # Cherokee, Lu since 8.0
    (0x166D, 0x166D, "Po"),
    (0x1734, 0x1734, "Mn"),
    (0x180E, 0x180E, "Zs"),  # Cf since 6.3
    (0x1885, 0x1886, "Lo"),
    (0x19B0, 0x19C0, "Mc"), (0x19C8, 0x19C9, "Mc"),
    (0x1A1B, 0x1A1B, "Mc"),
    (0x1BAC, 0x1BAD, "Mc"),
    (0x1CF2, 0x1CF3, "Mc"),
    (0x2308, 0x230B, "Sm"),
    (0xA9BD, 0xA9BD, "Mc"),
    (0xFD3E, 0xFD3E, "Ps"), (0xFD3F, 0xFD3F, "Pe"),
]

CLASS_OF = {}
for cat in ("Cc", "Zs", "Zl", "Zp"):
    CLASS_OF[cat] = 0
for cat in ("Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So"):
    CLASS_OF[cat] = 1
for cat in ("Nd", "Nl", "No"):
    CLASS_OF[cat] = 2
for cat in ("Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Cf", "Co"):
    CLASS_OF[cat] = 3
for cat in ("Cs", "Cn"):
    CLASS_OF[cat] = 4

TURKIC_I = 0x0049
TURKIC_SMALL_I = 0x0069
BOPOMOFO_FIRST, BOPOMOFO_LAST = 0x3105, 0x312A
BOPOMOFO_PUA = 0xF205  # private-use twins of the bopomofo letters on Chinese keyboards


def read_ranges(path):
    """The BMP units and values of a file of "first..last ; value" lines."""
    for line in open(path, encoding="utf-8"):
        line = line.split("#")[0].strip()
        if not line:
            continue
        cps, value = (f.strip() for f in line.split(";"))
        first, _, last = cps.partition("..")
        for cp in range(int(first, 16), min(int(last or first, 16), 0xFFFF) + 1):
            yield cp, value


def read_ages(path):
    ages = {}
    for cp, version in read_ranges(path):
        ages[cp] = tuple(int(x) for x in version.split("."))
    return ages


def read_unicode_data(path, assigned):
    category = ["Cn"] * 0x10000
    lower = list(range(0x10000))
    upper = list(range(0x10000))
    range_first = None
    for line in open(path, encoding="utf-8"):
        fields = line.rstrip("\n").split(";")
        cp = int(fields[0], 16)
        if fields[1].endswith(", First>"):
            range_first = cp
            continue
        first = range_first if fields[1].endswith(", Last>") else cp
        range_first = None
        for c in range(first, min(cp, 0xFFFF) + 1):
            if assigned(c):
                category[c] = fields[2]
        if cp >= 0x10000 or not assigned(cp):
            continue
        if fields[12] and assigned(int(fields[12], 16)):
            upper[cp] = int(fields[12], 16)
        if fields[13] and assigned(int(fields[13], 16)):
            lower[cp] = int(fields[13], 16)
    return category, lower, upper


def read_scripts(path, assigned):
    """Script number per BMP unit: 0 unassigned, 1 Common and Inherited (punctuation, digits,
    combining marks), then 2, 3, ... for the scripts in the order of their first unit."""
    names = ["Unknown"] * 0x10000
    for cp, name in read_ranges(path):
        names[cp] = name
    numbers = {"Common": 1, "Inherited": 1}
    scripts = bytearray(0x10000)
    for c in range(0x10000):
        if not assigned(c) or names[c] == "Unknown":
            continue
        if names[c] not in numbers:
            numbers[names[c]] = max(numbers.values()) + 1
        scripts[c] = numbers[names[c]]
    if max(numbers.values()) > 255:
        sys.exit("gen_char_tables: too many scripts")
    return scripts


def case_half(delta, turkic=0, chinese=0):
    return (1 if (turkic or chinese) else 0, delta, turkic, chinese)


def build(unicode_data, derived_age, scripts_txt):
    ages = read_ages(derived_age)
    assigned = lambda c: c in ages and ages[c] <= VERSION
    category, lower, upper = read_unicode_data(unicode_data, assigned)
    for first, last, cat in CATEGORY_62:
        for c in range(first, last + 1):
            if category[c] == "Cn":
                sys.exit("gen_char_tables: U+%04X is not assigned" % c)
            category[c] = cat

    classes = [CLASS_OF[category[c]] for c in range(0x10000)]
    # Controls that keyboards use as private markers count as letters.
    for c in list(range(0x01, 0x07)) + list(range(0x1A, 0x20)):
        classes[c] = 3

    # Free characters: separators, punctuation, symbols, numbers and non-spacing marks.
    free = bytearray(8192)
    for c in range(0x10000):
        cat = category[c]
        if c != 0xFFFD and (cat[0] in "ZPSN" or cat == "Mn"):
            free[c >> 3] |= 1 << (c & 7)

    # Enclosing characters: paired brackets and quotes (opening, closing, initial and final
    # punctuation) and the ASCII quotation mark.
    enclosing = bytearray(8192)
    for c in range(0x10000):
        if category[c] in ("Ps", "Pe", "Pi", "Pf") or c == 0x0022:
            enclosing[c >> 3] |= 1 << (c & 7)

    scripts = read_scripts(scripts_txt, assigned)

    records = [(case_half(0), case_half(0))]
    record_of = {records[0]: 0}
    index = bytearray(0x10000)
    for c in range(0x10000):
        lo = case_half(lower[c] - c)
        up = case_half(upper[c] - c)
        if c == TURKIC_I:
            lo = case_half(lower[c] - c, 0x0131 - c)
        elif c == TURKIC_SMALL_I:
            up = case_half(upper[c] - c, 0x0130 - c)
        elif c == 0x0390:
            up = case_half(0x03AA - c)
        elif c == 0x03B0:
            up = case_half(0x03AB - c)
        elif BOPOMOFO_FIRST <= c <= BOPOMOFO_LAST:
            up = case_half(0, 0, BOPOMOFO_PUA - BOPOMOFO_FIRST)
        elif BOPOMOFO_PUA <= c <= BOPOMOFO_PUA + BOPOMOFO_LAST - BOPOMOFO_FIRST:
            lo = case_half(0, 0, BOPOMOFO_FIRST - BOPOMOFO_PUA)
        record = (lo, up)
        if record not in record_of:
            record_of[record] = len(records)
            records.append(record)
        index[c] = record_of[record]
    if len(records) > 256:
        sys.exit("gen_char_tables: too many case records")
    return classes, free, enclosing, scripts, index, records


def byte_rows(values, per_row=32):
    return ",\n".join(
        "    " + ",".join(str(v) for v in values[i:i + per_row])
        for i in range(0, len(values), per_row))


def write(out, classes, free, enclosing, scripts, index, records):
    with open(out, "w", encoding="ascii") as f:
        f.write("// Generated by tools/gen_char_tables.py from the Unicode Character Database;\n")
        f.write("// character classes, free and enclosing characters, scripts and case mapping\n")
        f.write("// of Unicode 6.2.\n")
        f.write('#include "core/lx5_char_tables.h"\n\n')
        f.write("const u8 _LX5_abSymbClass[65536] = {\n%s};\n\n" % byte_rows(classes))
        f.write("const u8 _LX5_pbFreeCharTable[8192] = {\n%s};\n\n" % byte_rows(list(free)))
        f.write("const u8 _LX5_pbEnclosingCharTable[8192] = {\n%s};\n\n"
                % byte_rows(list(enclosing)))
        f.write("const u8 _LX5_pbScriptCharTable[65536] = {\n%s};\n\n" % byte_rows(list(scripts)))
        f.write("const u8 _LX5_abCaseIndex[65536] = {\n%s};\n\n" % byte_rows(list(index)))
        f.write("const LX5CaseRecord _LX5_aCaseRecords[%d] = {\n" % len(records))
        for lo, up in records:
            f.write("    {{%du, %d, %d, %d}, {%du, %d, %d, %d}},\n" % (lo + up))
        f.write("};\n\nconst u32 _LX5_nCaseRecords = %d;\n" % len(records))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--unicode-data", required=True)
    parser.add_argument("--derived-age", required=True)
    parser.add_argument("--scripts", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    write(args.out, *build(args.unicode_data, args.derived_age, args.scripts))


if __name__ == "__main__":
    main()
