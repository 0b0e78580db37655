#!/usr/bin/env python3
# Types a text through kv4-server as a keyboard would and prints the keystroke savings and
# the time of a key with its "getCandidates" round trip.
"""Host typing benchmark: starts kv4-server on a private runtime folder and HOME, sends a
QWERTY layout and types the text letter by letter over the socket: the text before each word
as its context, ordinary keys (a letter the layout lacks as an explicit symbol), the shift
state set for a capital and cleared after its key. A word is chosen ("acceptPrediction") as soon
as it stands among the first three candidates, spelled as in the text (with --any-case in
any case, as typing_bench compares); a word typed out is finished with "acceptWord" and its
space. Keystrokes are counted as typing_bench counts them: every letter typed, one for the
choice or for the space after a word typed out, against the letters and spaces of the words
(runs of letters; lines that begin with "#" are notes, not text)."""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "server"))

import server_client  # noqa: E402

SHOWN_CHOICES = 3
# The engine reads a few words of context; a keyboard sends what lies before the cursor.
CONTEXT_UNITS = 200
QWERTY_LETTERS = set("qwertyuiopasdfghjklzxcvbnm")


def words_of(text):
    """[(word, start)] for the runs of letters outside "#" lines."""
    words = []
    start = None
    note = False
    line_start = True
    for i, c in enumerate(text + "\n"):
        if line_start:
            note = c == "#"
        line_start = c == "\n"
        if not note and c.isalpha():
            if start is None:
                start = i
        elif start is not None:
            words.append((text[start:i], start))
            start = None
    return words


def cpu_seconds(pid):
    """User and system time of a process, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percentile(sorted_values, fraction):
    if not sorted_values:
        return 0.0
    index = min(len(sorted_values) - 1, int(fraction * (len(sorted_values) - 1) + 0.5))
    return sorted_values[index]


class Typist:
    def __init__(self, client, any_case):
        self.client = client
        self.any_case = any_case
        self.key_seconds = []
        self.keys = 0
        self.typed_case_first = 0

    def press(self, letter):
        """One key and the list after it; the seconds of both round trips are kept."""
        capital = letter != letter.lower()
        if capital:
            self.client.call("setShiftState", [1])
        explicit = letter.lower() not in QWERTY_LETTERS
        start = time.perf_counter()
        status = self.client.call("processSymbol", [letter, explicit])
        elapsed = time.perf_counter() - start
        # The shift lets go with the key, before the list is asked for: a shift change after
        # the list would leave it to be built again before a candidate can be chosen.
        if capital:
            self.client.call("setShiftState", [0])
        start = time.perf_counter()
        candidates = self.client.call("getCandidates")
        self.key_seconds.append(elapsed + time.perf_counter() - start)
        self.keys += 1
        if status != 0:
            raise RuntimeError("processSymbol %r answered %d" % (letter, status))
        return candidates

    def shown(self, candidates, word):
        for i, candidate in enumerate(candidates[:SHOWN_CHOICES]):
            if candidate == word or (self.any_case and candidate.lower() == word.lower()):
                return i
        return None

    def type_word(self, word, context):
        """Keystrokes for the word: its letters until chosen, and the choice or the space."""
        assert self.client.call("setContext", [context[-CONTEXT_UNITS:]]) == 0
        strokes = 0
        for n, letter in enumerate(word, 1):
            candidates = self.press(letter)
            strokes += 1
            first = candidates[0] if candidates else ""
            if first != word[:n] and first.lower() == word[:n].lower():
                self.typed_case_first += 1
            index = self.shown(candidates, word)
            if index is not None:
                status = self.client.call("acceptPrediction", [index])
                if status != 0:
                    raise RuntimeError("acceptPrediction %d for %r answered %d" % (index, word, status))
                return strokes + 1, True
        self.client.call("acceptWord", [word, True])
        return strokes + 1, False


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("language", nargs="?", default="en")
    p.add_argument("text", nargs="?", help="UTF-8 text (default bench/typing_sample_<code>.txt)")
    p.add_argument("--server", default=os.path.join(HERE, "..", "build", "release", "server",
                                                    "kv4-server"))
    p.add_argument("--any-case", action="store_true",
                   help="choose a candidate whatever its case, as typing_bench does")
    a = p.parse_args(argv)
    path = a.text or os.path.join(HERE, "typing_sample_%s.txt" % a.language)
    with open(path, encoding="utf-8") as f:
        text = f.read()

    server_client.SERVER = a.server
    server = server_client.Server().start()
    try:
        client = server.client()
        client.start_typing(a.language)
        typist = Typist(client, a.any_case)
        words = words_of(text)
        characters = keystrokes = chosen = 0
        cpu_before = cpu_seconds(server.process.pid)
        for word, start in words:
            strokes, was_chosen = typist.type_word(word, text[:start])
            characters += len(word) + 1
            keystrokes += strokes
            chosen += was_chosen
        cpu = cpu_seconds(server.process.pid) - cpu_before
        client.close()
    finally:
        server.close()

    times = sorted(s * 1000 for s in typist.key_seconds)
    print("language %s, %d words, %d characters with spaces, %d words chosen%s"
          % (a.language, len(words), characters, chosen, " (any case)" if a.any_case else ""))
    print("keystrokes %d, keystroke savings %.1f%%"
          % (keystrokes, 100.0 * (1 - keystrokes / characters) if characters else 0.0))
    print("key with getCandidates: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms"
          " (%d keys); server CPU %.2f ms a key (all requests)"
          % (statistics.median(times) if times else 0.0, percentile(times, 0.99),
             times[-1] if times else 0.0, typist.keys,
             1000 * cpu / typist.keys if typist.keys else 0.0))
    print("first candidate is the typed letters in another case: %d of %d keys (%.1f%%)"
          % (typist.typed_case_first, typist.keys,
             100.0 * typist.typed_case_first / typist.keys if typist.keys else 0.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
