#!/usr/bin/env python3
# Makes the auto-substitution list of one built-in language: the list's own spellings of
# plainly typed words, LibreOffice's autocorrect pairs that lead to words of the language's
# list, and contractions typed without their apostrophe, as "shortcut<TAB>expansion" lines
# for the database writer.

import argparse
import json
import os
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clean  # noqa: E402
from languages import ELISIONS  # noqa: E402

# The autocorrect lists of each language (acor_<locale>.dat); Norwegian has none.
LOCALES = {
    "en": ["en-US"], "fi": ["fi-FI"], "da": ["da-DK"], "de": ["de"], "es": ["es"],
    "fr": ["fr"], "it": ["it"], "pl": ["pl-PL"], "ru": ["ru-RU"], "sv": ["sv-SE"],
    "pt": ["pt-PT", "pt-BR"], "nl": ["nl-NL"], "tr": ["tr-TR"], "no": [],
}
AUTOCORR_DIR = "usr/lib/libreoffice/share/autocorr"
_BLOCK = "{http://openoffice.org/2001/block-list}"

# An elided word and the word after it, typed as one without the apostrophe ("jai" for
# "j'ai"), become a pair when the running text shows the two together this often.
MIN_ELISION_COUNT = 20
MAX_LENGTH = 64
# The pairs go in the order of their use: first those the engine's other means resolve
# least often, then those of the most frequent expansions. The database writer keeps the
# first 256 that the database needs (the engine takes no more); it tries this many, each
# typed with the engine, which keeps the data build short.
MAX_PAIRS = 512

PATTERN = "pattern entry"
SYMBOL = "symbols, digits or punctuation"
IS_WORD = "shortcut is a word of the list"
UNKNOWN = "expansion not in the list"
SAME = "same shortcut given before"
CLASH = "shortcut with two expansions"
TOO_LONG = "longer than 64 characters"
RARE = "beyond the 512 candidates"


def read_autocorrect(path):
    """The (shortcut, expansion) pairs of one LibreOffice autocorrect file, in its order."""
    with zipfile.ZipFile(path) as archive:
        root = ElementTree.fromstring(archive.read("DocumentList.xml"))
    return [(block.get(_BLOCK + "abbreviated-name") or "", block.get(_BLOCK + "name") or "")
            for block in root.iter(_BLOCK + "block")]


def _typed_word(text):
    """Letters with apostrophes between them: what a person types as one word."""
    return bool(text) and text[0].isalpha() and text[-1].isalpha() and all(
        c.isalpha() or c == "'" for c in text) and "''" not in text


def _written_text(text):
    """Words of letters (with apostrophes and hyphens inside) separated by single blanks."""
    return bool(text) and all(clean.problem(part, _ANY_LETTER) is None
                              for part in text.split(" "))


class _AnyLetter(frozenset):
    def __contains__(self, c):
        return c.isalpha()


_ANY_LETTER = _AnyLetter()


class Lists:
    """The words of a language's list, found in their own spelling or in lower case."""

    def __init__(self, rows, language):
        self.language = language
        self.words = {word for word, _ in rows}
        self.counts = {}
        for word, count in rows:
            low = clean.lower(word, language)
            self.counts[low] = max(count, self.counts.get(low, 0))
        self.counted = {word for word, count in rows if count > 1}

    def knows(self, word):
        """Whether the list spells a written word, as the engine reads one: whole, or an
        elided word and the rest ("j'" "ai")."""
        if word in self.words or clean.lower(word, self.language) in self.words:
            return True
        cut = word.rfind("'") + 1
        return 0 < cut < len(word) and self.knows(word[:cut]) and self.knows(word[cut:])

    def frequency(self, text):
        """The count of a written text's rarest word, parts of elisions taken apart."""
        counts = []
        for part in text.split(" "):
            low = clean.lower(part, self.language)
            cut = low.rfind("'") + 1
            if low in self.counts or not 0 < cut < len(low):
                counts.append(self.counts.get(low, 0))
            else:
                counts += [self.counts.get(low[:cut], 0), self.counts.get(low[cut:], 0)]
        return min(counts)

    def is_word(self, text):
        """Whether a typed text is a word of the list in its own or in lower case."""
        return text in self.words or clean.lower(text, self.language) in self.words


def contractions(lists):
    """A counted word with an apostrophe inside ("don't", "I'm", "aujourd'hui") typed
    without it in lower case, where that is no word of the list ("its" stays "its")."""
    pairs = []
    for word in sorted(lists.counted):
        inner = word.strip("'")
        if "'" not in inner or inner != word:
            continue
        bare = clean.lower(word.replace("'", ""), lists.language)
        if not lists.is_word(bare):
            pairs.append((bare, word))
    return pairs


def elisions(lists, bigrams):
    """An elided word and the word after it ("j'" "ai") typed as one ("jai"), where the
    running text shows the pair often and no other pair or word is typed so."""
    elided = ELISIONS.get(lists.language, set())
    readings = {}
    for (first, second), count in bigrams.items():
        if first not in elided or count < MIN_ELISION_COUNT or not second[:1].isalpha():
            continue
        bare = clean.lower(first[:-1] + second, lists.language)
        readings.setdefault(bare, set()).add(clean.lower(first + second, lists.language))
    pairs = []
    for bare, texts in sorted(readings.items()):
        if len(texts) == 1 and not lists.is_word(bare):
            pairs.append((bare, next(iter(texts))))
    return pairs


