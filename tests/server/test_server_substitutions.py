# Tests of kv4-server's auto-substitutions on the built-in databases: a misspelling or a
# contraction typed without its apostrophe on the QWERTY layout lists the word meant first.

import unittest

from server_client import SharedServerTestCase


class SubstitutionTest(SharedServerTestCase):
    def setUp(self):
        self.client = self.server.client()

    def tearDown(self):
        self.client.close()

    def test_the_word_meant_comes_first(self):
        for language, typed, meant in [("en", "occured", "occurred"), ("en", "youre", "you're"),
                                       ("en", "seperate", "separate"),
                                       ("en", "im", "I'm"), ("de", "arbieten", "arbeiten"),
                                       ("fr", "cest", "c'est")]:
            with self.subTest(typed=typed):
                self.client.start_typing(language)
                self.client.type_keys(typed)
                shown = self.client.call("getCandidates")
                self.assertEqual(shown[:1], [meant], shown)


if __name__ == "__main__":
    unittest.main()
