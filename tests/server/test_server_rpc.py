# Tests of kv4-server's JSON-RPC layer and alphabetic front-end over its socket: the
# dispatcher's error texts, argument mapping, notifications, batches, and the methods.

import json
import time
import unittest

from server_client import QWERTY_HEIGHT, QWERTY_WIDTH, Server, SharedServerTestCase, qwerty_buttons

INVALID_PARAMS = -32602
# Long enough for the server to build a list while the client waits, under sanitizers too.
PAUSE_SECONDS = 0.1


def button(text="a", **members):
    b = {"x": 0, "y": 0, "width": 10, "height": 10, "text": text, "shiftText": text.upper()}
    b.update(members)
    return b


class ServerTestCase(SharedServerTestCase):
    """Each test has its own connection."""

    def setUp(self):
        self.client = self.server.client()

    def tearDown(self):
        self.client.close()

    def assertError(self, reply, code, message=None, prefix=None):
        self.assertIn("error", reply, reply)
        self.assertNotIn("result", reply)
        self.assertEqual(reply["jsonrpc"], "2.0")
        self.assertEqual(reply["error"]["code"], code, reply)
        if message is not None:
            self.assertEqual(reply["error"]["message"], message)
        if prefix is not None:
            self.assertTrue(reply["error"]["message"].startswith(prefix), reply)


class EnvelopeTest(ServerTestCase):
    def test_refused_envelopes_with_their_texts_and_ids(self):
        missing_version = 'invalid request: missing jsonrpc field set to "2.0"'
        cases = [
            # frame, code, message, id of the reply
            ('5', -32600, "invalid request: expected array or object", None),
            ('"setLanguage"', -32600, "invalid request: expected array or object", None),
            ('null', -32600, "invalid request: expected array or object", None),
            ('{"id": 1, "method": "resetState"}', -32600, missing_version, 1),
            ('{"jsonrpc": "1.0", "id": 2, "method": "resetState"}', -32600, missing_version, 2),
            ('{"jsonrpc": 2.0, "id": "a", "method": "resetState"}', -32600, missing_version, "a"),
            ('{"jsonrpc": "2.0", "id": 3}', -32600,
             "invalid request: method field must be a string", 3),
            ('{"jsonrpc": "2.0", "id": 4, "method": ["resetState"]}', -32600,
             "invalid request: method field must be a string", 4),
            ('{"jsonrpc": "2.0", "id": {"n": 1}, "method": "resetState"}', -32600,
             "invalid request: id field must be a number, string or null", None),
            ('{"jsonrpc": "2.0", "id": true, "method": "resetState"}', -32600,
             "invalid request: id field must be a number, string or null", None),
            ('{"jsonrpc": "2.0", "id": 5, "method": "resetState", "params": "x"}', -32600,
             "invalid request: params field must be an array, object or null", 5),
            ('{"jsonrpc": "2.0", "id": 6, "method": "resetState", "params": 1}', -32600,
             "invalid request: params field must be an array, object or null", 6),
            ('{"jsonrpc": "2.0", "id": 7, "method": "ResetState"}', -32601,
             "method not found: ResetState", 7),
            ('{"jsonrpc": "2.0", "id": 8, "method": "getcandidates"}', -32601,
             "method not found: getcandidates", 8),
        ]
        for frame, code, message, reply_id in cases:
            with self.subTest(frame=frame):
                reply = self.client.exchange(frame)
                self.assertError(reply, code, message)
                self.assertEqual(reply["id"], reply_id)

    def test_parse_errors(self):
        for frame in ['not json', '{"jsonrpc": "2.0", "id": 1, "method": "resetState"',
                      '{"jsonrpc": "2.0", "id": 1e400, "method": "resetState"}', '']:
            with self.subTest(frame=frame):
                if not frame:
                    continue  # an empty frame closes the connection (transport tests)
                reply = self.client.exchange(frame)
                self.assertError(reply, -32700, prefix="parse error: ")
                self.assertIsNone(reply["id"])

    def test_ids_come_back_as_sent(self):
        for request_id in ["abc", 0, -5, 2.5, None]:
            with self.subTest(id=request_id):
                reply = self.client.exchange(json.dumps(
                    {"jsonrpc": "2.0", "id": request_id, "method": "resetState"}))
                self.assertEqual(reply, {"jsonrpc": "2.0", "id": request_id, "result": 0})

    def test_invalid_utf8_in_a_request_is_replaced_in_the_reply(self):
        for frame in [b"\xff\xfe", b'{"jsonrpc": "2.0", "id": 1, "method": "\xc3"}',
                      b'{"jsonrpc": "2.0", "id": "\xed\xa0\x80", "method": "resetState"}']:
            with self.subTest(frame=frame):
                self.client.send(frame + b"\0")
                raw = self.client.frame()
                reply = json.loads(raw.decode("utf-8"))  # strict: the reply is valid UTF-8
                self.assertError(reply, -32700, prefix="parse error: ")
        self.assertEqual(self.client.call("resetState"), 0)


