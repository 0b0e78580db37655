#!/usr/bin/env python3
# Reports the built-in Chinese databases: per database its characters, phrases and other
# counts, each block present with its offset and size, and the image size.
"""Usage: cp_report.py FOLDER (the build folder holding 225.ldb, 226.ldb and their
.stats.json). A block's size runs to the next block's offset (or the image end)."""

import json
import os
import struct
import sys

# Header field offset -> block name.
BLOCKS = [
    (50, "bopomofo"), (54, "pinyin"), (58, "phrases"), (62, "strokes"),
    (66, "PID-to-SID map"), (70, "SID-to-PID map"), (74, "Unicode table"),
    (78, "Unicode index"), (82, "frequencies"), (86, "context common characters"),
    (90, "start common characters"), (94, "smart punctuation"), (98, "name table"),
    (105, "syllable tries"), (109, "Cangjie"), (113, "S/T pairs"), (121, "n-gram model"),
]


def blocks(image):
    header = struct.unpack_from(">H", image, 48)[0]
    found = []
    for at, name in BLOCKS:
        if at >= 105 and header <= at:
            continue
        offset = struct.unpack_from(">I", image, at)[0]
        if offset:
            found.append((offset, name))
    found.sort()
    sized = []
    for i, (offset, name) in enumerate(found):
        end = found[i + 1][0] if i + 1 < len(found) else len(image)
        sized.append((name, offset, end - offset))
    return header, sized


def main():
    folder = sys.argv[1]
    for number in (225, 226):
        with open(os.path.join(folder, "%d.ldb" % number), "rb") as f:
            image = f.read()
        with open(os.path.join(folder, "%d.stats.json" % number), encoding="utf-8") as f:
            stats = json.load(f)
        header, sized = blocks(image)
        print("database %d: %d bytes, header %d bytes, checksum 0x%04X" %
              (number, len(image), header, struct.unpack_from(">H", image, 38)[0]))
        print("  " + ", ".join("%s %d" % (k, v) for k, v in stats.items() if k != "ldb"))
        for name, offset, size in sized:
            print("  %-26s at %8d  %8d bytes" % (name, offset, size))


if __name__ == "__main__":
    main()
