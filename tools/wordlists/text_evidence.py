# What a language's running text tells the word list: in which case it writes each word in
# the middle of a sentence (a capital there is the word's own; one after a full stop is not),
# and which words it uses at all. The held-back paragraphs are left out, as everywhere.

import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clean  # noqa: E402
import text_ngrams  # noqa: E402
import text_sources  # noqa: E402

# After these the next word starts a sentence, or quoted speech or an exclamation ("¡Hola!"),
# where a capital says nothing of the word.
SENTENCE_OPENERS = set(".?!…:\"'«»“”„‹›—–-¡¿([")
# A verdict needs this many mid-sentence uses of the word. A word is written in lower case
# when its capital takes under LOWER_SHARE of them (a capital then only starts sentences),
# capitalised when the capital takes at least CAPITAL_SHARE in at least CAPITAL_SOURCES of
# the language's packages ("Sie"; help pages capitalise names, titles and labels
# mid-sentence, "Bons du Trésor", often enough that less says little), and in both cases in
# between when each is used at least MIN_FORM times.
MIN_EVIDENCE = 5
MIN_FORM = 3
LOWER_SHARE = 0.1
CAPITAL_SHARE = 0.5
CAPITAL_SOURCES = 2

LOWER = clean.CASE_LOWER
BOTH = clean.CASE_BOTH
CAPITAL = clean.CASE_CAPITAL


class TextEvidence:
    """Mid-sentence uses of each word in lower case and capitalised, keyed by the lower-case
    form, and the uses of each word in any place and case."""

    def __init__(self, language):
        self.language = language
        self.lower = collections.Counter()
        self.capital = collections.Counter()
        self.uses = collections.Counter()
        self.capital_sources = collections.defaultdict(set)

    def add(self, paragraph, capitals=True, source=None):
        """Counts the paragraph's words (source: the package it comes from); with capitals
        False its capitalised words are no evidence (a fortune cookie's verse and dialogue
        lines start with capitals)."""
        tokens = text_ngrams.TOKEN.findall(clean.normalise(paragraph))
        words = [t for t in tokens if t[0].isalpha()]
        if self.language != "en" and text_ngrams.mostly_english(words):
            return  # an untranslated page
        start = True
        for token in tokens:
            if token[0].isalpha():
                low = clean.lower(token, self.language)
                self.uses[low] += 1
                if not start:
                    if token == low:
                        self.lower[low] += 1
                    elif capitals and clean.is_capitalised(token, self.language):
                        self.capital[low] += 1
                        self.capital_sources[low].add(source)
                start = False
            elif token in SENTENCE_OPENERS:
                start = True

    def capital_share(self, word):
        """The share of the word's mid-sentence uses that are capitalised, None without
        enough of them."""
        low = clean.lower(word, self.language)
        n = self.lower[low] + self.capital[low]
        return self.capital[low] / n if n >= MIN_EVIDENCE else None

    def verdict(self, word):
        """LOWER, BOTH or CAPITAL: the forms the text writes the word in mid-sentence; None
        when it says too little."""
        share = self.capital_share(word)
        if share is None:
            return None
        low = clean.lower(word, self.language)
        if share < LOWER_SHARE:
            return LOWER
        if share >= CAPITAL_SHARE:
            return CAPITAL if len(self.capital_sources[low]) >= CAPITAL_SOURCES else BOTH
        return BOTH if min(self.lower[low], self.capital[low]) >= MIN_FORM else LOWER

    def used(self, word):
        return self.uses[clean.lower(word, self.language)] > 0


def read(path, language):
    """The evidence of a paragraphs file that text_sources.py wrote."""
    readers = {package: reader for package, reader, _ in text_sources.SOURCES[language]}
    evidence = TextEvidence(language)
    for package, paragraph, _ in text_sources.read_paragraphs(path):
        if not text_sources.held_back(paragraph):
            evidence.add(paragraph, readers.get(package) != "fortune", package)
    return evidence
