# Tests of the word list extraction (ARPA unigrams, encodings, cspell tries, the database's
# limits, the joined counts, one language's list) and of the running-text readers.

import gzip
import json
import os
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "wordlists"))

import arpa  # noqa: E402
import build_list  # noqa: E402
import clean  # noqa: E402
import cspell_trie  # noqa: E402
import english  # noqa: E402
import npm_lists  # noqa: E402
import plain_list  # noqa: E402
import text_evidence  # noqa: E402
import text_ngrams  # noqa: E402
import text_sources  # noqa: E402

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
        # Written counts decide where they know the word, the word list elsewhere. A German
        # capital keeps its entry when it is the commoner form ("Zeit").
        written = {"die": 1000, "Die": 20, "Zeit": 900, "zeit": 3, "Sie": 10, "sie": 500}
        spoken = {"Ich": 90, "ich": 80, "Das": 70, "das": 60, "Zeit": 5, "zeit": 1,
                  "Sie": 50, "sie": 40, "Paris": 9, "paris": 1, "Die": 30}
        vocab = {"ich", "das", "zeit", "sie", "Sie"}
        self.assertEqual(clean.fold_case(written, "de", written, vocab),
                         {"die": 1020, "Zeit": 900, "zeit": 3, "sie": 510})
        self.assertEqual(clean.fold_case(spoken, "de", written, vocab),
                         {"ich": 170, "das": 130, "Zeit": 5, "zeit": 1, "sie": 90,
                          "Paris": 9, "paris": 1, "die": 30})

    def test_capitalised_duplicates_outside_german(self):
        # "Hello" leads only by sentence starts (7 times "hello" in the written counts): one
        # word; "China" (100 times "china") is a name and keeps its own entry.
        written = {"Hello": 700, "hello": 100, "China": 10000, "china": 100}
        self.assertEqual(clean.fold_case(written, "en", written, set()),
                         {"hello": 800, "China": 10000, "china": 100})
        # German nouns keep their capital where it is merely the commoner form.
        self.assertEqual(clean.fold_case({"Hallo": 700, "hallo": 100}, "de",
                                         {"Hallo": 700, "hallo": 100}, set()),
                         {"Hallo": 700, "hallo": 100})

    def test_all_caps_duplicates(self):
        # "PARIS" joins the commoner of "Paris" and "paris"; "ÉTÉ" the word list's "été";
        # "NATO" has no other spelling and stays; "I" is one letter, not all caps.
        counts = {"PARIS": 30, "Paris": 500, "paris": 2, "ÉTÉ": 4, "NATO": 40, "I": 9}
        self.assertEqual(clean.fold_case(counts, "fr", counts, {"été"}),
                         {"Paris": 530, "paris": 2, "été": 4, "NATO": 40, "I": 9})
        self.assertEqual(clean.fold_case({"IŞIK": 5}, "tr", {}, {"ışık"}), {"ışık": 5})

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

    def test_contractions_spelt_without_the_apostrophe_join_them(self):
        counts = {"you're": 100, "Youre": 9, "dont": 5, "don't": 50, "were": 70, "cant": 4,
                  "Im": 3}
        vocab = {"you're", "don't", "were", "we're", "can't", "cant", "I'm"}
        out = english.repair_contractions(counts, vocab)
        # "were" and "cant" are words of the list; the others are the contractions.
        self.assertEqual(out, {"you're": 109, "don't": 55, "were": 70, "cant": 4, "I'm": 3})


    def test_abbreviations_take_their_capitals(self):
        counts = {"Tv": 50, "TV": 5, "Cd": 7, "Fbi": 3, "Tom": 4, "Usa": 2}
        vocab = {"TV", "Cd", "CD", "FBI", "Tom", "USA", "usa"}
        # "Cd" and "Tom" are spellings of their own; "usa" is a word the list knows.
        self.assertEqual(english.restore_abbreviations(counts, vocab),
                         {"TV": 55, "Cd": 7, "FBI": 3, "Tom": 4, "Usa": 2})