class ParameterTest(ServerTestCase):
    def test_refused_arguments_with_their_texts(self):
        cases = [
            ("processBackspace", {}, "procedure doesn't support named parameter"),
            ("getCandidatesCp", {"max": 5}, "procedure doesn't support named parameter"),
            ("getCandidatesCp", {}, "procedure doesn't support named parameter"),
            ("acceptWord", {"word": "a"}, 'missing named parameter "appendSpace"'),
            ("setLayout", {"width": 1, "buttons": []}, 'missing named parameter "height"'),
            ("acceptWord", ["a"], "expected 2 argument(s), but found 1"),
            ("setLanguage", None, "expected 1 argument(s), but found 0"),
            ("setLanguage", [], "expected 1 argument(s), but found 0"),
            ("processBackspace", [1], "expected 0 argument(s), but found 1"),
            ("getCandidatesCp", [1, 2], "expected 1 argument(s), but found 2"),
            ("setLanguage", {"language": 9},
             'must be string, but is integer for parameter "language"'),
            ("setLanguage", [None], 'must be string, but is null for parameter "language"'),
            ("processSymbol", ["a", 1],
             'must be boolean, but is integer for parameter "forceExplicitAdd"'),
            ("processSymbol", {"symbol": ["a"], "forceExplicitAdd": False},
             'must be string, but is array for parameter "symbol"'),
            ("setShiftState", ["1"], 'must be integer, but is string for parameter "state"'),
            ("acceptPrediction", [1.5], 'must be integer, but is float for parameter "index"'),
            ("acceptPrediction", [2.0], 'must be integer, but is float for parameter "index"'),
            ("acceptPrediction", {"index": 2147483648},
             'exceeds value range of integer for parameter "index"'),
            ("acceptPrediction", [-2147483649],
             'exceeds value range of integer for parameter "index"'),
            ("acceptPrediction", [18446744073709551615],
             'exceeds value range of integer for parameter "index"'),
            ("getCandidatesCp", ["5"], "must be integer, but is string for parameter 0"),
            ("getCandidatesCp", [4294967296], "exceeds value range of integer for parameter 0"),
            ("setLayout", [100, 40, {}], 'must be array, but is object for parameter "buttons"'),
            ("setLayout", [100, 40, [button(x=3e9)]],
             'exceeds value range of integer for parameter "buttons"'),
            ("addArc", {"points": "1,2"}, 'must be array, but is string for parameter "points"'),
        ]
        for method, params, text in cases:
            with self.subTest(method=method, params=params):
                self.assertError(self.client.request(method, params), INVALID_PARAMS,
                                 "invalid parameter: " + text)

    def test_refused_array_elements_carry_the_json_library_description(self):
        cases = [
            ("setLayout", [100, 40, [5]], "cannot use at() with number"),
            ("setLayout", [100, 40, [[button()]]], "cannot use at() with array"),
            ("setLayout", [100, 40, [button(y="1")]], "type must be number, but is string"),
            ("setLayout", [100, 40, [button(height=True)]], "type must be number, but is boolean"),
            ("setLayout", [100, 40, [dict(button(), text=5)]], "type must be string, but is number"),
            ("setLayout", [100, 40, [button(shiftText=None)]], "type must be string, but is null"),
            ("addArc", [[1, "2"]], "type must be number, but is string"),
            ("addArc", [[1, [2]]], "type must be number, but is array"),
        ]
        for method, params, text in cases:
            with self.subTest(params=params):
                reply = self.client.request(method, params)
                self.assertError(reply, INVALID_PARAMS, prefix="invalid parameter: ")
                self.assertIn(text, reply["error"]["message"])

    def test_a_button_without_a_member_is_an_internal_error(self):
        for member in ["x", "y", "width", "height", "text", "shiftText"]:
            with self.subTest(member=member):
                incomplete = button()
                del incomplete[member]
                reply = self.client.request("setLayout", [100, 40, [button(), incomplete]])
                self.assertError(reply, -32603, prefix="internal server error: ")
                self.assertIn("'%s'" % member, reply["error"]["message"])

    def test_accepted_forms(self):
        for params in ['', ', "params": null', ', "params": []']:
            with self.subTest(params=params):
                reply = self.client.exchange(
                    '{"jsonrpc": "2.0", "id": 1, "method": "processBackspace"%s}' % params)
                self.assertIn(reply["result"], (0, 6))
        self.assertEqual(self.client.call("setShiftState", [2147483647]), 0)
        self.assertEqual(self.client.call("setShiftState", {"state": -2147483648}), 0)
        self.assertEqual(self.client.call("setShiftState", [0]), 0)
        # A positional-only method is served by position: without a Chinese database the
        # list is empty.
        self.assertEqual(self.client.call("getCandidatesCp", [5]), [[], 0])
        # Fractions of button numbers and points are cut off: the points are taken (and,
        # without an open page, answered with 114).
        self.assertEqual(self.client.call("addArc", [[1.9, -2.5, 3]]), [114, []])

    def test_named_and_positional_arguments_reach_the_same_operation(self):
        self.assertEqual(self.client.call("resetState"), 0)
        self.assertEqual(self.client.call("processSymbol", ["a", True]), 0)
        self.assertEqual(self.client.call(
            "processSymbol", {"forceExplicitAdd": True, "extra": [1], "symbol": "b"}), 0)
        self.assertEqual(self.client.call("processBackspace"), 0)
        self.assertEqual(self.client.call("processBackspace"), 0)
        self.assertEqual(self.client.call("processBackspace"), 6)


