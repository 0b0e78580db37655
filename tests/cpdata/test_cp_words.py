# Tests of the Chinese databases' words from word lists: the joined weights, the readings
# guessed for words no table reads, the cut of a text into words and the text's counts
# mixed into the weights.
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "cpdata"))
import cp_words  # noqa: E402


class JoinWeights(unittest.TestCase):
    def test_lists_that_agree_lead_and_a_missing_word_takes_the_smallest_share(self):
        a = {"一起": 60, "通勤": 30, "超但": 10}
        b = {"一起": 90, "通勤": 10}
        joined = cp_words.join_weights([a, b])
        self.assertEqual(sorted(joined, key=joined.get, reverse=True), ["一起", "通勤", "超但"])
        # 超但 is missing from b: taken at b's smallest share, 10 of 100.
        expected = math.sqrt((10 / 100) * (10 / 100)) * 1e9
        self.assertAlmostEqual(joined["超但"], expected, delta=expected * 1e-9)

    def test_uncounted_words_are_left_out(self):
        self.assertNotIn("零", cp_words.join_weights([{"一": 5, "零": 0}]))


class GuessReadings(unittest.TestCase):
    def setUp(self):
        chars = {"银": ["yin"], "行": ["xing", "hang"], "业": ["ye"], "走": ["zou"],
                 "长": ["chang", "zhang"], "大": ["da"], "乐": ["le", "yue"], "器": ["qi"],
                 "音": ["yin"]}
        known = {"银行": ["yin", "hang"], "行走": ["xing", "zou"], "长大": ["zhang", "da"],
                 "音乐": ["yin", "yue"]}
        self.guesser = cp_words.ReadingGuesser(chars, known)

    def test_readings(self):
        cases = [
            ("银行", ["yin", "hang"]),  # a known phrase reads as it is known
            ("银行业", ["yin", "hang", "ye"]),  # a known phrase inside the word
            ("行业", ["hang", "ye"]),  # 行 beside 业: no phrase says; the known phrases
            # give 行 hang once and xing once, and hang sorts first
            ("长大", ["zhang", "da"]),
            ("乐器", ["yue", "qi"]),  # 乐 as the known phrases read it
            ("大长", ["da", "zhang"]),  # no phrase has 长 after 大: as the phrases read it
        ]
        for word, expected in cases:
            self.assertEqual(self.guesser.reading(word), expected, word)

    def test_a_character_without_reading_reads_nothing(self):
        self.assertIsNone(self.guesser.reading("银龙"))


class CutAndCount(unittest.TestCase):
    weights = {"下": 50, "班": 20, "下班": 30, "下半": 25, "半": 40, "后": 60, "班后": 1}

    def test_the_likeliest_cut(self):
        cut = cp_words.word_cutter(self.weights, 6)
        self.assertEqual(cut("下班后"), ["下班", "后"])
        self.assertEqual(cut("下半"), ["下半"])

    def test_runs_break_at_characters_the_database_lacks(self):
        runs = list(cp_words.within(["下班x后", "半"], set("下班后半")))
        self.assertEqual(runs, ["下班", "后", "半"])
        counts = cp_words.text_counts(["下班了后"], self.weights, set("下班后"), 6)
        self.assertEqual(counts, {"下班": 1, "后": 1})

    def test_the_text_moves_the_weights_by_its_share(self):
        mixed = cp_words.with_text({"a": 90, "b": 10}, {"b": 3})
        share = cp_words.TEXT_SHARE
        self.assertAlmostEqual(mixed["a"], (1 - share) * 90)
        self.assertAlmostEqual(mixed["b"], (1 - share) * 10 + share * 100)
        self.assertAlmostEqual(sum(mixed.values()), 100)


if __name__ == "__main__":
    unittest.main()