class CombineTest(unittest.TestCase):
    def test_one_scale_for_spoken_only_words(self):
        # The shared words are twice as frequent in the spoken list (per billion) as in the
        # written one: the spoken-only one-letter word and contraction are brought onto the
        # written scale before they are joined, so "y", as often spoken as "and", lands on
        # it, and "what's", less often spoken than "would", stays below it.
        written = {"and": 400, "would": 300, "of": 300, "other": 3000}
        spoken = {"and": 800, "would": 800, "of": 600, "y": 800, "what's": 700}
        vocab = {"and", "would", "of", "other", "what's"}
        out = build_list.combine(written, spoken, vocab)
        self.assertLessEqual(abs(out["y"] - out["and"]), 1)
        self.assertLess(out["what's"], out["would"])
        scale = build_list.written_scale(build_list.per_billion(written),
                                         build_list.per_billion(spoken))
        self.assertAlmostEqual(scale, (400 / 4000) / (800 / 3700))

    def test_words_of_one_source_need_the_word_list(self):
        # "the" is in the written counts only and not in the list; "Warszawa" is in the
        # written counts only but listed (in lower case), "Kraków" a name; "okej" is in
        # both, so it stays unlisted; "xyz" is spoken only. A list of base forms vouches
        # for nothing, so there every counted word stays.
        written = {"w": 100, "the": 50, "Warszawa": 5, "Kraków": 5, "okej": 4}
        spoken = {"w": 100, "okej": 30, "xyz": 20}
        drops = build_list.Drops()
        out = build_list.combine(written, spoken, {"w", "warszawa"}, drops)
        self.assertEqual(sorted(out), ["Kraków", "Warszawa", "okej", "w"])
        self.assertEqual(drops.counts(), {build_list.ONE_SOURCE: 2})
        self.assertEqual(len(build_list.combine(written, spoken, None)), 6)
        # A capitalised piece with an apostrophe ("Ma'am") is no name.
        out = build_list.combine(written, {**spoken, "Jack": 9, "Ma'am": 9}, {"w"})
        self.assertIn("Jack", out)
        self.assertNotIn("Ma'am", out)

    def test_lower_case_ranks_take_the_capital_of_names_only(self):
        # "españa" joins the written counts' spelling of a name; "hola", which writing
        # capitalises only in titles (a hundredth of its spoken frequency), and "çek", which
        # the written counts also write in lower case (a tenth of the time), stay; "casa"
        # stays; "дай"-like words that the running text writes in lower case stay whatever
        # the written counts say; "mal" beside the list's own "Mal" keeps its case.
        # "victoria" takes the list's only spelling where the list holds every form.
        ranks = {"españa": 10, "casa": 5, "hola": 50, "çek": 5, "victoria": 3, "dai": 5,
                 "mal": 8, "Mal": 4}
        written = {"España": 100, "casa": 50, "Hola": 1, "Çek": 100, "çek": 10, "Dai": 100}
        evidence = text_evidence.TextEvidence("es")
        evidence.add("Ella dice que dai, dai, dai y dai a dai.")
        cases = [(False, "Victoria"), (True, "victoria")]
        for base_forms, victoria in cases:
            out = build_list.restore_case(ranks, {"españa", "casa", "Victoria"}, "es",
                                          written, evidence, base_forms)
            self.assertEqual(out, {"España": 10, "casa": 5, "hola": 50, "çek": 5,
                                   victoria: 3, "dai": 5, "mal": 8, "Mal": 4})

    def test_spoken_register_leads_where_the_registers_disagree(self):
        # "tu" is rare in the written counts and common in the spoken ones, "notamment" the
        # other way round by the same factor: the spoken word ranks first.
        written = {"de": 1000, "notamment": 100, "tu": 1}
        spoken = {"de": 1000, "notamment": 1, "tu": 100}
        out = build_list.combine(written, spoken, set(written))
        self.assertGreater(out["tu"], out["notamment"])
        self.assertEqual(out["de"], round(build_list.per_billion(written)["de"]))

    def test_quoted_english(self):
        # "the" at a thousandth of its English frequency in both sources is English quoted
        # in Polish; "to" is as common in Polish as in English; "me" is rare in the written
        # counts but common in the spoken ones (Spanish "me"), so it stays in both; "hello"
        # is beyond the English top words.
        english = {"the": 5000, "to": 3000, "me": 3000, **{"w%d" % i: 100 for i in range(400)},
                   "hello": 10}
        written = {"to": 3000, "the": 5, "me": 5, "hello": 0.001, "nie": 4000}
        spoken = {"to": 3000, "the": 3, "me": 3000, "nie": 4000}
        drops = build_list.Drops()
        out = build_list.drop_quoted_english([written, spoken], english, drops)
        self.assertEqual([sorted(o) for o in out],
                         [["hello", "me", "nie", "to"], ["me", "nie", "to"]])
        self.assertEqual(drops.counts(), {build_list.FOREIGN_WORD: 1})

    def test_subtitle_english(self):
        # English words that only the spoken counts hold are subtitle leftovers ("okay",
        # "baby" where the written counts know only the noun "Baby"), and so are names that
        # English speech uses more often ("Jack", not "Peter"); words the written register
        # uses stay, and so do one-letter words and words beyond the English top.
        english = {"okay": 900, "baby": 800, "a": 700, "so": 600, "Hey": 500, "zebra": 1,
                   "Jack": 300, "Peter": 10, **{"w%d" % i: 100 for i in range(400)}}
        spoken = {"okay": 50, "baby": 40, "Baby": 30, "a": 20, "So": 90, "Hey": 9, "zebra": 5,
                  "Jack": 20, "Peter": 20}
        written = {"Baby": 100, "so": 100}
        drops = build_list.Drops()
        out = build_list.drop_subtitle_english(
            spoken, english, lambda w: w in written or w.lower() in written, drops)
        self.assertEqual(sorted(out), ["Baby", "Peter", "So", "a", "zebra"])
        self.assertEqual(drops.counts(), {build_list.FOREIGN_WORD: 4})


