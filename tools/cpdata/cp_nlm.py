#!/usr/bin/env python3
"""The n-gram model of a built-in Chinese database, and the text held back from it.

Running text: the sentences that cp_text.py keeps for counting, each cut at the characters
the database lacks and into the database's words (its phrases and characters) along the
likeliest path under the database's word weights, between the sentence start "." and its
end "/".

Unigrams: the database's word weights (PREFIX.word-weights: the word lists' joined weights
with the text's own counts mixed in), the sentence end as often as the text ends sentences.
Bigrams and trigrams: counted from the text, by interpolated modified Kneser-Ney (discounts
from the counts of counts; below the highest order the continuation counts, except after
the sentence start, which no longer n-gram continues) over the unigrams, in back-off form
for those seen at least twice. Costs are -log2(p) in eighths of a bit, at most 255; every
word has class 0.

Outputs: PREFIX.nlm for kv4-cpldb-build --nlm; PREFIX.held-back, held-back sentences of at
least four characters in an order of their hash ("sentence<TAB>pinyin", the words as
jieba's dictionary cuts the sentence, a word's syllables joined by "'"), at most
HELD_BACK_CHARACTERS characters; and the counts in PREFIX.nlm.json, with the share of the
held-back words of 2 to 4 characters that the database holds as phrases."""

import argparse
import collections
import json
import math
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cp_words  # noqa: E402

START, END = ".", "/"
SCALE = 8  # cost units per bit
MAX_COST = 255
MIN_KEPT = 2  # bigrams and trigrams seen at least this often are kept
MAX_PHRASE = 6
HELD_BACK_MIN = 4
HELD_BACK_CHARACTERS = 12000
MAX_JIEBA_WORD = 8


def cost(p):
    if p <= 0:
        return MAX_COST
    return max(0, min(MAX_COST, int(round(-math.log2(p) * SCALE))))


