# Tests of the word list extraction: ARPA unigrams, word list encodings, cspell tries, the
# database's limits and the assembly of one language's list.

import gzip
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "wordlists"))

import arpa  # noqa: E402
import build_list  # noqa: E402
import clean  # noqa: E402
import cspell_trie  # noqa: E402
import english  # noqa: E402
import plain_list  # noqa: E402

ARPA_SNIPPET = """
\\data\\
ngram 1=6
ngram 2=1

\\1-grams:
1 <unk>
1 <s>
1 </s>
1 <num>
83800 the
46507 of

\\2-grams:
2605 the of

\\end\\
"""


class ArpaTest(unittest.TestCase):
    def test_unigrams_without_tokens_or_bigrams(self):
        self.assertEqual(dict(arpa.read_unigrams(ARPA_SNIPPET.splitlines())),
                         {"the": 83800, "of": 46507})

    def test_log_probabilities_are_refused(self):
        lines = ["\\1-grams:", "-1.234 the -0.5"]
        with self.assertRaises(ValueError):
            list(arpa.read_unigrams(lines))


class PlainListTest(unittest.TestCase):
    def test_encodings(self):
        # Debian's swedish list is ISO-8859-1; most others are UTF-8.
        for data in ("blåbär\nöl\n".encode("iso-8859-1"), "blåbär\nöl\n".encode("utf-8")):
            with tempfile.NamedTemporaryFile(delete=False) as f:
                f.write(data)
            try:
                self.assertEqual(plain_list.read_lines(f.name), ["blåbär", "öl"])
            finally:
                os.unlink(f.name)

    def test_hunspell_stems(self):
        lines = ["3", "дом/ABC", "и", "a\\/b/X po:noun"]
        self.assertEqual(plain_list.hunspell_stems(lines), ["дом", "и", "a/b"])


class CspellTrieTest(unittest.TestCase):
    HEADER = "#!/usr/bin/env cspell-trie reader\nTrieXv3\nbase=10\n# Data:\n__DATA__\n"

    def test_words_links_and_markers(self):
        # "walk" reaches through a link the node after "t", so it shares "alk", "alked",
        # "alks"; "~talk" is a folded spelling that is left out; "\-" is an escaped hyphen.
        data = "talked$<s$$4w#1;<~talk$5\nx\\-y$2"
        words = cspell_trie.parse(self.HEADER + data)
        self.assertEqual(sorted(words),
                         ["talk", "talked", "talks", "walk", "walked", "walks", "x-y"])

    def test_gzip_file_and_bad_header(self):
        with tempfile.NamedTemporaryFile(suffix=".trie.gz", delete=False) as f:
            f.write(gzip.compress((self.HEADER + "ab$2\n").encode("utf-8")))
        try:
            self.assertEqual(cspell_trie.read_file(f.name), ["ab"])
        finally:
            os.unlink(f.name)
        with self.assertRaises(ValueError):
            cspell_trie.parse("TrieXv1\nbase=10\n*\n")


class CleanTest(unittest.TestCase):
    def test_problems(self):
        latin, tr, ru = clean.alphabet("de"), clean.alphabet("tr"), clean.alphabet("ru")
        cases = [
            ("Straße", latin, None),
            ("don't", latin, None),
            ("x" * 32, latin, None),
            ("x" * 33, latin, clean.TOO_LONG),
            ("Donaudampfschifffahrtsgesellschaftskapitän", latin, clean.TOO_LONG),
            ("a1", latin, clean.NOT_A_LETTER),
            ("New York", latin, clean.NOT_A_LETTER),
            ("-ab", latin, clean.NOT_A_LETTER),
            ("ab-", latin, clean.NOT_A_LETTER),
            ("a--b", latin, clean.NOT_A_LETTER),
            ("<s>", latin, clean.NOT_A_LETTER),
            ("Москва", latin, clean.FOREIGN),
            ("Šibenik", latin, clean.FOREIGN),
            ("ışık", tr, None),
            ("İstanbul", tr, None),
            ("ёлка", ru, None),
            ("Київ", ru, clean.FOREIGN),
            ("ok", ru, clean.FOREIGN),
        ]
        for word, letters, why in cases:
            self.assertEqual(clean.problem(word, letters), why, word)

    def test_normalise(self):
        self.assertEqual(clean.normalise("don\u2019t"), "don't")
        self.assertEqual(clean.normalise("e\u0301te\u0301"), "\u00e9t\u00e9")

    def test_turkish_lower_case(self):
        self.assertEqual(clean.lower("IŞIK", "tr"), "ışık")
        self.assertEqual(clean.lower("İzmir", "tr"), "izmir")

    def test_fold_case(self):
        # Written counts decide where they know the word, the word list elsewhere.
        written = {"die": 1000, "Die": 20, "Zeit": 900, "zeit": 3, "Sie": 10, "sie": 500}
        spoken = {"Ich": 90, "ich": 80, "Das": 70, "das": 60, "Zeit": 5, "zeit": 1,
                  "Sie": 50, "sie": 40, "Paris": 9, "paris": 1, "Die": 30}
        vocab = {"ich", "das", "zeit", "sie", "Sie"}
        self.assertEqual(clean.fold_case(written, "de", written, vocab),
                         {"die": 1020, "Zeit": 900, "zeit": 3, "sie": 510})
        self.assertEqual(clean.fold_case(spoken, "de", written, vocab),
                         {"ich": 170, "das": 130, "Zeit": 5, "zeit": 1, "sie": 90,
                          "Paris": 9, "paris": 1, "die": 30})

    def test_character_limit_drops_the_rarest(self):
        words = {"ab": 100, "ba": 50, "ac": 10, "d": 1}
        kept, dropped = clean.limit_characters(words, max_chars=3)
        self.assertEqual(kept, {"ab", "ba", "ac"})
        self.assertEqual(dropped, {"d"})
        kept, dropped = clean.limit_characters(words, max_chars=4)
        self.assertEqual(dropped, set())

    def test_character_table_limit(self):
        # The terminator and the three stream markers take four of the 136 entries, so
        # words may use 132 characters: the 133rd, least used, goes with its word.
        words = {chr(0x400 + i) * 2: 1000 - i for i in range(133)}
        kept, dropped = clean.limit_characters(words)
        self.assertEqual(dropped, {chr(0x400 + 132) * 2})
        self.assertEqual(len(kept), 132)