class CaseTest(unittest.TestCase):
    # Running text: "Sie" and "Mal" used mid-sentence in both cases, "Ich" and "Los" only at
    # sentence starts (also after a colon, a quote or "¡"), "Zeit" always a noun; an English
    # paragraph and the capitals of a fortune cookie are no evidence.
    TEXT = ["Ich weiß, was Sie sagen, und sie sagt es mal wieder. Ich sage: Los, komm los!",
            "Dann können Sie es noch mal sagen, wenn sie es zum ersten Mal hört.",
            "Ich glaube, Sie haben die Zeit, aber sie hat keine Zeit mal zu gehen, los.",
            "Ich denke, das Mal ist da. \"Los, geh los\", sagt sie, und Sie gehen los.",
            "Ich komme jedes Mal, wenn Sie rufen, oder sie.",
            "Er ruft \"Los, geh\" und dann — Los geht es, denn sie sagt: Los.",
            "Bitte geben Sie, wenn Sie mögen, was Sie haben.",
            "Ich: Zeit ist Geld, sagen Sie und sie. ¡Los! Geht los, los.",
            "The Ich and the Sie and the Mal of the Los is not the Zeit."]

    def evidence(self, sources=("help", "manual")):
        evidence = text_evidence.TextEvidence("de")
        for i, paragraph in enumerate(self.TEXT):
            evidence.add(paragraph, source=sources[i % len(sources)])
        evidence.add("Wir gehen Los, Los und Los und Ich komme mal mit, so Ich Mal Los.",
                     capitals=False)
        return evidence

    def test_verdicts(self):
        evidence = self.evidence()
        cases = [("Sie", clean.CASE_CAPITAL), ("mal", clean.CASE_BOTH),
                 ("los", clean.CASE_LOWER), ("Zeit", None), ("ich", None)]
        for word, verdict in cases:
            self.assertEqual(evidence.verdict(word), verdict, word)
        self.assertTrue(evidence.used("GEHT"))
        self.assertFalse(evidence.used("baby"))
        # A capital that one package alone writes mid-sentence may be its name or label.
        self.assertEqual(self.evidence(("help",)).verdict("Sie"), clean.CASE_BOTH)

    def test_fold_case_with_the_running_text(self):
        # "Sie", mostly capitalised mid-sentence, keeps its entry although the written
        # counts have "sie" far more often; "Ich" and "Zeit" are decided by the written
        # counts as before; "Los", which they lack, folds as the running text writes it.
        written = {"Sie": 10, "sie": 500, "Ich": 5, "ich": 50, "Zeit": 900, "zeit": 3}
        spoken = {"Sie": 90, "sie": 80, "Los": 30, "los": 20, "Ich": 50, "ich": 40}
        evidence = self.evidence()
        self.assertEqual(clean.fold_case(written, "de", written, set(), evidence),
                         {"Sie": 10, "sie": 500, "ich": 55, "Zeit": 900, "zeit": 3})
        self.assertEqual(clean.fold_case(spoken, "de", written, set(), evidence),
                         {"Sie": 90, "sie": 80, "los": 50, "ich": 90})

    def test_both_cases_split_where_the_counts_hold_one(self):
        # "Mal" alone is counted; the running text uses "mal" mid-sentence too and the word
        # list knows it: the count is shared in the text's proportion. "Zeit" has no
        # evidence and "Sie" a lower-case form the list lacks.
        evidence = self.evidence()
        share = evidence.capital_share("mal")
        out = build_list.split_cases({"Mal": 1000, "Zeit": 500, "Sie": 300}, {"mal", "zeit"},
                                     "de", evidence)
        self.assertEqual(out, {"Mal": round(1000 * share), "mal": round(1000 * (1 - share)),
                               "Zeit": 500, "Sie": 300})

    def test_text_evidence_leaves_out_the_held_back_text(self):
        paragraphs = ["Dann kommt das Mal %d, sagt sie." % i for i in range(400)]
        held = [p for p in paragraphs if text_sources.held_back(p)]
        self.assertTrue(held)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "de.paragraphs")
            with open(path, "w", encoding="utf-8") as f:
                for p in paragraphs:
                    f.write("libreoffice-help-de\t1\t%s\n" % p)
            evidence = text_evidence.read(path, "de")
        self.assertEqual(evidence.capital["mal"], len(paragraphs) - len(held))


