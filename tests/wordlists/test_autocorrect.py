# Tests of the auto-substitution lists: LibreOffice's autocorrect file read from its zip,
# the pairs kept and dropped against a word list, contractions and elisions typed without
# their apostrophe.

import os
import sys
import tempfile
import unittest
import zipfile
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "wordlists"))

import autocorrect  # noqa: E402

DOCUMENT_LIST = (
    '<block-list:block-list xmlns:block-list="http://openoffice.org/2001/block-list">'
    '<block-list:block block-list:abbreviated-name="abotu" block-list:name="about"/>'
    '<block-list:block block-list:abbreviated-name=".*..." block-list:name="&#x2026;"/>'
    '<block-list:block block-list:abbreviated-name="dont" block-list:name="don&#x2019;t"/>'
    '</block-list:block-list>')


def rows(*words):
    return [(word, 100) for word in words]


class ReadTest(unittest.TestCase):
    def test_pairs_of_the_document_list(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "acor_en-US.dat")
            with zipfile.ZipFile(path, "w") as archive:
                archive.writestr("mimetype", "application/x-zip")
                archive.writestr("DocumentList.xml", DOCUMENT_LIST)
            self.assertEqual(autocorrect.read_autocorrect(path),
                             [("abotu", "about"), (".*...", "\u2026"), ("dont", "don\u2019t")])


