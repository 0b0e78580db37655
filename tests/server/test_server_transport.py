# Tests of kv4-server's socket: frames and their limits, clients that close early or stall,
# start-up beside a live or a stale socket, the stop signals, and a load of many requests.

import json
import os
import signal
import socket
import stat
import subprocess
import tempfile
import threading
import time
import unittest

from server_client import Client, Server, SharedServerTestCase

RESET = b'{"jsonrpc": "2.0", "id": 1, "method": "resetState"}'
MAX_FRAME = 1024 * 1024
MAX_NESTING = 64
STALL_SECONDS = 5


def request(method, params, request_id):
    return json.dumps({"jsonrpc": "2.0", "id": request_id, "method": method,
                       "params": params}).encode() + b"\0"


class FrameTest(SharedServerTestCase):
    def assertServes(self):
        client = self.server.client()
        self.assertEqual(client.call("resetState"), 0)
        client.close()

    def test_frames_in_one_write_are_answered_in_order(self):
        client = self.server.client()
        client.send(request("setLanguage", ["xx"], 1) + request("resetState", [], 2)
                    + request("setLanguage", ["en"], 3))
        replies = [json.loads(client.frame()) for _ in range(3)]
        self.assertEqual([(r["id"], r["result"]) for r in replies], [(1, 1), (2, 0), (3, 0)])
        client.close()

    def test_a_frame_in_pieces(self):
        client = self.server.client()
        frame = request("setLanguage", ["xx"], 9)
        for start in range(0, len(frame), 7):
            client.send(frame[start:start + 7])
            time.sleep(0.002)
        self.assertEqual(json.loads(client.frame())["result"], 1)
        client.close()

    def test_a_frame_of_the_largest_size_is_served(self):
        client = self.server.client()
        padded = RESET[:-1] + b" " * (MAX_FRAME - len(RESET)) + b"}"
        self.assertEqual(len(padded), MAX_FRAME)
        self.assertEqual(client.exchange(padded)["result"], 0)
        client.close()

    def test_a_longer_frame_is_refused_and_its_connection_closed(self):
        client = self.server.client()
        try:
            client.send(b" " * (3 * MAX_FRAME))
        except (BrokenPipeError, ConnectionResetError):
            pass  # the server closed before all of it was sent
        reply = json.loads(client.frame())
        self.assertEqual(reply["error"], {"code": -32600,
                                          "message": "invalid request: frame longer than "
                                                     "1048576 bytes"})
        self.assertIsNone(reply["id"])
        self.assertIsNone(client.frame())
        client.close()
        self.assertServes()

    def test_an_empty_frame_closes_the_connection_without_a_reply(self):
        client = self.server.client()
        client.send(b"\0" + RESET + b"\0")
        self.assertIsNone(client.frame())
        client.close()
        self.assertServes()

    def test_a_frame_cut_short_by_the_peer_is_answered_with_a_parse_error(self):
        client = self.server.client()
        client.send(RESET[:20])
        client.sock.shutdown(socket.SHUT_WR)
        reply = json.loads(client.frame())
        self.assertEqual(reply["error"]["code"], -32700)
        self.assertIsNone(client.frame())
        client.close()

    def test_clients_that_close_early_end_their_connection_only(self):
        for _ in range(20):
            client = self.server.client()
            client.send(request("setLanguage", ["en"], 1))  # closes before its reply
            client.close()
            client = self.server.client()
            client.send(RESET[:30])  # closes in the middle of a request
            client.close()
        self.assertServes()
        self.assertEqual(self.server.process.poll(), None)


class NestingTest(SharedServerTestCase):
    def test_values_nested_too_deep_are_refused_and_the_connection_served_on(self):
        deep = 150000

        def call(params='["en"]', id_="1", extra="0"):
            return ('{"jsonrpc": "2.0", "id": %s, "method": "setLanguage", "params": %s, '
                    '"extra": %s}' % (id_, params, extra))

        def arrays(depth):
            return "[" * depth + "]" * depth

        too_deep = [
            ("params of a call", call(arrays(deep))),
            ("params of a notification", call(arrays(deep)).replace('"id": 1, ', "")),
            ("objects in params", call('{"a":' * deep + "0" + "}" * deep)),
            ("the id", call(id_=arrays(deep))),
            ("a member nobody reads", call(extra=arrays(deep))),
            ("a batch", arrays(deep)),
            ("one level past the limit", call(arrays(MAX_NESTING)))]
        client = self.server.client()
        for where, frame in too_deep:
            with self.subTest(where=where):
                reply = client.exchange(frame)
                self.assertEqual(reply["error"], {
                    "code": -32600, "message": "invalid request: nested deeper than 64 levels"})
                self.assertIsNone(reply["id"])
                self.assertEqual(client.call("setLanguage", ["xx"]), 1)
        # At the limit the request is read, and refused for what it holds.
        reply = client.exchange(call(arrays(MAX_NESTING - 1)))
        self.assertEqual(reply["error"]["code"], -32602)
        self.assertEqual(reply["id"], 1)
        client.close()


