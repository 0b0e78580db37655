# Reads word counts from the unigram section of an ARPA language model.
# The Onboard models keep raw counts (not log probabilities) in the first column.

import re

_SECTION = re.compile(r"^\\(\d+)-grams:\s*$")


def is_token(word):
    """ARPA bookkeeping tokens such as <s>, </s>, <unk> and <num> are no words."""
    return word.startswith("<") and word.endswith(">")


def read_unigrams(lines):
    """Yields (word, count) for each entry of the \\1-grams: section.

    lines: an iterable of text lines. Entries are "count word" (Onboard) or the classic
    "logprob word [backoff]"; a count column that is not a whole number is refused, since
    log probabilities cannot stand in for counts.
    """
    in_unigrams = False
    for raw in lines:
        line = raw.rstrip("\r\n")
        m = _SECTION.match(line)
        if m:
            in_unigrams = m.group(1) == "1"
            continue
        if line.startswith("\\"):
            in_unigrams = False
            continue
        if not in_unigrams or not line.strip():
            continue
        fields = line.split()
        if len(fields) < 2:
            continue
        try:
            count = int(fields[0])
        except ValueError:
            raise ValueError("unigram line without a whole count: %r" % line) from None
        word = fields[1]
        if is_token(word) or count <= 0:
            continue
        yield word, count


def read_file(path):
    with open(path, encoding="utf-8") as f:
        return dict(_summed(read_unigrams(f)))


def _summed(pairs):
    totals = {}
    for word, count in pairs:
        totals[word] = totals.get(word, 0) + count
    return totals.items()
