# The words of a built-in Chinese database from word lists with counts: Rime's pinyin_simp
# and luna_pinyin phrases (which carry their readings), Rime's essay and jieba's dictionary
# (which do not), their weights joined, mixed with the counts of running text, a reading
# inferred for a word no table reads, and the likeliest cut of a text into words.

import collections
import math
import subprocess

# The share of the running text's own counts in a word's weight, beside the word lists'.
TEXT_SHARE = 0.1


def is_han(c):
    o = ord(c)
    return 0x3400 <= o <= 0x9FFF or 0xF900 <= o <= 0xFAFF


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def best_path(sentence, logp, longest):
    """The words of the likeliest cut of the sentence; logp gives a word's log probability
    (None for a text that is no word); every single character must be a word."""
    n = len(sentence)
    best = [0.0] + [-math.inf] * n
    back = [0] * (n + 1)
    for end in range(1, n + 1):
        for start in range(max(0, end - longest), end):
            if best[start] == -math.inf:
                continue
            lp = logp(sentence[start:end])
            if lp is not None and best[start] + lp > best[end]:
                best[end] = best[start] + lp
                back[end] = start
    words = []
    end = n
    while end > 0:
        words.append(sentence[back[end]:end])
        end = back[end]
    return words[::-1]


def within(sentences, chars):
    """The runs of the sentences made of the characters given (a set, or a test of a
    character)."""
    keep = chars if callable(chars) else chars.__contains__
    for sentence in sentences:
        run = []
        for c in sentence + "\n":
            if keep(c):
                run.append(c)
            elif run:
                yield "".join(run)
                run = []


def word_cutter(weights, longest):
    """A function that cuts a sentence into the words of {word: weight} (characters
    included) along the likeliest path."""
    total = float(sum(weights.values()))
    logs = {w: math.log(x / total) for w, x in weights.items() if x > 0}
    return lambda sentence: best_path(sentence, logs.get, longest)


def text_counts(sentences, weights, chars, longest):
    """{word: count} of the sentences cut into the words of weights."""
    cut = word_cutter(weights, longest)
    counts = collections.Counter()
    for run in within(sentences, chars):
        counts.update(cut(run))
    return counts


def with_text(weights, counts):
    """The weights with the text's counts mixed in (TEXT_SHARE of each word's share), on
    the weights' own scale."""
    total = float(sum(weights.values()))
    counted = float(sum(counts.values())) or 1.0
    return {w: ((1 - TEXT_SHARE) * x / total + TEXT_SHARE * counts.get(w, 0) / counted) * total
            for w, x in weights.items()}


def read_jieba(path):
    """{word: count} of jieba's dictionary ("word count tag" lines)."""
    words = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            parts = line.split()
            if len(parts) >= 2 and parts[1].isdigit():
                words[parts[0]] = words.get(parts[0], 0) + int(parts[1])
    return words


def read_essay(path):
    """{word: weight} of Rime's essay ("word<TAB>weight" lines)."""
    words = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 2 and parts[1].isdigit():
                words[parts[0]] = words.get(parts[0], 0) + int(parts[1])
    return words


def convert(texts, opencc, config):
    """The texts through OpenCC's converter (t2s.json, s2t.json), phrase tables included, in
    order. One text a line: a text holding a line break cannot be converted and is kept."""
    texts = list(texts)
    safe = [t if "\n" not in t else "" for t in texts]
    result = subprocess.run([opencc, "-c", config], input="\n".join(safe) + "\n",
                            capture_output=True, text=True, encoding="utf-8", check=True)
    out = result.stdout.split("\n")[:len(texts)]
    if len(out) != len(texts):
        raise RuntimeError("opencc gave %d lines for %d texts" % (len(out), len(texts)))
    return [o if s else t for o, s, t in zip(out, safe, texts)]


def convert_counts(words, opencc, config):
    """{word: count} with each word converted, the counts of words that meet summed."""
    keys = sorted(words)
    joined = {}
    for before, after in zip(keys, convert(keys, opencc, config)):
        if len(after) == len(before):
            joined[after] = joined.get(after, 0) + words[before]
    return joined


def join_weights(sources):
    """{word: weight} over several {word: count} lists: the geometric mean of the word's
    shares of each list, a list that lacks it taken at its smallest share, so that words
    the lists agree on lead and one list's oddities sink."""
    logs = []
    for counts in sources:
        total = float(sum(counts.values())) or 1.0
        smallest = min((c for c in counts.values() if c > 0), default=1) / total
        logs.append(({w: math.log(c / total) for w, c in counts.items() if c > 0},
                     math.log(smallest)))
    words = set()
    for counts in sources:
        words.update(w for w, c in counts.items() if c > 0)
    n = len(sources)
    # Scaled back to counts of a list of a billion words, for the frequency scale.
    return {w: math.exp(sum(own.get(w, floor) for own, floor in logs) / n) * 1e9 for w in words}


class ReadingGuesser:
    """Readings of words from those of known phrases and characters. A piece of the word
    that is a known phrase takes its reading; a character of several readings takes the one
    the known phrases give it beside the same neighbour, else the one they give it most,
    else its commonest."""

    def __init__(self, char_readings, known):
        # char_readings: {character: [syllables, commonest first]};
        # known: {phrase: [syllables]}.
        self.char_readings = char_readings
        self.known = known
        self.longest = max((len(p) for p in known), default=1)
        self.beside = {}  # (character, neighbour, side) -> {syllable: weight}
        self.overall = {}  # character -> {syllable: weight}
        for phrase, syllables in known.items():
            for i, (c, s) in enumerate(zip(phrase, syllables)):
                self.overall.setdefault(c, {}).setdefault(s, 0)
                self.overall[c][s] += 1
                if i > 0:
                    key = (c, phrase[i - 1], -1)
                    self.beside.setdefault(key, {}).setdefault(s, 0)
                    self.beside[key][s] += 1
                if i + 1 < len(phrase):
                    key = (c, phrase[i + 1], 1)
                    self.beside.setdefault(key, {}).setdefault(s, 0)
                    self.beside[key][s] += 1

    def _character(self, word, i):
        c = word[i]
        options = self.char_readings.get(c)
        if not options:
            return None
        if len(options) == 1:
            return options[0]
        votes = {}
        for neighbour, side in ((i - 1, -1), (i + 1, 1)):
            if 0 <= neighbour < len(word):
                for s, n in self.beside.get((c, word[neighbour], side), {}).items():
                    votes[s] = votes.get(s, 0) + n
        for table in (votes, self.overall.get(c, {})):
            usable = {s: n for s, n in table.items() if s in options}
            if usable:
                return max(sorted(usable), key=lambda s: usable[s])
        return options[0]

    def reading(self, word):
        """The syllables of the word, or None when a character has no reading."""
        if word in self.known:
            return list(self.known[word])
        syllables = []
        i = 0
        while i < len(word):
            # The longest known phrase that starts here, shorter than the word itself.
            for n in range(min(self.longest, len(word) - i, len(word) - 1), 1, -1):
                piece = self.known.get(word[i:i + n])
                if piece is not None:
                    syllables.extend(piece)
                    i += n
                    break
            else:
                s = self._character(word, i)
                if s is None:
                    return None
                syllables.append(s)
                i += 1
        return syllables