class LigatureTest(unittest.TestCase):
    def test_the_written_ligature_takes_the_plain_spelling(self):
        # "cœur" is written so in the written counts, "coeur" in the spoken ones and the
        # word list; "coefficient" has no ligature spelling anywhere.
        written = {"cœur": 30, "Œdipe": 4, "coefficient": 5}
        spoken = {"coeur": 70, "coefficient": 1}
        vocab = {"coeur", "oedipe", "coefficient"}
        out_written, out_spoken, out_vocab = build_list.spell_ligatures(
            [written, spoken], vocab, "fr")
        self.assertEqual(out_written, written)
        self.assertEqual(out_spoken, {"cœur": 70, "coefficient": 1})
        self.assertEqual(out_vocab, vocab | {"cœur"})
        self.assertEqual(build_list.spell_ligatures([spoken], vocab, "de"), [spoken, vocab])
        self.assertEqual(
            build_list.ligature_substitutions([("cœur", 9), ("Œdipe", 3), ("coeur", 1)], "fr"),
            [("coeur", "cœur"), ("Oedipe", "Œdipe")])


class FortuneTextTest(unittest.TestCase):
    COOKIES = ("A clash of doctrine is not a disaster -- it is an\n"
               "opportunity.\n"
               "\t\t-- Messiah's Handbook : Reminders\n"
               "\t\t   for the Advanced Soul\n"
               "%\n"
               "   /\\_/\\\n"
               "  ( o.o )\n"
               "   > ^ <\n"
               "%\n"
               "\"Sir, I exist!\"\n"
               "\t\"However,\" replied the Universe.\n"
               "— Stephen Crane\n"
               "Be _\bb_\bo_\bl_\bd.\n")

    def test_entries_without_attributions_art_or_twins(self):
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "fortunes", "usr", "share", "games", "fortunes")
            os.makedirs(folder)
            with open(os.path.join(folder, "wisdom"), "w", encoding="utf-8") as f:
                f.write(self.COOKIES)
            with open(os.path.join(folder, "wisdom.dat"), "wb") as f:
                f.write(b"\0\0\0\2% not text")
            os.symlink("wisdom", os.path.join(folder, "wisdom.u8"))
            sources = {"xx": [("fortunes", "fortune", "usr/share/games/fortunes/*")]}
            with mock.patch.dict(text_sources.SOURCES, sources):
                found = list(text_sources.paragraphs("xx", root))
        self.assertEqual(found, [
            ("fortunes", "A clash of doctrine is not a disaster -- it is an opportunity.",
             True),
            ("fortunes", "\"Sir, I exist!\" \"However,\" replied the Universe. Be bold.",
             True)])