def resolved_otherwise(shortcut, expansion, language):
    """Whether the engine's other means mostly list the expansion first without the pair:
    two neighbouring letters swapped (the correction), a phrase typed without its blanks
    (the missing-space split) or the start of the word (its completion)."""
    target = clean.lower(expansion, language)
    if " " in target:
        return shortcut == target.replace(" ", "")
    if target.startswith(shortcut):
        return True
    if len(shortcut) != len(target):
        return False
    differ = [i for i in range(len(target)) if shortcut[i] != target[i]]
    return (len(differ) == 2 and differ[1] == differ[0] + 1
            and shortcut[differ[0]] == target[differ[1]] and shortcut[differ[1]] == target[differ[0]])


def read_bigrams(path):
    bigrams = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3:
                bigrams[(fields[0], fields[1])] = int(fields[2])
    return bigrams


OWN_SPELLINGS = "own spellings"


def select(language, sources, rows, bigrams=None, max_pairs=MAX_PAIRS, own=()):
    """The kept pairs [(shortcut, expansion)], in the order of their use, and the figures:
    per source the pairs given, kept and dropped by reason. sources: {name: [(shortcut,
    expansion)]}; the contractions and elisions of the list come after them. own: the
    list's own spellings of words typed plainly ("coeur" for "cœur"), which come first and
    take their shortcuts from the other sources; their plain form may be a word of the
    list, which keeps it so that it can be typed."""
    lists = Lists(rows, language)
    own_pairs = [(clean.lower(clean.normalise(shortcut), language), clean.normalise(expansion))
                 for shortcut, expansion in own]
    own_keys = {shortcut for shortcut, _ in own_pairs}
    sources = dict(sources)
    sources["contractions"] = contractions(lists)
    sources["elisions"] = elisions(lists, bigrams or {})
    figures = {name: {"given": len(pairs), "kept": 0, "dropped": {}}
               for name, pairs in sources.items()}
    if own_pairs:
        figures[OWN_SPELLINGS] = {"given": len(own_pairs), "kept": len(own_pairs),
                                  "dropped": {}}

    def drop(name, why):
        dropped = figures[name]["dropped"]
        dropped[why] = dropped.get(why, 0) + 1

    offers = {}  # lower-case shortcut: [(shortcut, expansion, source)]
    for name, pairs in sources.items():
        for shortcut, expansion in pairs:
            shortcut, expansion = clean.normalise(shortcut), clean.normalise(expansion)
            if ".*" in shortcut:
                drop(name, PATTERN)
            elif not _typed_word(shortcut) or not _written_text(expansion):
                drop(name, SYMBOL)
            elif len(shortcut) > MAX_LENGTH or len(expansion) > MAX_LENGTH:
                drop(name, TOO_LONG)
            elif clean.lower(shortcut, language) in own_keys:
                drop(name, SAME)
            elif lists.is_word(shortcut):
                drop(name, IS_WORD)
            elif not all(lists.knows(part) for part in expansion.split(" ")):
                drop(name, UNKNOWN)
            else:
                offers.setdefault(clean.lower(shortcut, language), []).append(
                    (shortcut, expansion, name))

    chosen = []
    for key, offered in sorted(offers.items()):
        if len({clean.lower(expansion, language) for _, expansion, _ in offered}) > 1:
            for _, _, name in offered:
                drop(name, CLASH)
            continue
        # A lower-case shortcut serves every case the user types.
        best = min(offered, key=lambda offer: offer[0] != key)
        chosen.append((key, best[1], best[2]))
        for offer in offered:
            if offer is not best:
                drop(offer[2], SAME)
    chosen.sort(key=lambda pair: (resolved_otherwise(pair[0], pair[1], language),
                                  -lists.frequency(pair[1]), pair[0]))
    room = max(0, max_pairs - len(own_pairs))
    for _, _, name in chosen[room:]:
        drop(name, RARE)
    kept = chosen[:room]
    for _, _, name in kept:
        figures[name]["kept"] += 1
    pairs = own_pairs + [pair[:2] for pair in kept]
    return pairs, {"sources": figures, "pairs": len(pairs)}


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            word, _, count = line.rstrip("\n").partition("\t")
            if word:
                rows.append((word, int(count or 0)))
    return rows


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--language", required=True, choices=sorted(LOCALES))
    p.add_argument("--libreoffice", required=True, help="folder libreoffice-common was unpacked into")
    p.add_argument("--words", required=True, help="the language's word list (.tsv)")
    p.add_argument("--ngrams", help="the language's n-gram counts, for the elisions")
    p.add_argument("--own", help="the list's own spellings of plainly typed words (.tsv)")
    p.add_argument("--output", required=True, help="the shortcut<TAB>expansion list to write")
    p.add_argument("--stats", required=True, help="the .json figures to write")
    a = p.parse_args(argv)
    sources = {}
    for locale in LOCALES[a.language]:
        path = os.path.join(a.libreoffice, AUTOCORR_DIR, "acor_%s.dat" % locale)
        sources["acor_" + locale] = read_autocorrect(path)
    bigrams = read_bigrams(a.ngrams) if a.ngrams else {}
    own = []
    if a.own:
        with open(a.own, encoding="utf-8") as f:
            own = [tuple(line.rstrip("\n").split("\t")[:2]) for line in f if "\t" in line]
    pairs, stats = select(a.language, sources, read_rows(a.words), bigrams, own=own)
    _write(a.output, "".join("%s\t%s\n" % pair for pair in pairs))
    _write(a.stats, json.dumps(stats, ensure_ascii=False, indent=1))
    return 0


def _write(path, text):
    """Writes a file whole or not at all."""
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(path + ".tmp", path)

if __name__ == "__main__":
    sys.exit(main())