def read_fields(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def discounts(counts):
    """Modified Kneser-Ney discounts of counts 1, 2 and 3 or more."""
    n = collections.Counter(min(c, 4) for c in counts)
    n1, n2, n3, n4 = (max(n[k], 1) for k in (1, 2, 3, 4))
    y = n1 / (n1 + 2 * n2)
    return (max(0.0, 1 - 2 * y * n2 / n1), max(0.0, 2 - 3 * y * n3 / n2),
            max(0.0, 3 - 4 * y * n4 / n3))


def interpolate(followers, d, lower):
    """{word: p} of a context's followers ({word: count}) and the weight left for the lower
    distribution."""
    total = float(sum(followers.values()))
    probs = {}
    left = 0.0
    for w, c in followers.items():
        dc = d[min(c, 3) - 1]
        probs[w] = (c - dc) / total
        left += dc / total
    return {w: p + left * lower(w) for w, p in probs.items()}, left


class Model:
    def __init__(self, unigram):
        self.unigram = unigram  # {word: p}, the sentence end among them
        self.bigrams = {}  # a -> {b: p} kept
        self.bigram_backoff = {}  # a -> weight
        self.bigram_full = {}  # a -> ({b: p} of every follower, weight left)
        self.trigrams = {}  # (a, b) -> {c: p} kept
        self.trigram_backoff = {}

    def p1(self, w):
        return self.unigram.get(w, 0.0)

    def p2_full(self, a, b):
        """The interpolated bigram probability."""
        full = self.bigram_full.get(a)
        if full is None:
            return self.p1(b)
        probs, left = full
        return probs.get(b, left * self.p1(b))

    def p2_read(self, a, b):
        """The bigram probability as the engine reads it back: kept, or backed off."""
        kept = self.bigrams.get(a, {})
        if b in kept:
            return kept[b]
        return self.bigram_backoff.get(a, 1.0) * self.p1(b)

    def estimate(self, c2, c3):
        # Bigrams: continuation counts (how many words precede the pair), raw counts after
        # the sentence start.
        continuation = collections.Counter((b, c) for (_, b, c) in c3)
        level2 = collections.defaultdict(dict)
        for (a, b), n in c2.items():
            level2[a][b] = n if a == START else continuation[(a, b)]
        d2 = discounts([n for followers in level2.values() for n in followers.values()])
        for a, followers in level2.items():
            followers = {b: n for b, n in followers.items() if n > 0}
            probs, left = interpolate(followers, d2, self.p1)
            self.bigram_full[a] = (probs, left)
            kept = {b: probs[b] for b in followers if c2[(a, b)] >= MIN_KEPT}
            if kept:
                self.bigrams[a] = kept
                norm = 1 - sum(self.p1(b) for b in kept)
                rest = 1 - sum(kept.values())
                self.bigram_backoff[a] = rest / norm if norm > 0 else rest
        level3 = collections.defaultdict(dict)
        for (a, b, c), n in c3.items():
            level3[(a, b)][c] = n
        d3 = discounts(list(c3.values()))
        for (a, b), followers in level3.items():
            kept_words = [c for c, n in followers.items() if n >= MIN_KEPT]
            if not kept_words:
                continue
            probs, _ = interpolate(followers, d3, lambda c, b=b: self.p2_full(b, c))
            kept = {c: probs[c] for c in kept_words}
            self.trigrams[(a, b)] = kept
            norm = 1 - sum(self.p2_read(b, c) for c in kept)
            rest = 1 - sum(kept.values())
            self.trigram_backoff[(a, b)] = rest / norm if norm > 0 else rest

    def lines(self):
        out = ["w\t%s\t0\t%d" % (w, cost(p)) for w, p in sorted(self.unigram.items())]
        for a in sorted(self.bigrams):
            out.append("h\t%s\t%d" % (a, cost(self.bigram_backoff[a])))
            out.extend("b\t%s\t%s\t%d" % (a, b, cost(p)) for b, p in sorted(self.bigrams[a].items()))
        for (a, b) in sorted(self.trigrams):
            out.append("h\t%s\t%s\t%d" % (a, b, cost(self.trigram_backoff[(a, b)])))
            out.extend("t\t%s\t%s\t%s\t%d" % (a, b, c, cost(p))
                       for c, p in sorted(self.trigrams[(a, b)].items()))
        return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--ldb", required=True, choices=("225", "226"))
    parser.add_argument("--readings", required=True)
    parser.add_argument("--phrases", required=True)
    parser.add_argument("--word-weights", required=True)
    parser.add_argument("--text", required=True, help="the running text counted (cp_text.py)")
    parser.add_argument("--held-back-text", required=True, help="the text held back")
    parser.add_argument("--jieba", required=True, help="jieba's dict.txt")
    parser.add_argument("--opencc-program", required=True, help="OpenCC's opencc converter")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    readings = read_fields(args.readings)
    chars = {r[0] for r in readings if len(r[0]) == 1}
    char_readings = {}
    for r in readings:  # the likeliest reading of each character comes first
        char_readings.setdefault(r[0], []).append(r[1])
    phrases = {r[0]: r[2].split() for r in read_fields(args.phrases)}
    weights = {r[0]: float(r[1]) for r in read_fields(args.word_weights)}
    cut = cp_words.word_cutter(weights, MAX_PHRASE)

    c2 = collections.Counter()
    c3 = collections.Counter()
    tokens = sentences = 0
    for sentence in cp_words.within(cp_words.read_lines(args.text), chars):
        words = [START] + cut(sentence) + [END]
        sentences += 1
        tokens += len(words) - 1
        c2.update(zip(words, words[1:]))
        c3.update(zip(words, words[1:], words[2:]))
    total_weight = sum(weights.values())
    p_end = sentences / float(tokens)
    unigram = {w: (1 - p_end) * x / total_weight for w, x in weights.items()}
    unigram[END] = p_end
    unigram[START] = p_end
    model = Model(unigram)
    model.estimate(c2, c3)
    with open(args.output + ".nlm", "w", encoding="utf-8") as f:
        f.write("\n".join(model.lines()) + "\n")

    # The held-back sentences in an order of their hash, cut as jieba's dictionary cuts them
    # and read as the database reads its phrases.
    jieba = {w: n for w, n in cp_words.read_jieba(args.jieba).items()
             if len(w) <= MAX_JIEBA_WORD and all(c in chars for c in w)}
    if args.ldb == "226":
        jieba = cp_words.convert_counts(jieba, args.opencc_program, "s2t.json")
    for c in chars:
        jieba.setdefault(c, 1)
    jieba_cut = cp_words.word_cutter(jieba, MAX_JIEBA_WORD)
    guesser = cp_words.ReadingGuesser(char_readings, phrases)
    held = set(cp_words.within(cp_words.read_lines(args.held_back_text), chars))
    chosen = sorted((s for s in held if len(s) >= HELD_BACK_MIN),
                    key=lambda s: (zlib.crc32(s.encode("utf-8")), s))
    lines = []
    characters = 0
    words_counted = words_held = 0
    for sentence in chosen:
        if characters >= HELD_BACK_CHARACTERS:
            break
        words = jieba_cut(sentence)
        pinyin = [guesser.reading(w) for w in words]
        if any(p is None for p in pinyin):
            continue
        lines.append("%s\t%s" % (sentence, " ".join("'".join(p) for p in pinyin)))
        characters += len(sentence)
        for w in words:
            if 2 <= len(w) <= 4:
                words_counted += 1
                words_held += w in phrases
    with open(args.output + ".held-back", "w", encoding="utf-8") as f:
        f.write("# Sentences held back from the n-gram counts of database %s, with their "
                "pinyin.\n" % args.ldb)
        f.write("\n".join(lines) + "\n")

    stats = {
        "sentences counted": sentences,
        "sentences held back": len(held),
        "word tokens": tokens,
        "words": len(unigram),
        "bigrams": sum(len(v) for v in model.bigrams.values()),
        "trigrams": sum(len(v) for v in model.trigrams.values()),
        "held-back characters typed": characters,
        "held-back words of 2-4 characters held as phrases":
            "%d of %d" % (words_held, words_counted),
    }
    with open(args.output + ".nlm.json", "w", encoding="utf-8") as f:
        json.dump(stats, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