class NotificationAndBatchTest(ServerTestCase):
    def test_a_notification_calls_nothing_and_gets_a_lone_nul(self):
        self.assertEqual(self.client.call("resetState"), 0)
        self.assertEqual(self.client.call("processSymbol", ["a", True]), 0)
        self.client.send(b'{"jsonrpc": "2.0", "method": "resetState"}\0')
        self.assertEqual(self.client.frame(), b"")
        self.client.send(b'{"jsonrpc": "2.0", "method": "noSuchMethod", "params": [1]}\0')
        self.assertEqual(self.client.frame(), b"")
        # The symbol is still there: the notification reset nothing.
        self.assertEqual(self.client.call("processBackspace"), 0)
        self.assertEqual(self.client.call("processBackspace"), 6)

    def test_a_malformed_notification_is_answered(self):
        reply = self.client.exchange('{"method": "resetState"}')
        self.assertError(reply, -32600, 'invalid request: missing jsonrpc field set to "2.0"')

    def test_a_batch_is_answered_in_order_without_its_notifications(self):
        batch = [
            {"jsonrpc": "2.0", "id": 1, "method": "setLanguage", "params": ["EN"]},
            {"jsonrpc": "2.0", "method": "resetState"},
            {"jsonrpc": "2.0", "id": "two", "method": "setLanguage", "params": {"language": "xx"}},
            7,
            {"jsonrpc": "2.0", "id": 3, "method": "nope"},
            {"jsonrpc": "2.0", "id": 4, "method": "setLanguage"},
        ]
        replies = self.client.exchange(json.dumps(batch))
        self.assertEqual([r["id"] for r in replies], [1, "two", None, 3, 4])
        self.assertEqual(replies[0]["result"], 0)
        self.assertEqual(replies[1]["result"], 1)
        self.assertError(replies[2], -32600, "invalid request: expected object")
        self.assertError(replies[3], -32601, "method not found: nope")
        self.assertError(replies[4], INVALID_PARAMS,
                         "invalid parameter: expected 1 argument(s), but found 0")

    def test_a_batch_of_notifications_and_an_empty_batch(self):
        self.client.send(json.dumps([{"jsonrpc": "2.0", "method": "resetState"}] * 3).encode()
                         + b"\0")
        self.assertEqual(self.client.frame(), b"")
        self.assertError(self.client.exchange("[]"), -32600, "invalid request: empty batch")


