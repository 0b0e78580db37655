#!/usr/bin/env python3
# Prints the figures of the built-in language databases: per language the words, distinct
# characters, image size, dropped words by reason and the twenty most frequent words.

import argparse
import json
import os
import sys

ORDER = ["en", "fi", "da", "de", "es", "fr", "it", "no", "pl", "ru", "sv", "pt", "nl", "tr"]


def load(folder):
    rows = []
    for code in ORDER:
        path = os.path.join(folder, code + ".stats.json")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            stats = json.load(f)
        image = os.path.join(folder, code + ".ldb")
        stats["image"] = os.path.getsize(image) if os.path.exists(image) else None
        rows.append(stats)
    return rows


def table(rows):
    head = ["lang", "id", "words", "counted", "listed", "characters", "image bytes", "dropped",
            "over limit"]
    lines = [head]
    for s in rows:
        dropped = sum(s["dropped"].values())
        lines.append([s["code"], str(s["id"]), str(s["words"]), str(s["counted"]),
                      str(s["listed"]), str(s["characters"]),
                      "-" if s["image"] is None else str(s["image"]),
                      str(dropped), str(s["beyond_size_limit"])])
    widths = [max(len(r[i]) for r in lines) for i in range(len(head))]
    out = []
    for n, r in enumerate(lines):
        out.append("| " + " | ".join(c.rjust(w) if i > 0 else c.ljust(w)
                                      for i, (c, w) in enumerate(zip(r, widths))) + " |")
        if n == 0:
            out.append("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    return out


def details(rows):
    out = []
    for s in rows:
        reasons = ", ".join("%s %d" % (k, v) for k, v in s["dropped"].items()) or "none"
        out.append("%s: dropped: %s; beyond the size limit: %d" %
                   (s["code"], reasons, s["beyond_size_limit"]))
        out.append("  characters: " + s["character_list"])
        out.append("  top 20: " + " ".join(s["top20"]))
    return out


def main(argv=None):
    p = argparse.ArgumentParser(description="Report on the built-in language word lists")
    p.add_argument("folder", help="the build tree's data/ldb folder")
    a = p.parse_args(argv)
    rows = load(a.folder)
    if not rows:
        print("ldb_report: no figures in %s" % a.folder, file=sys.stderr)
        return 1
    notes = [
        "characters: distinct characters of the words (the image's character table adds the",
        "terminator and three stream markers); dropped: words refused, by reason below;",
        "over limit: usable words left out to keep a list at its size limit.",
    ]
    print("\n".join(table(rows) + notes + [""] + details(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
