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
(runs of letters; lines that begin with "#" are notes, not text). With --passes N the text is
typed N times, the server stopped and started again between the passes on the same HOME, so
that a later pass reads what the earlier ones learned from the learned-data file; each pass
prints its own figures. --next-word also chooses a word from the list shown before its first
key (the predicted next words after the context), for one keystroke. --misses FILE writes the words of the last pass that were typed out,
each with its context and the first candidates after each of its keys. --batch sends a key with
its shift changes and "getCandidates" as one JSON-RPC batch, one round trip a key."""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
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
    def __init__(self, client, any_case, next_word=False, batch=False):
        self.client = client
        self.any_case = any_case
        self.next_word = next_word
        self.batch = batch
        self.key_seconds = []
        self.prediction_seconds = []
        self.predicted = 0
        self.keys = 0
        self.typed_case_first = 0

    def press(self, letter):
        """One key and the list after it; the seconds of both round trips are kept."""
        capital = letter != letter.lower()
        explicit = letter.lower() not in QWERTY_LETTERS
        if self.batch:
            # The key, its shift and the list in one batch: one round trip.
            calls = [("processSymbol", [letter, explicit])]
            if capital:
                calls = [("setShiftState", [1])] + calls + [("setShiftState", [0])]
            calls.append(("getCandidates", None))
            start = time.perf_counter()
            results = self.client.call_batch(calls)
            self.key_seconds.append(time.perf_counter() - start)
            self.keys += 1
            status = results[1 if capital else 0]
            if status != 0:
                raise RuntimeError("processSymbol %r answered %d" % (letter, status))
            return results[-1]
        if capital:
            self.client.call("setShiftState", [1])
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

    def type_word(self, word, context, shown_lists=None):
        """Keystrokes for the word: its letters until chosen, and the choice or the space.
        shown_lists, when given, gets the first candidates after each key."""
        assert self.client.call("setContext", [context[-CONTEXT_UNITS:]]) == 0
        strokes = 0
        if self.next_word:
            # The list a keyboard shows before the first key: the predicted next words.
            start = time.perf_counter()
            candidates = self.client.call("getCandidates")
            self.prediction_seconds.append(time.perf_counter() - start)
            if shown_lists is not None:
                shown_lists.append(candidates[:SHOWN_CHOICES])
            index = self.shown(candidates, word)
            if index is not None:
                status = self.client.call("acceptPrediction", [index])
                if status != 0:
                    raise RuntimeError("acceptPrediction %d for %r answered %d" % (index, word, status))
                self.predicted += 1
                return 1, True
        for n, letter in enumerate(word, 1):
            candidates = self.press(letter)
            if shown_lists is not None:
                shown_lists.append(candidates[:SHOWN_CHOICES])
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


def type_pass(server, language, words, text, any_case, next_word, misses, batch=False):
    """One pass over the text on a started server: its figures; the words typed out go to
    misses (a list) with their context and the lists shown."""
    client = server.client()
    client.start_typing(language)
    typist = Typist(client, any_case, next_word, batch)
    characters = keystrokes = chosen = 0
    cpu_before = cpu_seconds(server.process.pid)
    for word, start in words:
        shown_lists = []
        strokes, was_chosen = typist.type_word(word, text[:start], shown_lists)
        characters += len(word) + 1
        keystrokes += strokes
        chosen += was_chosen
        if not was_chosen:
            misses.append((word, text[max(0, start - 40):start].replace("\n", " "), shown_lists,
                           next_word))
    cpu = cpu_seconds(server.process.pid) - cpu_before
    client.close()
    return typist, characters, keystrokes, chosen, cpu


def print_pass(label, language, words, any_case, figures):
    typist, characters, keystrokes, chosen, cpu = figures
    times = sorted(s * 1000 for s in typist.key_seconds)
    print("%slanguage %s, %d words, %d characters with spaces, %d words chosen%s"
          % (label, language, len(words), characters, chosen, " (any case)" if any_case else ""))
    print("keystrokes %d, keystroke savings %.1f%%"
          % (keystrokes, 100.0 * (1 - keystrokes / characters) if characters else 0.0))
    print("key with getCandidates%s: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms"
          " (%d keys); server CPU %.2f ms a key (all requests)"
          % (" (one batch)" if typist.batch else "",
             statistics.median(times) if times else 0.0, percentile(times, 0.99),
             times[-1] if times else 0.0, typist.keys,
             1000 * cpu / typist.keys if typist.keys else 0.0))
    print("first candidate is the typed letters in another case: %d of %d keys (%.1f%%)"
          % (typist.typed_case_first, typist.keys,
             100.0 * typist.typed_case_first / typist.keys if typist.keys else 0.0))
    if typist.next_word:
        predictions = sorted(s * 1000 for s in typist.prediction_seconds)
        print("words chosen with nothing typed: %d; getCandidates before the first key:"
              " median %.2f ms, 99th percentile %.2f ms"
              % (typist.predicted, statistics.median(predictions) if predictions else 0.0,
                 percentile(predictions, 0.99)))


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("language", nargs="?", default="en")
    p.add_argument("text", nargs="?", help="UTF-8 text (default bench/typing_sample_<code>.txt)")
    p.add_argument("--server", default=os.path.join(HERE, "..", "build", "release", "server",
                                                    "kv4-server"))
    p.add_argument("--any-case", action="store_true",
                   help="choose a candidate whatever its case, as typing_bench does")
    p.add_argument("--passes", type=int, default=1,
                   help="type the text this many times, the server started again in between")
    p.add_argument("--misses", help="write the words the last pass typed out to this file")
    p.add_argument("--next-word", action="store_true",
                   help="also choose from the list shown before the first key of a word")
    p.add_argument("--batch", action="store_true",
                   help="send each key with its shift changes and getCandidates as one batch")
    a = p.parse_args(argv)
    path = a.text or os.path.join(HERE, "typing_sample_%s.txt" % a.language)
    with open(path, encoding="utf-8") as f:
        text = f.read()

    server_client.SERVER = a.server
    words = words_of(text)
    folder = tempfile.mkdtemp(prefix="kv4-host-typing-")
    misses = []
    try:
        for n in range(1, max(1, a.passes) + 1):
            server = server_client.Server(folder).start()
            try:
                misses = []
                figures = type_pass(server, a.language, words, text, a.any_case, a.next_word,
                                    misses, a.batch)
                # A stop signal, not a kill: the server writes what it learned on its way out.
                status = server.stop()
                if status != 0:
                    raise RuntimeError("kv4-server ended with %d" % status)
            finally:
                server.close()
            print_pass("pass %d: " % n if a.passes > 1 else "", a.language, words, a.any_case,
                       figures)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if a.misses:
        with open(a.misses, "w", encoding="utf-8") as out:
            for word, before, shown_lists, next_word in misses:
                out.write("%s\t...%s\n" % (word, before))
                for n, shown in enumerate(shown_lists, 0 if next_word else 1):
                    out.write("  %s: %s\n" % (word[:n] or "-", " | ".join(shown)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