class AlphabeticFrontEndTest(ServerTestCase):
    def test_set_language(self):
        cases = [("EN", 0), ("en", 0), ("De", 0), ("tr", 0), ("xx", 1), ("", 1), ("english", 1)]
        for code, status in cases:
            with self.subTest(code=code):
                self.assertEqual(self.client.call("setLanguage", [code]), status)
        self.client.call("setLanguage", ["XY"])
        self.assertIn("Kv4: not supported language xy\n", self.server.stdout())

    def test_every_built_in_language(self):
        for code in ["en", "fi", "da", "de", "es", "fr", "it", "no", "pl", "ru", "sv", "pt",
                     "nl", "tr"]:
            with self.subTest(code=code):
                self.assertEqual(self.client.call("setLanguage", {"language": code}), 0)

    def test_keys_on_the_dynamic_keyboard(self):
        self.assertEqual(self.client.call("setLayout", [QWERTY_WIDTH, QWERTY_HEIGHT, qwerty_buttons()]), 0)
        self.assertIn("Starting loading dynamic keyboard 0 7\n", self.server.stdout())
        self.assertEqual(self.client.call("resetState"), 0)
        for letter in "hell":
            self.assertEqual(self.client.call("processSymbol", [letter, False]), 0)
        self.assertEqual(self.client.call("processSymbol", ["O", False]), 0)  # the shifted form
        self.assertEqual(self.client.call("processSymbol", ["1", False]), 19)
        self.assertIn("Error with key input: 19\n", self.server.stdout())
        self.assertEqual(self.client.call("processSymbol", ["", False]), 6)
        self.assertEqual(self.client.call("processSymbol", ["", True]), 6)
        for _ in range(5):
            self.assertEqual(self.client.call("processBackspace"), 0)
        self.assertEqual(self.client.call("processBackspace"), 6)
        self.assertIn("Kv4: Error with backspace: 6\n", self.server.stdout())

    def test_a_refused_key_fails_the_layout(self):
        layout = [button("a"), button("", x=20), button("b", x=40)]
        self.assertEqual(self.client.call("setLayout", [100, 30, layout]), 27)
        out = self.server.stdout()
        self.assertIn("Error adding a dynamic key: 27\ncoords: 20 0 30 10\nContent: \n", out)
        self.assertIn("Error Initializing KDB: 27\n", out)

    def test_refused_page_properties_fail_the_layout(self):
        self.assertEqual(self.client.call("setLayout", [0, QWERTY_HEIGHT, qwerty_buttons()]), 86)
        self.assertIn("Error with Load_SetProperties: 86\n", self.server.stdout())

    def test_extreme_button_boxes_are_refused_without_overflow(self):
        layout = [button("a", x=2147483647, width=2147483647, y=-2147483648, height=-1)]
        self.assertNotEqual(self.client.call("setLayout", [100, 30, layout]), 0)
        self.assertIn("coords: 2147483647 -2147483648 4294967294 -2147483649\n",
                      self.server.stdout())

    def test_shift_state_and_explicit_symbols(self):
        self.assertEqual(self.client.call("resetState"), 0)
        for state in [1, 2, 0]:
            self.assertEqual(self.client.call("setShiftState", [state]), 0)
        self.assertEqual(self.client.call("setShiftState", [5]), 0)
        self.assertEqual(self.client.call("processSymbol", ["z", True]), 0)
        self.assertIn("kv4: Illegal shift state\n", self.server.stdout())
        self.assertEqual(self.client.call("setShiftState", [0]), 0)
        self.assertEqual(self.client.call("processBackspace"), 0)
        self.assertEqual(self.client.call("processBackspace"), 6)


