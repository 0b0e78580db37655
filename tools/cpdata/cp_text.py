#!/usr/bin/env python3
"""The running Chinese text of a built-in database, and the part of it held back.

The text is the Chinese help of LibreOffice and GNOME and the Chinese manual pages, in the
database's script (GNOME's help has no traditional Chinese), read by the word lists'
running-text readers. Each run of Chinese characters is a sentence. One sentence in ten,
chosen by a hash of its text (so that a sentence that recurs always falls on the same side),
is held back: the counts never see it, and the typing benchmark types it.

Outputs PREFIX.text (the sentences counted, one a line, in reading order) and
PREFIX.held-back-text (the held-back sentences, each once, in reading order)."""

import argparse
import glob
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cp_words  # noqa: E402

HELD_BACK_SHARE = 10  # one sentence in this many

# database: [(package, reader, files under the package's folder)]
TEXTS = {
    "225": [("libreoffice-help-zh-cn", "html", "usr/share/libreoffice/help/zh-CN/text/**/*.html"),
            ("gnome-user-docs", "mallard", "usr/share/help/zh_CN/*/*.page"),
            ("manpages-zh", "man", "usr/share/man/zh_CN/man*/*.gz")],
    "226": [("libreoffice-help-zh-tw", "html", "usr/share/libreoffice/help/zh-TW/text/**/*.html"),
            ("manpages-zh", "man", "usr/share/man/zh_TW/man*/*.gz")],
}


def held_back(sentence):
    return zlib.crc32(sentence.encode("utf-8")) % HELD_BACK_SHARE == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--ldb", required=True, choices=sorted(TEXTS))
    parser.add_argument("--package-dir", action="append", default=[], metavar="PACKAGE=DIR",
                        help="the folder a text package is unpacked in")
    parser.add_argument("--wordlists", required=True, help="folder of text_sources.py")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    sys.path.insert(0, args.wordlists)
    import text_sources

    folders = dict(entry.split("=", 1) for entry in args.package_dir)
    counted = []
    held = {}
    for package, reader, pattern in TEXTS[args.ldb]:
        folder = folders.get(package)
        files = sorted(glob.glob(os.path.join(folder or "", pattern), recursive=True))
        if not folder or not files:
            raise FileNotFoundError("no text of %s (%s)" % (package, pattern))
        for path in files:
            for paragraph in text_sources._paragraphs(reader, text_sources._read(path)):
                for sentence in cp_words.within([paragraph], cp_words.is_han):
                    if held_back(sentence):
                        held.setdefault(sentence, len(held))
                    else:
                        counted.append(sentence)
    with open(args.output + ".text", "w", encoding="utf-8") as f:
        f.write("".join(s + "\n" for s in counted))
    with open(args.output + ".held-back-text", "w", encoding="utf-8") as f:
        f.write("".join(s + "\n" for s in sorted(held, key=held.get)))


if __name__ == "__main__":
    main()