class SelectTest(unittest.TestCase):
    WORDS = rows("about", "and", "according", "to", "achieve", "don't", "I'm", "its",
                 "it's", "were", "we're", "Youre", "you're", "separate", "ODF")

    def select(self, pairs, words=None, language="en", bigrams=None):
        return autocorrect.select(language, {"acor": pairs}, words or self.WORDS, bigrams)

    def test_kept_and_dropped_by_reason(self):
        cases = [
            # shortcut, expansion, reason dropped (None: kept)
            ("abotu", "about", None),
            ("accordingto", "according to", None),
            ("acheive", "achieve", None),
            ("youre", "you\u2019re", None),  # a capitalised "Youre" is no reason to drop it
            (".*...", "\u2026", autocorrect.PATTERN),
            (":smile:", "\u263a", autocorrect.SYMBOL),
            ("1/2", "\u00bd", autocorrect.SYMBOL),
            ("i.e", "that is", autocorrect.SYMBOL),
            ("separate", "separate", autocorrect.IS_WORD),
            ("About", "about", autocorrect.IS_WORD),
            ("acheivement", "achievement", autocorrect.UNKNOWN),
            ("aboutit", "about it", autocorrect.UNKNOWN),
            ("a" * 65, "about", autocorrect.TOO_LONG),
        ]
        for shortcut, expansion, reason in cases:
            with self.subTest(shortcut=shortcut):
                kept, stats = self.select([(shortcut, expansion)], bigrams={})
                dropped = stats["sources"]["acor"]["dropped"]
                if reason is None:
                    self.assertIn((shortcut, expansion.replace("\u2019", "'")), kept)
                    self.assertEqual(dropped, {})
                else:
                    self.assertEqual(dropped, {reason: 1})
                    self.assertNotIn(shortcut, [pair[0] for pair in kept])

    def test_one_shortcut_one_expansion(self):
        kept, stats = self.select([("Adn", "And"), ("adn", "and"), ("teh", "to"),
                                   ("Teh", "about")])
        self.assertIn(("adn", "and"), kept)  # the lower-case shortcut serves both cases
        self.assertNotIn("teh", [pair[0] for pair in kept])
        self.assertEqual(stats["sources"]["acor"]["dropped"],
                         {autocorrect.SAME: 1, autocorrect.CLASH: 2})
        self.assertEqual(stats["sources"]["acor"]["kept"], 1)

    def test_the_pairs_kept_within_the_limit(self):
        words = [("the", 900), ("about", 500), ("according", 50), ("to", 800),
                 ("occurred", 20), ("j'", 400), ("ai", 30), ("without", 10)]
        pairs = [("teh", "the"),  # two letters swapped: the correction mends it
                 ("abotu", "about"),
                 ("accordingto", "according to"),  # the missing-space split
                 ("withou", "without"),  # the completion
                 ("occured", "occurred"),
                 ("jai", "j'ai")]
        kept, stats = autocorrect.select("en", {"acor": pairs}, words, {}, max_pairs=3)
        # Those nothing else mends first, the more frequent (an elision counts as its rarer
        # part) before the other; then the most frequent of the rest.
        self.assertEqual(kept, [("jai", "j'ai"), ("occured", "occurred"), ("teh", "the")])
        self.assertEqual(stats["sources"]["acor"]["dropped"], {autocorrect.RARE: 3})
        kept, _ = autocorrect.select("en", {"acor": pairs}, words, {}, max_pairs=1)
        self.assertEqual(kept, [("jai", "j'ai")])

    def test_contractions_without_the_apostrophe(self):
        kept, stats = self.select([])
        self.assertIn(("dont", "don't"), kept)
        self.assertIn(("im", "I'm"), kept)
        self.assertIn(("youre", "you're"), kept)
        # "its" and "were" are words of their own.
        self.assertNotIn("its", [pair[0] for pair in kept])
        self.assertNotIn("were", [pair[0] for pair in kept])
        self.assertEqual(stats["sources"]["contractions"]["kept"], 3)

    def test_contraction_from_the_autocorrect_list_counts_once(self):
        kept, stats = self.select([("dont", "don\u2019t")])
        self.assertEqual([pair for pair in kept if pair[0] == "dont"], [("dont", "don't")])
        self.assertEqual(stats["sources"]["acor"]["kept"], 1)
        self.assertEqual(stats["sources"]["contractions"]["dropped"], {autocorrect.SAME: 1})

    def test_elisions_only_where_frequent_and_unambiguous(self):
        words = rows("j'", "l'", "c'", "ai", "est", "homme", "lest", "a")
        frequent = autocorrect.MIN_ELISION_COUNT
        bigrams = {("j'", "ai"): frequent,
                   ("c'", "est"): frequent,
                   ("l'", "homme"): frequent - 1,  # too rare
                   ("l'", "est"): frequent,  # "lest" is a word
                   ("j'", "a"): frequent,  # "ja" ...
                   ("j'", "A"): frequent}  # ... read alike in either case: one reading
        kept, _ = self.select([], words=words, language="fr", bigrams=bigrams)
        self.assertEqual(sorted(kept), [("cest", "c'est"), ("ja", "j'a"), ("jai", "j'ai")])

    def test_elisions_of_two_readings_are_left_out(self):
        words = rows("qu'", "q'", "d'", "il", "uil")
        bigrams = {("qu'", "il"): 100, ("q'", "uil"): 100, ("d'", "uil"): 100}
        # "qu'" + "il" and "q'" + "uil" are both typed "quil".
        with mock.patch.dict(autocorrect.ELISIONS, {"fr": {"qu'", "q'", "d'"}}):
            kept, _ = self.select([], words=words, language="fr", bigrams=bigrams)
        self.assertEqual(kept, [("duil", "d'uil")])

    def test_own_spellings_first_and_within_the_limit(self):
        words = [("c\u0153ur", 900), ("coeur", 300), ("about", 500), ("the", 800)]
        pairs = [("coeur", "c\u0153ur"),  # the same shortcut: the list's own pair wins
                 ("Coeur", "coeurs"),
                 ("abotu", "about"),
                 ("teh", "the")]
        kept, stats = autocorrect.select("fr", {"acor": pairs}, words, {}, max_pairs=2,
                                         own=[("coeur", "c\u0153ur")])
        # "coeur" is a word of the list and is kept all the same; it takes one of the two
        # places, so only the most frequent other pair stays.
        self.assertEqual(kept, [("coeur", "c\u0153ur"), ("teh", "the")])
        self.assertEqual(stats["pairs"], 2)
        self.assertEqual(stats["sources"][autocorrect.OWN_SPELLINGS]["kept"], 1)
        self.assertEqual(stats["sources"]["acor"]["dropped"],
                         {autocorrect.SAME: 2, autocorrect.RARE: 1})


if __name__ == "__main__":
    unittest.main()
