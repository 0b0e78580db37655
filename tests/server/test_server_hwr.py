# Tests of kv4-server's handwriting front-end over its socket, on the built-in databases in
# the folder KV4_HDB_DIR names: modes, pages, arcs, their statuses and a written character.

import math
import os
import random
import shutil
import tempfile
import unittest

from server_client import Server

HDB_DIR = os.environ.get("KV4_HDB_DIR", "")
SIMPLIFIED = "cjk_S_gb2312_std_le.hdb"

# 中 in a 300 by 300 box, stroke by stroke in writing order.
ZHONG = [
    [(70, 100), (70, 200)],
    [(70, 100), (230, 100), (230, 200)],
    [(70, 200), (230, 200)],
    [(150, 40), (150, 270)],
]


def write(strokes, seed):
    """The strokes as a hand writes them: slanted, squeezed, shifted and shaky, sampled
    every 10 units; one flat list x0, y0, x1, y1, ... per arc."""
    rng = random.Random(seed)
    shear = rng.uniform(-0.15, 0.15)
    sx, sy = rng.uniform(0.8, 1.0), rng.uniform(0.8, 1.0)
    dx, dy = rng.uniform(-15, 15), rng.uniform(-15, 15)
    arcs = []
    for stroke in strokes:
        ox, oy = rng.uniform(-6, 6), rng.uniform(-6, 6)
        points = []
        for (x0, y0), (x1, y1) in zip(stroke, stroke[1:]):
            steps = max(1, math.ceil(math.hypot(x1 - x0, y1 - y0) / 10))
            points += [(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps)
                       for k in range(steps)]
        points.append(stroke[-1])
        arc = []
        for x, y in points:
            x, y = x - 150, y - 150
            arc += [round(150 + (x + shear * y) * sx + dx + ox + rng.uniform(-2, 2)),
                    round(150 + y * sy + dy + oy + rng.uniform(-2, 2))]
        arcs.append(arc)
    return arcs


@unittest.skipUnless(HDB_DIR, "KV4_HDB_DIR names no folder of hdb files")
class HandwritingTestCase(unittest.TestCase):
    """A server of its own for each test, reading the hdb files from hdb_dir."""

    hdb_dir = HDB_DIR

    def setUp(self):
        self.server = Server(env=None)
        self.server.env["KV4_HDB_DIR"] = self.hdb_dir
        self.server.start()
        self.client = self.server.client()

    def tearDown(self):
        self.client.close()
        self.server.close()

    def call(self, method, params=None):
        return self.client.call(method, params)

    def draw(self, arcs):
        """Each arc sent in turn; the last reply."""
        for arc in arcs:
            reply = self.call("addArc", [arc])
        return reply


