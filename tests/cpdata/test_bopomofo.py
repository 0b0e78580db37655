# Tests of the pinyin-to-bopomofo correspondence and the tone-mark reading used for the
# Chinese databases' readings.
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "cpdata"))
import bopomofo  # noqa: E402


class ToBopomofo(unittest.TestCase):
    def test_initials_finals_and_their_spelling_rules(self):
        cases = {
            "zhong": "ㄓㄨㄥ", "guo": "ㄍㄨㄛ", "zhi": "ㄓ", "si": "ㄙ", "ri": "ㄖ",
            "ju": "ㄐㄩ", "xue": "ㄒㄩㄝ", "quan": "ㄑㄩㄢ", "jun": "ㄐㄩㄣ", "xiong": "ㄒㄩㄥ",
            "lv": "ㄌㄩ", "lve": "ㄌㄩㄝ", "lue": "ㄌㄩㄝ", "nv": "ㄋㄩ", "lu": "ㄌㄨ",
            "liu": "ㄌㄧㄡ", "gui": "ㄍㄨㄟ", "dun": "ㄉㄨㄣ", "ni": "ㄋㄧ", "xian": "ㄒㄧㄢ",
            "yi": "ㄧ", "yu": "ㄩ", "yuan": "ㄩㄢ", "yong": "ㄩㄥ", "wu": "ㄨ", "wei": "ㄨㄟ",
            "er": "ㄦ", "ang": "ㄤ", "a": "ㄚ", "shuang": "ㄕㄨㄤ", "feng": "ㄈㄥ", "bo": "ㄅㄛ",
        }
        for pinyin, expected in cases.items():
            self.assertEqual(bopomofo.to_bopomofo(pinyin), expected, pinyin)

    def test_no_spelling_for_what_is_no_syllable(self):
        for bad in ("zhx", "q", "abc"):
            self.assertIsNone(bopomofo.to_bopomofo(bad), bad)


class SplitTone(unittest.TestCase):
    def test_marks_give_tones_and_umlaut_becomes_v(self):
        cases = {"zhōng": ("zhong", 1), "guó": ("guo", 2), "hǎo": ("hao", 3), "shì": ("shi", 4),
                 "de": ("de", 5), "lǜ": ("lv", 4), "nüè": ("nve", 4), "lüè": ("lve", 4)}
        for marked, expected in cases.items():
            self.assertEqual(bopomofo.split_tone(marked), expected, marked)

    def test_other_text_is_refused(self):
        for bad in ("", "12", "zhōng1"):
            self.assertIsNone(bopomofo.split_tone(bad), bad)


if __name__ == "__main__":
    unittest.main()
