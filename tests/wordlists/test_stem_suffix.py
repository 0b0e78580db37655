# Tests of the stem and suffix lists made from the forms beyond a word list, and of the
# measure of the running-text words a database lacks with and without them.

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "wordlists"))

import stem_suffix  # noqa: E402
import text_coverage  # noqa: E402
import text_ngrams  # noqa: E402


class SplitTest(unittest.TestCase):
    def test_the_shortest_stem_of_the_list_and_its_ending(self):
        stems = {"talo", "talossa", "Helsinki", "ka"}
        forms = ["talossakin", "talolla", "talo", "Helsingissä", "Helsinkiin", "kana", "xyzzy"]
        self.assertEqual(stem_suffix.split_forms(forms, stems, "fi"),
                         {("talo", "ssakin"), ("talo", "lla"), ("Helsinki", "in")})
        # An ending of at most 12 letters: the stem grows to leave no longer one.
        self.assertEqual(stem_suffix.split_forms(["talo" + "a" * 13], stems, "fi"), set())
        self.assertEqual(stem_suffix.split_forms(["talossa" + "a" * 12], stems, "fi"),
                         {("talossa", "a" * 12)})

    def test_endings_of_too_few_forms_are_left_out(self):
        pairs = {("talo", "lla"), ("auto", "lla"), ("kissa", "lla"), ("talo", "ssa"),
                 ("auto", "ssa"), ("kissa", "t")}
        suffixes, stems = stem_suffix.lists(pairs, max_suffixes=10, min_forms=2)
        self.assertEqual(suffixes, [("lla", 3), ("ssa", 2)])
        self.assertEqual(stems, {"talo": ["lla", "ssa"], "auto": ["lla", "ssa"],
                                 "kissa": ["lla"]})
        suffixes, _ = stem_suffix.lists(pairs, max_suffixes=1, min_forms=1)
        self.assertEqual(suffixes, [("lla", 3)])


class CoverageTest(unittest.TestCase):
    def test_a_joined_word_needs_a_shared_class(self):
        vocabulary = text_ngrams.Vocabulary(["talo", "auto", "Talo"], "fi")
        joins = text_coverage.Joins(vocabulary, ["lla\t3\tlla\n", "ssa\t2\tssa\n"],
                                    ["talo\t* lla ssa\n", "auto\t* lla\n"])
        cases = [("talo", "talo"), ("Talolla", "Talolla"), ("autolla", "autolla"),
                 ("autossa", None), ("kissalla", None), ("lla", None)]
        for word, found in cases:
            with self.subTest(word=word):
                self.assertEqual(joins.find(word), found)
        plain = text_coverage.Joins(vocabulary, [], [])
        self.assertIsNone(plain.find("talolla"))

    def test_a_tenth_of_the_paragraphs_by_a_fixed_hash(self):
        chosen = [text_coverage.measured("paragraph %d" % i) for i in range(1000)]
        self.assertEqual(chosen, [text_coverage.measured("paragraph %d" % i) for i in range(1000)])
        self.assertTrue(50 < sum(chosen) < 150)


if __name__ == "__main__":
    unittest.main()
