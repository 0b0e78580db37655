# A kv4-server started on a private runtime folder and HOME, and a client that speaks its
# NUL-framed JSON-RPC over the socket, for the tests of the server.

import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

SERVER = os.environ.get("KV4_SERVER", "kv4-server")
START_TIMEOUT = 60

# A phone's letter rows in pixels: keys of 108 by 160, the rows set off by half a key and by
# a key and a half.
QWERTY_WIDTH, QWERTY_HEIGHT = 1080, 480


def qwerty_buttons():
    buttons = []
    for row, letters in enumerate(["qwertyuiop", "asdfghjkl", "zxcvbnm"]):
        for column, letter in enumerate(letters):
            buttons.append({"x": column * 108 + (0, 54, 162)[row], "y": row * 160,
                            "width": 108, "height": 160, "text": letter,
                            "shiftText": letter.upper()})
    return buttons


class Client:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(30)
        self.sock.connect(path)
        self.pending = b""
        self.next_id = 1

    def close(self):
        self.sock.close()

    def send(self, data):
        self.sock.sendall(data)

    def frame(self):
        """The next reply frame without its NUL; None when the server closed."""
        while b"\0" not in self.pending:
            try:
                chunk = self.sock.recv(65536)
            except ConnectionResetError:
                chunk = b""
            if not chunk:
                return None
            self.pending += chunk
        text, _, self.pending = self.pending.partition(b"\0")
        return text

    def exchange(self, text):
        """Sends one frame and returns the reply decoded, None for an empty reply."""
        self.send(text.encode() + b"\0" if isinstance(text, str) else text + b"\0")
        reply = self.frame()
        assert reply is not None, "the server closed the connection"
        return json.loads(reply.decode("utf-8")) if reply else None

    def request(self, method, params=None, **extra):
        message = {"jsonrpc": "2.0", "id": self.next_id, "method": method}
        self.next_id += 1
        if params is not None:
            message["params"] = params
        message.update(extra)
        reply = self.exchange(json.dumps(message))
        assert reply["id"] == message["id"], reply
        return reply

    def call(self, method, params=None):
        """The result of a method call that must succeed."""
        reply = self.request(method, params)
        assert "result" in reply, reply
        return reply["result"]

    def call_batch(self, calls):
        """The results of [(method, params)] sent as one batch, each call required to succeed."""
        messages = []
        for method, params in calls:
            message = {"jsonrpc": "2.0", "id": self.next_id, "method": method}
            self.next_id += 1
            if params is not None:
                message["params"] = params
            messages.append(message)
        replies = {reply["id"]: reply for reply in self.exchange(json.dumps(messages))}
        results = []
        for message in messages:
            reply = replies[message["id"]]
            assert "result" in reply, reply
            results.append(reply["result"])
        return results

    def type_keys(self, letters):
        """Presses the key of each letter on the layout set before."""
        for letter in letters:
            status = self.call("processSymbol", [letter, False])
            assert status == 0, (letter, status)

    def start_typing(self, language="en"):
        """A language, the QWERTY layout, no context and an empty input."""
        assert self.call("setLanguage", [language]) == 0
        assert self.call("setContext", [""]) == 0
        assert self.call("setLayout", [QWERTY_WIDTH, QWERTY_HEIGHT, qwerty_buttons()]) == 0
        assert self.call("resetState") == 0


class Server:
    """kv4-server on a runtime folder and HOME of its own; stdout and stderr kept in files."""

    def __init__(self, folder=None, env=None):
        self.owned = folder is None
        self.folder = folder or tempfile.mkdtemp(prefix="kv4-server-test-")
        self.runtime = os.path.join(self.folder, "run")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.makedirs(self.home, exist_ok=True)
        self.path = os.path.join(self.runtime, "kv4.sock")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.home)
        if env is not None:
            self.env = env
        self.process = None

    def start(self, wait=True, preexec_fn=None, cwd=None):
        count = len([n for n in os.listdir(self.folder) if n.startswith("stdout")])
        self.stdout_path = os.path.join(self.folder, "stdout%d" % count)
        self.stderr_path = os.path.join(self.folder, "stderr%d" % count)
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([SERVER], env=self.env, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err, preexec_fn=preexec_fn,
                                            cwd=cwd)
        if wait:
            self.wait_ready()
        return self

    def wait_ready(self):
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("kv4-server ended at start-up: " + self.stderr())
            if "listening on" in self.stdout():
                return
            time.sleep(0.02)
        raise AssertionError("kv4-server did not start")

    def stdout(self):
        with open(self.stdout_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def client(self):
        return Client(self.path)

    def stop(self, sig=signal.SIGTERM):
        """Sends the signal and returns the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(sig)
        return self.process.wait(timeout=30)

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.owned:
            shutil.rmtree(self.folder, ignore_errors=True)


class SharedServerTestCase(unittest.TestCase):
    """One server for the whole class."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server().start()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