class RunningTextTest(unittest.TestCase):
    def test_manual_page_escapes(self):
        page = (".TH ARCH 1\n.SH NAME\narch [\\,OPTION\\/]\\m[blue] gibt die\n"
                "\\fBArchitektur\\fR aus.\n.SH SYNOPSIS\n.nf\narch \\-x\n.fi\n")
        self.assertEqual(text_sources._man(page), ["arch [OPTION] gibt die Architektur aus."])

    def test_paragraphs_written_once_and_read_back(self):
        sources = {"xx": [("docs", "lines", "text.txt")]}
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs"))
            with open(os.path.join(root, "docs", "text.txt"), "w", encoding="utf-8") as f:
                f.write("Erste  Zeile\twie diese.\nZweite.\nErste Zeile wie diese.\n")
            path = os.path.join(root, "xx.paragraphs")
            with mock.patch.dict(text_sources.SOURCES, sources):
                figures = text_sources.write_paragraphs("xx", root, path)
            found = list(text_sources.read_paragraphs(path))
        self.assertEqual(found, [("docs", "Erste Zeile wie diese.", True),
                                 ("docs", "Zweite.", True)])
        self.assertEqual(figures, {"paragraphs": 2, "repeated": 1})

    def test_counts_weights_and_the_held_back_text(self):
        # The held-back paragraphs are not counted and become the development text, taken
        # from each source in turn by words; a source's n-grams count its weight times
        # (weight 0: none), its words once.
        paragraphs = ["Der Hund %d läuft schnell nach Hause." % i for i in range(60)]
        held = {p for p in paragraphs if text_sources.held_back(p)}
        self.assertTrue(held and len(held) < len(paragraphs))
        words = ["Der", "Hund", "läuft", "schnell", "nach", "Hause"]
        with tempfile.TemporaryDirectory() as folder:
            lines = ["%s\t1\t%s" % (["fortunes-de", "manpages-de"][i % 2], p)
                     for i, p in enumerate(paragraphs)]
            with open(os.path.join(folder, "de.paragraphs"), "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            with open(os.path.join(folder, "de.tsv"), "w", encoding="utf-8") as f:
                f.write("".join("%s\t5\n" % w for w in words))
            out = lambda name: os.path.join(folder, name)
            weights = {"fortunes-de": 3, "manpages-de": 0}
            with mock.patch.object(text_sources, "weights", lambda language: weights):
                text_ngrams.main(["--language", "de", "--paragraphs", out("de.paragraphs"),
                                  "--words", out("de.tsv"), "--output", out("de.ngrams"),
                                  "--stats", out("de.json"), "--held-back", out("de.txt")])
            counts = {}
            with open(out("de.ngrams"), encoding="utf-8") as f:
                for line in f:
                    fields = line.rstrip("\n").split("\t")
                    counts[tuple(fields[:-1])] = int(fields[-1])
            with open(out("de.txt"), encoding="utf-8") as f:
                development = f.read()
        counted = [p for p in paragraphs if p not in held]
        fortunes = sum(1 for i, p in enumerate(paragraphs) if p in counted and i % 2 == 0)
        self.assertEqual(counts[("Hund",)], len(counted))
        self.assertEqual(counts[("Der", "Hund")], 3 * fortunes)
        self.assertEqual(counts[(".", "Der", "Hund")], 3 * fortunes)
        for p in paragraphs:
            self.assertEqual(p in development, p in held, p)

    def test_development_text_takes_every_source_alike(self):
        held = {"a": [("kurz %d." % i, 2) for i in range(50)],
                "b": [("ein langer Absatz von acht Wörtern %d." % i, 8) for i in range(50)]}
        text = text_ngrams.development_text(held, "xx", limit=80)
        short = sum(1 for line in text.splitlines() if line.startswith("kurz"))
        long = sum(1 for line in text.splitlines() if line.startswith("ein langer"))
        self.assertEqual((short, long), (20, 5))
        self.assertTrue(text.startswith("#"))


class ElisionTest(unittest.TestCase):
    def test_elided_words_are_words_and_pieces_are_not(self):
        check = build_list.Checker("fr")
        self.assertIsNone(check.problem("l'"))
        self.assertIsNone(check.problem("qu'"))
        self.assertEqual(check.problem("aujourd'"), clean.FRAGMENT)
        self.assertEqual(build_list.Checker("en").problem("goin'"), clean.FRAGMENT)
        self.assertIsNone(build_list.Checker("en").problem("don't"))

    def test_counts_split_at_the_elision(self):
        counts = {"l'entreprise": 10, "entreprise": 5, "L'année": 3, "aujourd'hui": 7,
                  "qu'": 2, "l": 4}
        out = build_list.split_elisions(counts, {"l'", "qu'"}, {"aujourd'hui"})
        self.assertEqual(out, {"l'": 14, "entreprise": 15, "L'": 3, "année": 3,
                               "aujourd'hui": 7, "qu'": 2})

    def test_french_list(self):
        # "l'" counted from the tokens that hold it (and "L'" folded into it), "aujourd'"
        # of the word list dropped as a piece.
        ranks = {"de": 1, "l'homme": 2, "L'eau": 3, "homme": 4, "aujourd'hui": 5}
        vocab = ["de", "homme", "eau", "aujourd'hui", "aujourd'"]
        rows, stats = build_list.assemble("fr", [{"de": 100, "homme": 20, "eau": 10}],
                                          ranks, vocab)
        words = [w for w, _ in rows]
        self.assertEqual(words[:2], ["de", "l'"])
        self.assertNotIn("L'", words)
        self.assertNotIn("aujourd'", words)
        self.assertIn("aujourd'hui", words)


class AssembleTest(unittest.TestCase):
    def test_list_order_limits_and_figures(self):
        written = {"och": 5000, "att": 3000, "underarter": 4000, "blåbär": 10, "zon": 1,
                   "x" * 40: 100, "a1": 5, "underart": 3}
        ranks = {"och": 1, "att": 2, "i": 3, "okay": 4}
        vocab = ["och", "att", "i", "blåbär", "blåbären", "zebra", "Zebra", "underarter",
                 "zon"]
        rows, stats = build_list.assemble("sv", [written], ranks, vocab, max_words=9)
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
        # "okay" (spoken only) and "underart" (written only) are not in the list.
        self.assertNotIn("underart", words)
        self.assertEqual(stats["dropped"], {clean.NOT_A_LETTER: 1, clean.TOO_LONG: 1,
                                            build_list.ONE_SOURCE: 2})
        self.assertEqual(stats["words"], 9)
        self.assertEqual(stats["top20"], words)

    def test_german_forms_and_subtitle_english(self):
        # The German list writes "falten" for the verb and the noun "Falten", which alone is
        # counted: both are words. "okay", which only the subtitles count, is English left in
        # them, and the list's "okay" does not bring it back.
        written = {"und": 900, "Falten": 40, "die": 800}
        ranks = {"und": 1, "die": 2, "okay": 3}
        english = {"okay": 900, **{"w%d" % i: 100 for i in range(400)}}
        rows, stats = build_list.assemble("de", [written], ranks, ["und", "die", "falten", "okay"],
                                          english=english)
        words = [w for w, _ in rows]
        self.assertIn("Falten", words)
        self.assertIn("falten", words)
        self.assertNotIn("okay", words)
        self.assertEqual(stats["dropped"], {build_list.FOREIGN_WORD: 1})

    def test_size_cap_and_lone_letters(self):
        vocab = ["ab", "ba", "abcd", "çe", "x"]
        rows, stats = build_list.assemble("fi", [], {"ab": 1, "ba": 2}, vocab, max_words=3)
        self.assertEqual([w for w, _ in rows], ["ab", "ba", "çe"])
        self.assertEqual(stats["beyond_size_limit"], 1)
        self.assertEqual(stats["characters"], 4)
        self.assertEqual(stats["dropped"], {clean.FRAGMENT: 1})

    def test_listed_only_prior(self):
        # The common-word band first ("walked"); then the inflection of a stem counted near
        # the floor ("tinier" of "tiny"); a word without a stem next; last the odd
        # inflection of a very frequent stem ("whiled").
        counted = {"while": 100000, "tiny": 40, "walk": 30, "least": 10}
        listed = ["whiled", "zygote", "tinier", "walked"]
        self.assertEqual(build_list.listed_order(listed, counted, band={"walked"}),
                         ["walked", "tinier", "zygote", "whiled"])
        # Shorter and lower-case forms first among equal guesses.
        self.assertEqual(build_list.listed_order(["Abcde", "abcdef", "abcde"], {"x": 5}),
                         ["abcde", "abcdef", "Abcde"])

    def test_rare_capital_forms(self):
        peaks = build_list.prefix_peaks(
            {"help": 600000, "never": 900000, "time": 1500000, "close": 220000,
             "Helen": 9000000}, "en")
        self.assertEqual(peaks["hel"], 600000)
        cases = [
            # word, count, language, in a word list, dropped
            ("Hel", 655, "en", False, True),      # below the floor of an unlisted short form
            ("Hel", 655, "en", True, True),       # 1/900 of "help"
            ("GI", 78, "en", True, True),         # below the floor of a listed short form
            ("Ne", 5000, "en", True, True),       # 1/180 of "never"
            ("Clos", 138, "en", True, True),      # 1/1600 of "close"
            ("Tim", 36954, "en", True, True),     # 1/40 of "time"
            ("Tim", 100000, "en", True, False),   # 1/15 of "time"
            ("Mr", 600, "en", True, False),       # no lower-case word begins with it
            ("Hels", 5, "en", True, False),       # rare, but neither short nor a beginning
            ("hel", 5, "en", True, False),        # lower case
            ("Hel", 5, "de", True, False),        # a German noun
            ("UN", 5, "de", True, True),
        ]
        for word, count, language, listed, dropped in cases:
            vocabulary = {word} if listed else set()
            self.assertEqual(build_list.rare_capital_form(word, count, language, vocabulary,
                                                          peaks), dropped, (word, count))
        rows, stats = build_list.assemble(
            "en", [{"help": 600000, "Hel": 50, "Mr": 900}], None, ["help", "Mr", "AMD", "and"])
        self.assertEqual([w for w, _ in rows], ["help", "Mr", "and"])
        self.assertEqual(stats["dropped"][build_list.RARE_CAPITAL_FORM], 2)

    def test_ranks_become_counts_with_a_flat_head(self):
        counts = npm_lists.rank_counts({"я": 1, "в": 4, "z": 10000})
        self.assertLess(counts["я"] / counts["в"], 2)
        self.assertGreater(counts["z"], build_list.LISTED_COUNT)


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
