# Reads the word lists of cspell dictionaries, stored as "TrieXv3" text tries (.trie.gz).
# Stream format: characters descend, "$" ends a word, "<"/"$" with a digit climb n levels,
# "#n;" links to an earlier node (number in the header's base), "\" escapes a character.

import gzip
import re

_TOKEN = re.compile(r"\\(.)|([$<])([1-9]?)|#([0-9a-zA-Z]+);|\n|(.)", re.S)

# cspell marks folded spellings with "~" and forbidden words with "!" in front of a word.
_MARKERS = ("~", "!", "+")


def parse(text):
    """Returns the words of a TrieXv3 text, in trie order, without marked entries."""
    header, sep, data = text.partition("__DATA__\n")
    if not sep or "TrieXv3" not in header.splitlines()[:3]:
        raise ValueError("not a TrieXv3 trie")
    base = 10
    for line in header.splitlines():
        if line.startswith("base="):
            base = int(line[5:])
    # A node is [children dict, ends-a-word flag]. Nodes are numbered in the order in which
    # they get their first child, which is the writer's numbering of nodes with children.
    root = [{}, False]
    numbered = []
    path = [root]
    letters = []
    for m in _TOKEN.finditer(data):
        escaped, climb, steps, ref, plain = m.groups()
        if climb:
            if climb == "$":
                path[-1][1] = True
            for _ in range(int(steps) if steps else 1):
                if len(path) == 1:
                    raise ValueError("trie climbs above its root")
                path.pop()
                letters.pop()
        elif ref is not None:
            if len(path) == 1:
                raise ValueError("trie link without a letter")
            target = numbered[int(ref, base)]
            path[-2][0][letters[-1]] = target
            path[-1] = target
        else:
            c = escaped if escaped is not None else plain
            if c is None:
                continue  # line break
            parent = path[-1]
            if not parent[0]:
                numbered.append(parent)
            child = [{}, False]
            parent[0][c] = child
            path.append(child)
            letters.append(c)
    return [w for w in _walk(root) if not w.startswith(_MARKERS)]


def _walk(root):
    out = []
    stack = [(root, "")]
    while stack:
        node, prefix = stack.pop()
        if node[1] and prefix:
            out.append(prefix)
        for c, child in node[0].items():
            stack.append((child, prefix + c))
    return out


def read_file(path):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return parse(f.read())
