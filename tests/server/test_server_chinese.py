# Tests of kv4-server's Chinese front-end over its socket: input modes and methods, pinyin
# and stroke input, phrase lists, acceptance and the user phrase store "cp_pinyin.udb".

import fcntl
import os
import resource
import shutil
import stat
import tempfile
import unittest

from server_client import Server

UDB_SIZE = 10240
IN_USE = "is in use by another program, running without learned data"
ZHONGGUO_SIMPLIFIED = "中国"
ZHONGGUO_TRADITIONAL = "中國"
SHIYAN_FIRST = "实验"
# The strokes of 中: vertical, turning, horizontal, vertical.
ZHONG_STROKES = ["丨", "乛", "一", "丨"]


class ChineseTestCase(unittest.TestCase):
    """A server of its own per test, on a folder that outlives a restart."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kv4-chinese-test-")
        self.server = None
        self.client = None

    def tearDown(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self):
        self.server = Server(folder=self.folder).start()
        self.client = self.server.client()
        return self.client

    def stop(self):
        if self.client is not None:
            self.client.close()
            self.client = None
        if self.server is not None:
            self.assertEqual(self.server.stop(), 0)
            self.server.close()
            self.server = None

    def call(self, method, params=None):
        return self.client.call(method, params)

    def type(self, symbols):
        for symbol in symbols:
            self.assertEqual(self.call("processSymbolCp", [symbol]), 0, symbol)

    def candidates(self, count=20):
        phrases, total = self.call("getCandidatesCp", [count])
        return phrases

    def data_folder(self):
        return os.path.join(self.folder, "home", ".local", "share", "kv4")

    def udb(self):
        return os.path.join(self.data_folder(), "cp_pinyin.udb")

    def lines(self, text):
        return [line for line in self.server.stdout().splitlines() if text in line]


class InputModeTest(ChineseTestCase):
    def test_modes_and_methods_each_give_their_phrases(self):
        self.start()
        cases = [
            ("china_pinyin", "simplified", list("zhongguo"), ZHONGGUO_SIMPLIFIED),
            ("china_pinyin", "traditional", list("zhongguo"), ZHONGGUO_TRADITIONAL),
            ("china_stroke", "simplified", ZHONG_STROKES, "中"),
            ("china_stroke", "traditional", ZHONG_STROKES, "中"),
        ]
        for method, mode, symbols, first in cases:
            with self.subTest(method=method, mode=mode):
                self.assertEqual(self.call("setInputMethodCp", [method]), 0)
                self.assertEqual(self.call("setInputModeCp", [mode]), 0)
                self.assertEqual(self.call("setInputModeCp", [mode]), 0)
                self.assertEqual(self.call("resetStateCp"), 0)
                self.type(symbols)
                self.assertEqual(self.candidates()[0], first)
                self.assertEqual(self.call("resetStateCp"), 0)

    def test_an_unknown_mode_always_answers_1_and_keeps_the_database(self):
        self.start()
        self.assertEqual(self.call("setInputModeCp", ["traditional"]), 0)
        for mode in ["japanese", "japanese", "", "Simplified"]:
            with self.subTest(mode=mode):
                self.assertEqual(self.call("setInputModeCp", [mode]), 1)
        self.assertEqual(self.call("setInputModeCp", ["traditional"]), 0)
        self.type("zhongguo")
        self.assertEqual(self.candidates()[0], ZHONGGUO_TRADITIONAL)

    def test_traditional_first_opens_no_user_store(self):
        self.start()
        self.assertEqual(self.call("setInputModeCp", ["traditional"]), 0)
        self.assertEqual(self.lines("Error detaching udb"), ["Error detaching udb2"])
        self.assertFalse(os.path.exists(self.udb()))
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
        self.assertEqual(os.path.getsize(self.udb()), UDB_SIZE)
        self.assertEqual(stat.S_IMODE(os.stat(self.udb()).st_mode), 0o600)
        # Detaching an attached store answers as expected and is not logged.
        self.assertEqual(self.call("setInputModeCp", ["traditional"]), 0)
        self.assertEqual(len(self.lines("Error detaching udb")), 1)

    def test_a_stroke_method_chosen_before_the_mode(self):
        self.start()
        self.assertEqual(self.call("setInputMethodCp", ["china_stroke"]), 0)
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
        self.type(ZHONG_STROKES)
        self.assertIn("中", self.candidates())
        self.assertEqual(self.lines("KDB"), [])

    def test_fuzzy_pinyin_only_for_china_pinyin_on_simplified(self):
        self.start()
        # Answered 0 whatever the state.
        self.assertEqual(self.call("setMohuEnabledCp", [True]), 0)
        self.assertEqual(self.call("setMohuEnabledCp", [True]), 0)
        self.assertEqual(self.call("setInputMethodCp", ["china_pinyin"]), 0)
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
        self.type("zongguo")
        self.assertIn(ZHONGGUO_SIMPLIFIED, self.candidates())
        for method in ["pinyin", "china_pinyin"]:
            with self.subTest(method=method):
                self.assertEqual(self.call("setInputMethodCp", [method]), 0)
                self.assertEqual(self.call("setMohuEnabledCp", [method != "china_pinyin"]), 0)
                self.assertEqual(self.call("resetStateCp"), 0)
                self.type("zongguo")
                self.assertNotIn(ZHONGGUO_SIMPLIFIED, self.candidates())
        self.assertEqual(self.lines("Setting Mohu state failed"), [])


class InputTest(ChineseTestCase):
    def setUp(self):
        super().setUp()
        self.start()
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)

    def test_pinyin_symbols_no_key_carries(self):
        self.assertEqual(self.call("processSymbolCp", [""]), 6)
        self.assertEqual(self.call("processSymbolCp", ["1"]), 19)
        self.assertEqual(self.lines("Error with key input"), ["Error with key input 19symbol 49"])
        self.type("xi'an")
        self.assertEqual(self.candidates()[0], "西安")

    def test_stroke_texts(self):
        self.assertEqual(self.call("setInputMethodCp", ["china_stroke"]), 0)
        self.type(["丶", "?"])
        phrases, count = self.call("getCandidatesCp", [20])
        self.assertGreater(count, 0)
        # A text that is no stroke is refused and adds nothing.
        for text in ["a", "丶丶", "中"]:
            with self.subTest(text=text):
                self.assertEqual(self.call("processSymbolCp", [text]), 35)
                self.assertEqual(self.call("getCandidatesCp", [20]), [phrases, count])
        self.assertEqual(self.call("processBackspaceCp"), 0)
        self.assertEqual(self.call("processBackspaceCp"), 0)
        self.assertEqual(self.call("processBackspaceCp"), 6)

    def test_list_lengths(self):
        self.type("zhongguo")
        phrases, count = self.call("getCandidatesCp", [5])
        self.assertEqual(len(phrases), 5)
        self.assertGreater(count, 5)
        self.assertEqual(phrases[0], ZHONGGUO_SIMPLIFIED)
        for limit in [0, -1]:
            self.assertEqual(self.call("getCandidatesCp", [limit]), [[], count])
        everything, total = self.call("getCandidatesCp", [100000])
        self.assertEqual(total, count)
        self.assertEqual(len(everything), count)
        self.assertEqual(everything[:5], phrases)

    def test_phrase_candidates_are_at_most_20_phrases(self):
        self.assertEqual(self.call("resetStateCp"), 0)
        phrases = self.call("phraseCandidatesCp", [ZHONGGUO_SIMPLIFIED])
        self.assertGreater(len(phrases), 0)
        self.assertLessEqual(len(phrases), 20)
        self.assertTrue(all(isinstance(p, str) and p for p in phrases), phrases)

    def test_accepting_consumes_the_phrase_symbols(self):
        self.type("zhongguoren")
        for index in [100000, -1, 70000]:
            with self.subTest(index=index):
                self.assertEqual(self.call("acceptPhraseCp", [index]), [7, 0])
        phrases = self.candidates(500)
        self.assertEqual(self.call("acceptPhraseCp", [phrases.index(ZHONGGUO_SIMPLIFIED)]), [0, 8])
        # "ren" is left.
        self.assertEqual(self.candidates()[0], "人")
        self.assertEqual(self.call("acceptPhraseCp", [0]), [0, 3])
        self.assertEqual(self.call("processBackspaceCp"), 6)


class UserStoreTest(ChineseTestCase):
    def learn_second_phrase(self):
        """Learns the second phrase of "shiyan" (试验 after 实验); returns it."""
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
        self.assertEqual(self.call("resetStateCp"), 0)
        self.type("shiyan")
        phrases = self.candidates()
        self.assertEqual(phrases[0], SHIYAN_FIRST)
        self.assertEqual(self.call("acceptPhraseCp", [1]), [0, 6])
        return phrases[1]

    def first_phrase(self):
        self.assertEqual(self.call("resetStateCp"), 0)
        self.type("shiyan")
        return self.candidates()[0]

    def test_a_learned_phrase_ranks_first_after_a_restart(self):
        self.start()
        learned = self.learn_second_phrase()
        self.stop()
        self.start()
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
        self.assertEqual(self.first_phrase(), learned)
        # Traditional Chinese learns nothing from it.
        self.assertEqual(self.call("setInputModeCp", ["traditional"]), 0)
        self.assertEqual(self.first_phrase(), "實驗")

    def test_a_store_that_cannot_be_opened_is_tried_again(self):
        os.makedirs(self.udb())
        self.start()
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
        self.assertEqual(len(self.lines("Failed to open kv4cp Udb file")), 1)
        os.rmdir(self.udb())
        self.assertEqual(self.call("setInputModeCp", ["traditional"]), 0)
        learned = self.learn_second_phrase()
        self.assertEqual(len(self.lines("Udb file")), 1, self.server.stdout())
        self.assertEqual(self.first_phrase(), learned)

    def test_a_locked_store_is_left_alone_until_free(self):
        os.makedirs(self.data_folder())
        with open(self.udb(), "wb") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            self.start()
            self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
            self.assertEqual(len(self.lines(IN_USE)), 1)
            self.assertEqual(os.path.getsize(self.udb()), 0)
        self.assertEqual(self.call("setInputModeCp", ["traditional"]), 0)
        self.learn_second_phrase()
        self.assertEqual(len(self.lines(IN_USE)), 1)
        self.assertEqual(os.path.getsize(self.udb()), UDB_SIZE)

    def test_the_length_is_set_before_the_store_is_mapped(self):
        for length in [100, 3 * UDB_SIZE]:
            with self.subTest(length=length):
                self.stop()
                os.makedirs(self.data_folder(), exist_ok=True)
                with open(self.udb(), "wb") as f:
                    f.write(b"\x5a" * length)
                self.start()
                learned = self.learn_second_phrase()
                self.assertEqual(os.path.getsize(self.udb()), UDB_SIZE)
                self.assertEqual(self.first_phrase(), learned)

    def test_a_store_that_cannot_take_its_length_is_not_mapped(self):
        def files_cannot_grow():
            # SIGXFSZ keeps its default action: the server itself must not be ended by it.
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        self.server = Server(folder=self.folder).start(preexec_fn=files_cannot_grow)
        self.client = self.server.client()
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
        self.assertEqual(len(self.lines("Failed to size kv4cp Udb file")), 1)
        self.type("shiyan")
        self.assertEqual(self.candidates()[0], SHIYAN_FIRST)
        self.assertEqual(self.call("acceptPhraseCp", [1]), [0, 6])
        self.assertEqual(self.first_phrase(), SHIYAN_FIRST)

    def test_a_link_in_place_of_the_store_is_not_followed(self):
        os.makedirs(self.data_folder())
        target = os.path.join(self.folder, "elsewhere")
        with open(target, "wb") as f:
            f.write(b"kept")
        for name, make in [("symbolic", os.symlink), ("hard", os.link)]:
            with self.subTest(link=name):
                make(target, self.udb())
                self.start()
                self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
                self.assertEqual(len(self.lines("Failed to open kv4cp Udb file")), 1)
                self.stop()
                os.remove(self.udb())
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"kept")

    def test_a_folder_others_can_write_to_holds_no_store(self):
        os.makedirs(self.data_folder())
        os.chmod(self.data_folder(), 0o777)
        self.start()
        self.assertEqual(self.call("setInputModeCp", ["simplified"]), 0)
        self.assertEqual(len(self.lines("Failed to open kv4cp Udb file")), 1)
        self.assertFalse(os.path.exists(self.udb()))
        self.type("shiyan")
        self.assertEqual(self.candidates()[0], SHIYAN_FIRST)


if __name__ == "__main__":
    unittest.main()
