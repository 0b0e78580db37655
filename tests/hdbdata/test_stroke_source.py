# Tests of the stroke source: the input modes' character sets with their categories and
# prior classes, OpenCC's tables and the Hong Kong maps, the glyph file and the output lines.

import bz2
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "hdbdata"))

import stroke_source  # noqa: E402

UNIHAN = {
    "kGB0": {"一": "5027", "乂": "5640", "丁": "2201"},
    "kHKGlyph": {"國": "0001"},
    "kBigFive": {"國": "B0EA", "丟": "A5E1", "乂": "C94B"},
    "kHKSCS": {"㐵": "8DFE", "𠀋": "9EAA"},
}
PRIORS = {"一": 15, "丁": 14, "國": 15, "丟": 13}


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


class CharacterSets(unittest.TestCase):
    def test_simplified_levels_and_priors(self):
        chars = dict((c, (cat, prior)) for c, cat, prior in stroke_source.simplified_characters(UNIHAN, PRIORS))
        self.assertEqual(chars["一"], (6001, 15))  # level 1
        self.assertEqual(chars["丁"], (6001, 14))
        self.assertEqual(chars["乂"], (6003, stroke_source.LEAST_PRIOR))  # level 2, without a weight

    def test_traditional_sets_and_priors(self):
        chars = dict((c, (cat, prior)) for c, cat, prior in stroke_source.traditional_characters(UNIHAN, PRIORS))
        self.assertEqual(chars["國"], (6004, 15))  # the Hong Kong set
        self.assertEqual(chars["丟"], (6005, 13))  # the rest of Big5
        self.assertEqual(chars["乂"], (6005, stroke_source.LEAST_PRIOR))
        self.assertEqual(chars["㐵"], (6022, stroke_source.LEAST_PRIOR))  # HKSCS alone
        self.assertNotIn("𠀋", chars)              # beyond 16 bits


class Priors(unittest.TestCase):
    def test_weights_are_each_characters_heaviest_reading(self):
        with tempfile.TemporaryDirectory() as folder:
            path = write(folder, "225.readings",
                         "一\tyi\t-\t1/124\t196\n丁\tding\t-\t1\t137\n丁\tzheng\t-\t1\t23\n"
                         "# not a reading\n一二\tyi er\t-\t1\t9\n")
            self.assertEqual(stroke_source.read_weights(path), {"一": 196, "丁": 137})

    def test_classes_fall_with_the_weight_between_the_two_ranks(self):
        full, least = stroke_source.PRIOR_FULL_RANK, stroke_source.PRIOR_LEAST_RANK
        # Weights falling by one from 10,000 by rank: rank r weighs 10,001 - r.
        weights = {chr(0x4E00 + r): 10001 - r for r in range(1, least + 500)}
        classes = stroke_source.prior_classes(weights)
        self.assertEqual(classes[chr(0x4E00 + 1)], 15)
        self.assertEqual(classes[chr(0x4E00 + full)], 15)
        self.assertEqual(classes[chr(0x4E00 + least)], stroke_source.LEAST_PRIOR)
        self.assertEqual(classes[chr(0x4E00 + least + 100)], stroke_source.LEAST_PRIOR)
        # In between, the lighter never of a more favoured class than the heavier.
        by_rank = [classes[chr(0x4E00 + r)] for r in range(1, least + 500)]
        self.assertEqual(by_rank, sorted(by_rank, reverse=True))
        self.assertTrue(all(stroke_source.LEAST_PRIOR <= c <= 15 for c in by_rank))
        # Fewer characters than the first rank: all are among the most frequent.
        few = stroke_source.prior_classes({"一": 5, "丁": 3, "七": 1})
        self.assertEqual(set(few.values()), {15})
        self.assertEqual(stroke_source.prior_classes({}), {})

    def test_glyph_categories(self):
        self.assertEqual([stroke_source.glyph_category(c) for c in "7aZ?。"],
                         [1101, 1000, 1001, 1250, 6000])


class Maps(unittest.TestCase):
    def test_first_targets_of_single_characters(self):
        with tempfile.TemporaryDirectory() as folder:
            path = write(folder, "t.txt", "鑒\t鉴\n乾\t干 乾\n乾坤\t乾坤\n𠁞\t𠀾\n著\t著\n")
            self.assertEqual(stroke_source.read_opencc(path), [("鑒", "鉴"), ("乾", "干")])

    def test_hong_kong_forms_on_the_traditional_side(self):
        with tempfile.TemporaryDirectory() as folder:
            write(folder, "TSCharacters.txt", "說\t说\n戶\t户\n")
            write(folder, "STCharacters.txt", "说\t說\n户\t戶\n")
            write(folder, "HKVariants.txt", "戶\t户\n")
            standard = stroke_source.maps(folder, False)
            self.assertIn(("s2t", "户", "戶"), standard)
            hong_kong = stroke_source.maps(folder, True)
            self.assertIn(("s2t", "说", "說"), hong_kong)
            # 户 is also the Hong Kong form: no pair maps it to itself.
            self.assertNotIn(("s2t", "户", "戶"), hong_kong)
            self.assertFalse(any(d == "s2t" and a == b for d, a, b in hong_kong))


class Glyphs(unittest.TestCase):
    def test_reads_writings_and_refuses_bad_lines(self):
        with tempfile.TemporaryDirectory() as folder:
            path = write(folder, "g.txt", "# comment\n\na 1 - 1,2 3,4 / 5,6\n. 0 small 7,8\n")
            self.assertEqual(stroke_source.read_glyphs(path),
                             [("a", 1, False, [[(1, 2), (3, 4)], [(5, 6)]]), (".", 0, True, [[(7, 8)]])])
            for bad in ("ab 0 - 1,2\n", "a 0 big 1,2\n", "a 0 - 1,2 / /\n"):
                write(folder, "g.txt", bad)
                with self.assertRaises(ValueError):
                    stroke_source.read_glyphs(path)

    def test_hanzi_medians_turn_downwards(self):
        with tempfile.TemporaryDirectory() as folder:
            write(folder, "一.json", json.dumps({"medians": [[[100, 900], [900, -124]]]}))
            self.assertEqual(stroke_source.hanzi_strokes(folder, "一"), [[(100, 0), (900, 1024)]])
            self.assertIsNone(stroke_source.hanzi_strokes(folder, "二"))


class Unihan(unittest.TestCase):
    def test_reads_the_fields_and_the_version(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in stroke_source.UNIHAN_FILES:
                with bz2.open(os.path.join(folder, "Unihan_%s.txt.bz2" % name), "wt", encoding="utf-8") as f:
                    f.write("# Unicode version: 15.0.0\n#\n")
                    if name == "OtherMappings":
                        f.write("U+4E00\tkGB0\t5027\nU+4E00\tkJis0\t1676\n")
            fields, version = stroke_source.read_unihan(folder)
            self.assertEqual(version, "15.0.0")
            self.assertEqual(fields["kGB0"], {"一": "5027"})
            self.assertNotIn("kJis0", fields)


if __name__ == "__main__":
    unittest.main()