class HandwritingFrontEndTest(HandwritingTestCase):
    def test_a_deformed_zhong_is_recognised_first(self):
        self.assertEqual(self.call("setBoxSizeHwr", [300, 300]), 0)
        self.assertEqual(self.call("setInputModeHwr", ["simplified"]), 0)
        for seed in range(3):
            with self.subTest(seed=seed):
                self.assertEqual(self.call("beginArcAddition"), 0)
                status, candidates = self.draw(write(ZHONG, seed))
                self.assertEqual(status, 0)
                self.assertEqual(candidates[0], "中", candidates[:5])
                self.assertLessEqual(len(candidates), 50)
                self.assertEqual(self.call("endArcAddition"), 0)

    def test_before_any_mode(self):
        # The box is kept for the session that starts later.
        self.assertEqual(self.call("setBoxSizeHwr", [400, 300]), 0)
        self.assertEqual(self.call("beginArcAddition"), 2)
        self.assertEqual(self.call("addArc", [[1, 2, 3, 4]]), [114, []])
        self.assertEqual(self.call("endArcAddition"), 0)
        self.assertIn("Stylora: varnekCJKBeginArcAddition failed with error code 2\n",
                      self.server.stdout())
        self.assertEqual(self.call("setInputModeHwr", ["simplified"]), 0)
        self.assertEqual(self.call("beginArcAddition"), 0)

    def test_unknown_modes(self):
        for mode in ["Simplified", "", "cantonese"]:
            with self.subTest(mode=mode):
                self.assertEqual(self.call("setInputModeHwr", [mode]), 11)
        self.assertNotIn("Stylora", self.server.stdout())
        self.assertEqual(self.call("setInputModeHwr", {"inputMode": "traditional"}), 0)

    def test_arcs_of_a_page(self):
        self.assertEqual(self.call("setInputModeHwr", ["simplified"]), 0)
        self.assertEqual(self.call("addArc", [[10, 10, 20, 20]]), [114, []])
        self.assertEqual(self.call("beginArcAddition"), 0)
        # A second begin is refused by the engine; the page stays open.
        self.assertEqual(self.call("beginArcAddition"), 113)
        # An arc without points: its commit fails, and the page goes on.
        status, candidates = self.call("addArc", [[]])
        self.assertEqual(status, 14)
        self.assertIn("Stylora: varnekCJKCommitArc failed with error code 14\n",
                      self.server.stdout())
        status, candidates = self.call("addArc", [[40, 150, 150, 150, 260, 150]])
        self.assertEqual(status, 0)
        self.assertIn("一", candidates)
        self.assertEqual(self.call("endArcAddition"), 0)
        self.assertEqual(self.call("endArcAddition"), 0)

    def test_an_odd_last_value_is_ignored(self):
        self.assertEqual(self.call("setInputModeHwr", ["simplified"]), 0)
        results = []
        for arc in ([40, 150, 260, 150], [40, 150, 260, 150, 999]):
            self.assertEqual(self.call("beginArcAddition"), 0)
            results.append(self.call("addArc", [arc]))
            self.assertEqual(self.call("endArcAddition"), 0)
        self.assertEqual(results[0][0], 0)
        self.assertNotEqual(results[0][1], [])
        self.assertEqual(results[1], results[0])

    def test_coordinates_outside_16_bits_are_refused(self):
        self.assertEqual(self.call("setInputModeHwr", ["simplified"]), 0)
        self.assertEqual(self.call("beginArcAddition"), 0)
        # 70000 is not cut to 4464: the arc keeps the points before it.
        for arc in ([40, 150, 260, 150, 70000, 150], [40, 150, 260, 150, 150, -32769]):
            with self.subTest(arc=arc):
                status, candidates = self.call("addArc", [arc])
                self.assertEqual(status, 40)
                self.assertNotEqual(candidates, [])
        self.assertIn("Stylora: a point outside the 16-bit range was refused with error code 40\n",
                      self.server.stdout())
        self.assertEqual(self.call("endArcAddition"), 0)
        # The ends of the range reach the engine, which judges the ink.
        refusals = self.server.stdout().count("refused")
        self.assertEqual(self.call("beginArcAddition"), 0)
        status, _ = self.call("addArc", [[-32768, 32767, 0, 0]])
        self.assertNotEqual(status, 40)
        self.assertEqual(self.server.stdout().count("refused"), refusals)
        self.assertEqual(self.call("endArcAddition"), 0)
        for size in ([70000, 300], [300, -1]):
            with self.subTest(size=size):
                self.assertEqual(self.call("setBoxSizeHwr", size), 40)
        self.assertEqual(self.call("setBoxSizeHwr", [65535, 300]), 0)

    def test_a_mode_change_closes_the_open_page(self):
        self.assertEqual(self.call("setInputModeHwr", ["simplified"]), 0)
        self.assertEqual(self.call("beginArcAddition"), 0)
        self.assertEqual(self.call("addArc", [[40, 150, 260, 150]])[0], 0)
        self.assertEqual(self.call("setInputModeHwr", ["traditional"]), 0)
        self.assertEqual(self.call("addArc", [[40, 150, 260, 150]]), [114, []])
        self.assertEqual(self.call("beginArcAddition"), 0)
        self.assertEqual(self.call("addArc", [[40, 150, 260, 150]])[0], 0)

    def test_the_box_size_during_a_page(self):
        self.assertEqual(self.call("setInputModeHwr", ["simplified"]), 0)
        self.assertEqual(self.call("beginArcAddition"), 0)
        self.assertEqual(self.call("setBoxSizeHwr", [300, 300]), 112)
        self.assertIn("Stylora: varnekCJKChangeSessionSettings failed with error code 112\n",
                      self.server.stdout())
        self.assertEqual(self.call("endArcAddition"), 0)
        self.assertEqual(self.call("setBoxSizeHwr", [300, 300]), 0)


class MissingDatabaseTest(HandwritingTestCase):
    """A database folder that holds the simplified file alone."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kv4-hdb-")
        os.symlink(os.path.join(HDB_DIR, SIMPLIFIED), os.path.join(self.folder, SIMPLIFIED))
        self.hdb_dir = self.folder
        super().setUp()

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_a_missing_file_keeps_the_database_and_its_ids(self):
        self.assertEqual(self.call("setInputModeHwr", ["traditional"]), 11)
        self.assertEqual(self.call("beginArcAddition"), 2)
        # The database texts are not flushed; the next engine failure's line is.
        self.assertIn("Stylora: unable to open static database file.\n"
                      "Stylora: varnekCJKBeginArcAddition failed with error code 2\n",
                      self.server.stdout())
        self.assertEqual(self.call("setInputModeHwr", ["simplified"]), 0)
        self.assertEqual(self.call("setInputModeHwr", ["traditional"]), 11)
        # The next settings change still carries the simplified ids with their database.
        self.assertEqual(self.call("setBoxSizeHwr", [300, 300]), 0)
        self.assertEqual(self.call("beginArcAddition"), 0)
        status, candidates = self.draw(write(ZHONG, 7))
        self.assertEqual(status, 0)
        self.assertEqual(candidates[0], "中", candidates[:5])


if __name__ == "__main__":
    unittest.main()