class StallTest(SharedServerTestCase):
    """Clients that hold the server up are dropped after the time limit, and the next served."""

    def assertServedAfterTheLimit(self, reason, since):
        second = self.server.client()
        self.assertEqual(second.call("setLanguage", ["xx"]), 1)
        waited = time.monotonic() - since
        self.assertGreater(waited, STALL_SECONDS - 0.5)
        self.assertLess(waited, STALL_SECONDS + 5)
        second.close()
        self.assertIn("kv4-server: connection closed: %s for %d seconds\n" % (reason, STALL_SECONDS),
                      self.server.stderr())

    def test_an_idle_client_keeps_its_connection_until_another_waits(self):
        first = self.server.client()
        self.assertEqual(first.call("resetState"), 0)
        time.sleep(STALL_SECONDS + 1)  # alone: nobody is held up
        self.assertEqual(first.call("resetState"), 0)
        self.assertServedAfterTheLimit("no request while another client waits", time.monotonic())
        self.assertIsNone(first.frame())
        first.close()

    def test_a_request_left_unfinished_is_dropped(self):
        first = self.server.client()
        first.send(RESET[:20])
        since = time.monotonic()
        self.assertIsNone(first.frame())  # closed without a reply
        self.assertGreater(time.monotonic() - since, STALL_SECONDS - 0.5)
        first.close()
        self.assertServedAfterTheLimit("a request left unfinished", since)

    def test_replies_left_unread_are_dropped(self):
        first = self.server.client()

        def flood():
            try:
                first.send((RESET + b"\0") * 80000)
            except OSError:
                pass  # closed by the server

        sender = threading.Thread(target=flood)
        sender.start()
        time.sleep(0.5)  # the server's send queue is full by now
        self.assertServedAfterTheLimit("a reply left unread", time.monotonic() - 0.5)
        sender.join(timeout=30)
        self.assertFalse(sender.is_alive())
        first.close()


class StartTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kv4-start-test-")
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.close()
        subprocess.run(["rm", "-rf", self.folder], check=False)

    def server(self, **kwargs):
        server = Server(folder=self.folder, **kwargs)
        self.servers.append(server)
        return server

    def test_the_socket_is_owner_only(self):
        server = self.server().start()
        info = os.stat(server.path)
        self.assertTrue(stat.S_ISSOCK(info.st_mode))
        self.assertEqual(stat.S_IMODE(info.st_mode), 0o600)
        self.assertIn("kv4-server listening on %s\n" % server.path, server.stdout())

    def test_a_live_server_is_left_running(self):
        first = self.server().start()
        second = self.server().start(wait=False)
        self.assertEqual(second.process.wait(timeout=30), 1)
        self.assertIn("another server is running on " + first.path, second.stderr())
        client = first.client()
        self.assertEqual(client.call("setLanguage", ["xx"]), 1)
        client.close()

    def test_a_stale_socket_or_file_is_replaced(self):
        server = self.server()
        stale = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        stale.bind(server.path)
        stale.close()  # the file stays, with nobody behind it
        for make_stale in [lambda: None, lambda: open(server.path, "w").close()]:
            make_stale()
            server.start()
            client = server.client()
            self.assertEqual(client.call("resetState"), 0)
            client.close()
            self.assertEqual(server.stop(), 0)

    def test_start_up_failures_end_with_a_message(self):
        runtime_missing = dict(os.environ, HOME=self.folder)
        runtime_missing.pop("XDG_RUNTIME_DIR", None)
        long_folder = os.path.join(self.folder, "x" * 100)
        os.makedirs(long_folder)
        cases = [
            (runtime_missing, "XDG_RUNTIME_DIR is not set"),
            (dict(runtime_missing, XDG_RUNTIME_DIR=""), "XDG_RUNTIME_DIR is not set"),
            (dict(runtime_missing, XDG_RUNTIME_DIR=self.folder + "/missing"),
             "-32003: Could not bind to: %s/missing/kv4.sock" % self.folder),
            (dict(runtime_missing, XDG_RUNTIME_DIR=long_folder + "/"),
             "-32003: Could not bind to: %s/kv4.sock (longer than 107 bytes)" % long_folder),
        ]
        for env, message in cases:
            with self.subTest(message=message):
                server = self.server(env=env).start(wait=False)
                self.assertEqual(server.process.wait(timeout=30), 1)
                self.assertIn(message, server.stderr())

    def test_stop_signals_remove_the_socket_and_exit_0(self):
        for sig in [signal.SIGTERM, signal.SIGINT]:
            with self.subTest(signal=sig):
                server = self.server().start()
                client = server.client()  # a connection open and idle
                self.assertEqual(client.call("resetState"), 0)
                self.assertEqual(server.stop(sig), 0)
                self.assertFalse(os.path.exists(server.path))
                self.assertIn("Kv4 closing down", server.stdout())
                client.close()


class LoadTest(unittest.TestCase):
    def test_many_requests_and_connections_lose_no_reply(self):
        server = Server().start()
        try:
            client = server.client()
            layout = [{"x": i * 10, "y": 0, "width": 10, "height": 10, "text": c,
                       "shiftText": c.upper()} for i, c in enumerate("abcdefghij")]
            self.assertEqual(client.call("setLayout", [100, 10, layout]), 0)
            for i in range(5000):
                self.assertEqual(client.call("processSymbol", ["abcdefghij"[i % 10], False]), 0)
                self.assertEqual(client.call("processBackspace"), 0)
            client.close()

            # A client that closes in the middle of a request, while others keep coming.
            quitter = Client(server.path)
            quitter.send(b'{"jsonrpc": "2.0", "id": 1, "meth')
            quitter.close()
            for i in range(200):
                client = server.client()
                self.assertEqual(client.call("setShiftState", [i % 3]), 0)
                client.close()
            client = server.client()
            self.assertEqual(client.call("processBackspace"), 6)
            client.close()
            self.assertEqual(server.stop(), 0)
        finally:
            server.close()


if __name__ == "__main__":
    unittest.main()