class CandidateListTest(ServerTestCase):
    def test_candidates_of_typed_keys(self):
        self.client.start_typing()
        # With nothing typed the language model predicts the words that open a sentence.
        predicted = self.client.call("getCandidates")
        self.assertIn("you", predicted)
        self.assertLessEqual(len(predicted), 16)
        for letter in "hell":
            self.assertEqual(self.client.call("processSymbol", [letter, False]), 0)
        candidates = self.client.call("getCandidates")
        # Either spelling, as the built-in list may hold the word from sentence starts. The
        # completion ranks below four-letter words that fit the keys ("help", "he'll", "bell").
        self.assertIn("hello", [word.lower() for word in candidates[:8]], candidates)
        self.assertNotIn("hell", candidates)  # the exact input is list word 0, never sent
        self.assertEqual(self.client.call("resetState"), 0)

    def test_a_character_beyond_the_basic_plane_is_refused_as_an_explicit_symbol(self):
        self.client.start_typing()
        for letter in "hel":
            self.assertEqual(self.client.call("processSymbol", [letter, False]), 0)
        before = self.client.call("getCandidates")
        self.assertEqual(self.client.call("processSymbol", ["\U0001F600", True]), 35)
        self.assertIn("Error with explicit symbol: 35\n", self.server.stdout())
        # The input is as it was: the same list, and its words can be accepted.
        self.assertEqual(self.client.call("getCandidates"), before)
        self.assertEqual(self.client.call("acceptPrediction", [0]), 0)

    def candidates_of(self, letters, context="", shift_capitals=False):
        """The candidates after typing the letters from an empty input; with shift_capitals
        a capital is sent as a keyboard with a shift key does, between shift states 1 and
        0, else its key text alone."""
        self.client.start_typing()
        self.assertEqual(self.client.call("setContext", [context]), 0)
        for letter in letters:
            capital = shift_capitals and letter != letter.lower()
            if capital:
                self.assertEqual(self.client.call("setShiftState", [1]), 0)
            self.assertEqual(self.client.call("processSymbol", [letter, False]), 0)
            if capital:
                self.assertEqual(self.client.call("setShiftState", [0]), 0)
        candidates = self.client.call("getCandidates")
        self.assertEqual(self.client.call("resetState"), 0)
        return candidates

    def test_a_key_and_its_list_in_one_batch_list_as_the_separate_calls_do(self):
        # A keyboard may send a key with its shift changes and the list request together: the
        # batch's calls run in order, so the list is the one after the key.
        letters = "Hel"
        lists = []
        self.client.start_typing()
        for n, letter in enumerate(letters, 1):
            calls = [("processSymbol", [letter, False]), ("getCandidates", None)]
            if letter != letter.lower():
                calls = [("setShiftState", [1])] + calls[:1] + [("setShiftState", [0])] + calls[1:]
            results = self.client.call_batch(calls)
            self.assertEqual(results[-2 if len(calls) == 2 else 1], 0)
            lists.append(results[-1])
        self.assertEqual(self.client.call("resetState"), 0)
        for n in range(1, len(letters) + 1):
            with self.subTest(typed=letters[:n]):
                self.assertEqual(lists[n - 1], self.candidates_of(letters[:n], shift_capitals=True))

    def test_a_list_built_ahead_is_the_list_of_the_input_at_the_request(self):
        # Once a key is answered, the server builds the list while the client is quiet; the
        # operations sent after it must still count. Each sequence is sent once with a pause
        # after every call, so that each list is built ahead, and once as one batch, where
        # nothing is built between the calls.
        sequences = {
            "a backspace after the list": [("processSymbol", ["h", False]),
                                           ("processSymbol", ["e", False]),
                                           ("processSymbol", ["l", False]),
                                           ("processBackspace", None),
                                           ("processSymbol", ["y", False])],
            "a shift let go after its key": [("setShiftState", [1]), ("processSymbol", ["T", False]),
                                             ("setShiftState", [0]), ("processSymbol", ["h", False])],
            "caps lock before a key": [("processSymbol", ["t", False]), ("setShiftState", [2]),
                                       ("processSymbol", ["h", False]), ("setShiftState", [0])],
            "a new context": [("processSymbol", ["t", False]), ("processSymbol", ["h", False]),
                              ("setContext", ["I said "]), ("processSymbol", ["e", False])],
            "an input started again": [("processSymbol", ["q", False]), ("resetState", None),
                                       ("processSymbol", ["w", False]),
                                       ("processSymbol", ["a", False])],
        }
        for name, calls in sequences.items():
            with self.subTest(name):
                calls = calls + [("getCandidates", None)]
                self.client.start_typing()
                paused = []
                for method, params in calls:
                    paused.append(self.client.call(method, params))
                    time.sleep(PAUSE_SECONDS)
                self.client.start_typing()
                batched = self.client.call_batch(calls)
                self.assertEqual(paused, batched)
                self.assertTrue(batched[-1], batched)
        self.assertEqual(self.client.call("resetState"), 0)

    def test_two_letters_list_completions(self):
        # Two-letter strings of neighbouring keys ("Tb", "Rh") do not crowd them out.
        for letters, words in [("th", ["the", "this"]), ("ho", ["how"]), ("he", ["here"])]:
            with self.subTest(letters=letters):
                candidates = self.candidates_of(letters)
                for word in words:
                    self.assertIn(word, candidates[:3], candidates)
                longer = [c for c in candidates if len(c) > 2]
                self.assertGreater(len(longer), len(candidates) // 2, candidates)

    def test_rare_forms_in_another_case_do_not_come_first(self):
        for letters, words in [("hel", ["help", "hello"]), ("sta", ["start"]),
                               ("mus", ["must"])]:
            with self.subTest(letters=letters):
                candidates = self.candidates_of(letters)
                for word in words:
                    self.assertIn(word, candidates[:5], candidates)
                self.assertEqual(candidates[0], candidates[0].lower(), candidates)

    def test_a_capital_after_a_sentence_end_lists_capitalised_words(self):
        for shift_capitals in [True, False]:
            with self.subTest(shift_capitals=shift_capitals):
                candidates = self.candidates_of("T", "I like it. ", shift_capitals)
                self.assertIn("The", candidates[:3], candidates)
                self.assertTrue(all(c[:1] == "T" for c in candidates), candidates)
                # The capital's shift was used up by its key: the next word is lower case.
                self.assertIn("the", self.candidates_of("t", "I like it. The cat and "))

    def test_the_context_before_the_cursor(self):
        self.assertEqual(self.client.call("setContext", ["I said h\u00e9llo "]), 0)
        self.assertEqual(self.client.call("setContext", [""]), 0)


class AcceptTest(ServerTestCase):
    """On a server of its own, so that what it learns reaches no other test's lists."""

    def test_accepting_a_prediction(self):
        self.client.start_typing()
        self.client.type_keys("hel")
        candidates = self.client.call("getCandidates")
        self.assertGreater(len(candidates), 2)
        # Outside the rows nothing is chosen, neither the exact input nor another word, and
        # the input stays.
        for index in [-1, 255, 256, len(candidates), 2147483647, -2147483648]:
            with self.subTest(index=index):
                self.assertEqual(self.client.call("acceptPrediction", [index]), 7)
                self.assertIn("-- accepting word from %d\nKv4: Error accepting prediction: 7\n"
                              % index, self.server.stdout())
                self.assertEqual(self.client.call("getCandidates"), candidates)
        self.assertEqual(self.client.call("acceptPrediction", {"index": len(candidates) - 1}), 0)
        self.assertEqual(self.client.call("processBackspace"), 6)  # the input was reset
        # The list must be built for the new input before a row can be chosen, and the client
        # must have got it: one the server built ahead while the client was quiet is not shown.
        self.client.type_keys("a")
        time.sleep(PAUSE_SECONDS)
        self.assertEqual(self.client.call("acceptPrediction", [-1]), 7)
        self.assertEqual(self.client.call("acceptPrediction", [0]), 34)
        self.assertEqual(self.client.call("processBackspace"), 0)

    def test_accepting_a_prediction_with_nothing_typed(self):
        self.client.start_typing()
        # Nothing typed: the list (16 words) holds predictions only; list word 0 is the best
        # of them, not an exact input, so every list word is a row and can be chosen.
        predicted = self.client.call("getCandidates")
        self.assertEqual(len(predicted), 16, predicted)
        self.assertEqual(self.client.call("acceptPrediction", [len(predicted)]), 7)
        self.assertEqual(self.client.call("acceptPrediction", [len(predicted) - 1]), 0)

    def test_accepting_a_word(self):
        self.client.start_typing()
        self.client.type_keys("hel")
        candidates = self.client.call("getCandidates")
        self.assertEqual(self.client.call("acceptWord", ["", True]), 1)
        self.assertEqual(self.client.call("getCandidates"), candidates)  # the input stays
        self.assertEqual(self.client.call("acceptWord", ["hello", True]), 0)
        self.assertEqual(self.client.call("processBackspace"), 6)
        # With the input empty the list predicts the next word.
        self.assertNotEqual(self.client.call("getCandidates"), [])
        self.assertEqual(self.client.call("acceptWord", {"word": "na\u00efve", "appendSpace": False}),
                         0)


    def test_a_word_accepted_with_its_space_is_the_context_of_the_next(self):
        self.client.start_typing()
        # The word follows the text before it, and its space (or none) stands between it and
        # the next word accepted.
        lists = {}
        for append_space in [True, False]:
            text = "I like the New" + (" " if append_space else "") + "York "
            self.assertEqual(self.client.call("setContext", [text]), 0)
            lists[append_space] = self.client.call("getCandidates")
        self.assertNotEqual(lists[True], lists[False])
        for append_space in [True, False]:
            with self.subTest(append_space=append_space):
                self.assertEqual(self.client.call("setContext", ["I like the "]), 0)
                self.assertEqual(self.client.call("acceptWord", ["New", append_space]), 0)
                self.assertEqual(self.client.call("acceptWord", ["York", True]), 0)
                self.assertEqual(self.client.call("getCandidates"), lists[append_space])

    def test_reactivating_a_word(self):
        self.client.start_typing()
        self.client.type_keys("hel")
        self.assertNotEqual(self.client.call("getCandidates"), [])
        self.assertEqual(self.client.call("acceptPrediction", [0]), 0)
        # The word comes back as the input, with a list to choose from again.
        self.assertEqual(self.client.call("reactivateWord", ["hello"]), 0)
        self.assertNotEqual(self.client.call("getCandidates"), [])
        self.assertEqual(self.client.call("processBackspace"), 0)  # "hello" is the input
        self.assertEqual(self.client.call("reactivateWord", {"word": " "}), 35)
        self.assertIn("Kv4: Error reactivating a word: 35\n", self.server.stdout())

class FreshServerTest(unittest.TestCase):
    def test_keys_before_any_layout(self):
        server = Server().start()
        try:
            client = server.client()
            self.assertEqual(client.call("processSymbol", ["a", False]), 2)
            self.assertIn("Error with key input: 2\n", server.stdout())
            self.assertEqual(client.call("processSymbol", ["a", True]), 0)
            client.close()
        finally:
            server.close()


if __name__ == "__main__":
    unittest.main()