class EnglishTest(unittest.TestCase):
    def test_contractions_rebuilt(self):
        counts = {"don": 90, "t": 100, "can": 30, "won": 20, "I": 50, "m": 40, "it": 10,
                  "that": 10, "s": 40}
        vocab = {"don't", "can't", "won't", "I'm", "it's", "that's"}
        out = english.repair_contractions(counts, vocab)
        self.assertEqual(out["don't"], 90)
        self.assertEqual(out["can't"] + out["won't"], 10)
        self.assertEqual(out["I'm"], 40)
        self.assertEqual(out["it's"] + out["that's"], 20)
        for fragment in ("don", "t", "m", "s"):
            self.assertNotIn(fragment, out)


class AssembleTest(unittest.TestCase):
    def test_list_order_limits_and_figures(self):
        written = {"och": 5000, "att": 3000, "underarter": 4000, "blåbär": 10,
                   "x" * 40: 100, "a1": 5}
        ranks = {"och": 1, "att": 2, "i": 3, "okay": 4}
        vocab = ["och", "att", "i", "blåbär", "blåbären", "zebra", "Zebra"]
        rows, stats = build_list.assemble("sv", [written], ranks, vocab, max_words=8)
        words = [w for w, _ in rows]
        counts = dict(rows)
        # Counted words first, in frequency order; "underarter" is written-only, so it falls
        # behind words that both corpora know; the one-letter "i", missing from the written
        # counts, is counted from the spoken ones; "okay" is not in the vocabulary.
        self.assertEqual(words[:2], ["och", "att"])
        self.assertLess(words.index("att"), words.index("underarter"))
        self.assertGreater(counts["i"], 1)
        self.assertNotIn("okay", words)
        # Listed-only words: the one extending a counted stem first, lower case first.
        self.assertEqual(words[-3:], ["blåbären", "zebra", "Zebra"])
        self.assertTrue(all(counts[w] == 1 for w in words[-3:]))
        self.assertTrue(all(c > 1 for w, c in rows[:-3]))
        self.assertEqual(stats["dropped"], {clean.NOT_A_LETTER: 1, clean.TOO_LONG: 1})
        self.assertEqual(stats["words"], 8)
        self.assertEqual(stats["top20"], words)

    def test_size_cap_and_lone_letters(self):
        vocab = ["ab", "ba", "abcd", "çe", "x"]
        rows, stats = build_list.assemble("fi", [], {"ab": 1, "ba": 2}, vocab, max_words=3)
        self.assertEqual([w for w, _ in rows], ["ab", "ba", "çe"])
        self.assertEqual(stats["beyond_size_limit"], 1)
        self.assertEqual(stats["characters"], 4)
        self.assertEqual(stats["dropped"], {clean.FRAGMENT: 1})


class ReportTest(unittest.TestCase):
    def test_table_and_details(self):
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                        "..", "..", "tools"))
        import ldb_report
        stats = {"code": "sv", "id": 29, "words": 3, "counted": 2, "listed": 1,
                 "characters": 5, "character_list": "abcöä",
                 "dropped": {clean.TOO_LONG: 2, clean.FOREIGN: 1},
                 "beyond_size_limit": 7, "top20": ["och", "att", "blåbär"]}
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "sv.stats.json"), "w", encoding="utf-8") as f:
                json.dump(stats, f)
            with open(os.path.join(folder, "sv.ldb"), "wb") as f:
                f.write(bytes(1000))
            rows = ldb_report.load(folder)
        lines = ldb_report.table(rows) + ldb_report.details(rows)
        cells = [c.strip() for c in lines[2].strip("|").split("|")]
        self.assertEqual(cells, ["sv", "29", "3", "2", "1", "5", "1000", "3", "7"])
        self.assertIn("top 20: och att blåbär", "\n".join(lines))
        self.assertIn(clean.TOO_LONG + " 2", "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
