#!/usr/bin/env python3
"""The n-gram model of a built-in Chinese database, counted from running text.

The text is the Chinese manual pages of manpages-zh (zh_CN for 225, zh_TW for 226), read
by the running-text readers of the word lists. Each run of characters the database holds
is a sentence; it is cut into words by forward longest match over the database's phrases
(2 to 6 characters) and characters, between the sentence start "." and its end "/".

Words seen at least twice, bigrams seen at least twice and trigrams seen at least three
times are kept, with absolute discounting (0.5) and back-off weights that hand the rest of
a history's mass to the next shorter one. Costs are -log2(p) in eighths of a bit, capped
at 255; every word has class 0. Output: PREFIX.nlm for kv4-cpldb-build --nlm, and the
counts in PREFIX.nlm.json."""

import argparse
import collections
import glob
import json
import math
import os
import sys

START, END = ".", "/"
DISCOUNT = 0.5
SCALE = 8  # cost units per bit
MAX_COST = 255
MIN_WORD, MIN_BIGRAM, MIN_TRIGRAM = 2, 2, 3
MAX_PHRASE = 6


def cost(p):
    if p <= 0:
        return MAX_COST
    return max(0, min(MAX_COST, int(round(-math.log2(p) * SCALE))))


def read_lexicon(readings, phrases):
    chars = set()
    with open(readings, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields and len(fields[0]) == 1:
                chars.add(fields[0])
    words = set()
    with open(phrases, encoding="utf-8") as f:
        for line in f:
            phrase = line.split("\t", 1)[0]
            if 2 <= len(phrase) <= MAX_PHRASE and all(c in chars for c in phrase):
                words.add(phrase)
    return chars, words


def sentences(paragraphs, chars):
    for paragraph in paragraphs:
        run = []
        for c in paragraph + "\n":
            if c in chars and c not in (START, END):
                run.append(c)
            elif run:
                yield "".join(run)
                run = []


def segment(sentence, words):
    out = []
    i = 0
    while i < len(sentence):
        for n in range(min(MAX_PHRASE, len(sentence) - i), 0, -1):
            piece = sentence[i:i + n]
            if n == 1 or piece in words:
                out.append(piece)
                i += n
                break
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--readings", required=True)
    parser.add_argument("--phrases", required=True)
    parser.add_argument("--manpages", required=True, help="folder manpages-zh is unpacked in")
    parser.add_argument("--language", required=True, choices=["zh_CN", "zh_TW"])
    parser.add_argument("--wordlists", required=True, help="folder of text_sources.py")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    sys.path.insert(0, args.wordlists)
    import text_sources

    chars, words = read_lexicon(args.readings, args.phrases)
    unigrams = collections.Counter()
    bigrams = collections.Counter()
    trigrams = collections.Counter()
    counted_chars = 0
    sentence_count = 0
    pages = sorted(glob.glob(os.path.join(args.manpages, "usr/share/man", args.language,
                                          "man*", "*.gz")))
    if not pages:
        raise FileNotFoundError("no %s manual pages under %s" % (args.language, args.manpages))
    # The manual-page reader of the word lists' running text.
    paragraphs = (p for page in pages
                  for p in text_sources._paragraphs("man", text_sources._read(page)))
    for sentence in sentences(paragraphs, chars):
        sentence_count += 1
        counted_chars += len(sentence)
        tokens = [START] + segment(sentence, words) + [END]
        unigrams.update(tokens[1:])
        bigrams.update(zip(tokens, tokens[1:]))
        trigrams.update(zip(tokens, tokens[1:], tokens[2:]))

    total = sum(unigrams.values())
    kept = {w for w, n in unigrams.items() if n >= MIN_WORD} | {START, END}
    p1 = {w: unigrams[w] / total for w in kept}
    p1[START] = p1.get(START, 0) or 1.0 / total

    def lower_mass(followers, lower):
        return sum(lower(f) for f in followers)

    # Bigrams: discounted, the rest of each history's mass backs off to the unigrams.
    history1 = collections.defaultdict(dict)
    for (a, b), n in bigrams.items():
        if n >= MIN_BIGRAM and a in kept and b in kept:
            history1[a][b] = n
    totals1 = collections.Counter()
    for (a, _), n in bigrams.items():
        totals1[a] += n
    p2 = {}
    backoff1 = {}
    for a, followers in history1.items():
        probs = {b: (n - DISCOUNT) / totals1[a] for b, n in followers.items()}
        p2[a] = probs
        left = 1 - sum(probs.values())
        norm = 1 - lower_mass(followers, lambda f: p1.get(f, 0))
        backoff1[a] = left / norm if norm > 0 else left

    def bigram_p(a, b):
        if a in p2 and b in p2[a]:
            return p2[a][b]
        return backoff1.get(a, 1.0) * p1.get(b, 0)

    history2 = collections.defaultdict(dict)
    for (a, b, c), n in trigrams.items():
        if n >= MIN_TRIGRAM and a in kept and b in kept and c in kept:
            history2[(a, b)][c] = n
    totals2 = collections.Counter()
    for (a, b, _), n in trigrams.items():
        totals2[(a, b)] += n

    lines = []
    for w in sorted(kept):
        lines.append("w\t%s\t0\t%d" % (w, cost(p1.get(w, 0))))
    bigram_lines = 0
    for a in sorted(history1):
        lines.append("h\t%s\t%d" % (a, cost(backoff1[a])))
        for b in sorted(history1[a]):
            lines.append("b\t%s\t%s\t%d" % (a, b, cost(p2[a][b])))
            bigram_lines += 1
    trigram_lines = 0
    for (a, b) in sorted(history2):
        followers = history2[(a, b)]
        probs = {c: (n - DISCOUNT) / totals2[(a, b)] for c, n in followers.items()}
        left = 1 - sum(probs.values())
        norm = 1 - sum(bigram_p(b, c) for c in followers)
        lines.append("h\t%s\t%s\t%d" % (a, b, cost(left / norm if norm > 0 else left)))
        for c in sorted(followers):
            lines.append("t\t%s\t%s\t%s\t%d" % (a, b, c, cost(probs[c])))
            trigram_lines += 1

    with open(args.output + ".nlm", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    stats = {
        "text characters": counted_chars,
        "sentences": sentence_count,
        "word tokens": total,
        "words": len(kept),
        "bigrams": bigram_lines,
        "trigrams": trigram_lines,
    }
    with open(args.output + ".nlm.json", "w", encoding="utf-8") as f:
        json.dump(stats, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
