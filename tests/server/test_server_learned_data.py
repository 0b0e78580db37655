# Tests of kv4-server's learned-data file "kv4.dlm": where and how it is made, its lock, its
# length check, links it must not follow, and the image kept across a restart.

import fcntl
import os
import resource
import shutil
import signal
import stat
import tempfile
import unittest

from server_client import Server

IMAGE_SIZE = 1249856
# Version 3, the record marker 5160 and the image size, little-endian.
IMAGE_HEADER = bytes([3]) + (5160).to_bytes(2, "little") + IMAGE_SIZE.to_bytes(4, "little")
IN_USE = "is in use by another program, running without learned data"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def lock_is_free(path):
    with open(path, "rb") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return False
        fcntl.flock(f, fcntl.LOCK_UN)
        return True


def dlm_lines(server):
    return [line for line in server.stdout().splitlines() if "dlm file" in line or "DLM" in line]


def files_cannot_grow():
    # As "ulimit -f 100" does; SIGXFSZ keeps its default action, which ends a process.
    resource.setrlimit(resource.RLIMIT_FSIZE, (100 * 1024, 100 * 1024))


class LearnedDataTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kv4-learned-test-")
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def server(self, folder=None, home=None):
        folder = folder or self.folder
        server = Server(folder=folder)
        if home is not None:
            server.home = home
            server.env["HOME"] = home
        self.servers.append(server)
        return server

    def data_folder(self, home):
        return os.path.join(home, ".local", "share", "kv4")

    def dlm(self, server):
        return os.path.join(self.data_folder(server.home), "kv4.dlm")

    def assertServes(self, server):
        client = server.client()
        self.assertEqual(client.call("setLanguage", ["en"]), 0)
        self.assertIsInstance(client.call("getCandidates"), list)
        client.close()

    def test_a_new_file_is_owner_only_in_owner_only_folders(self):
        server = self.server().start()
        path = self.dlm(server)
        info = os.stat(path)
        self.assertTrue(stat.S_ISREG(info.st_mode))
        self.assertEqual(stat.S_IMODE(info.st_mode), 0o600)
        self.assertEqual(info.st_size, IMAGE_SIZE)
        self.assertEqual(read(path)[:len(IMAGE_HEADER)], IMAGE_HEADER)
        folder = self.data_folder(server.home)
        for level in range(3):
            self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o700, folder)
            folder = os.path.dirname(folder)
        self.assertEqual(dlm_lines(server), [])  # nothing failed
        self.assertServes(server)

    def test_the_image_is_kept_across_restarts_and_stops(self):
        server = self.server()
        images = []
        for sig in [signal.SIGTERM, signal.SIGINT]:
            server.start()
            self.assertServes(server)
            self.assertFalse(lock_is_free(self.dlm(server)))  # locked while it runs
            self.assertEqual(server.stop(sig), 0)
            self.assertTrue(lock_is_free(self.dlm(server)))
            images.append(read(self.dlm(server)))
        self.assertEqual(images[0][:len(IMAGE_HEADER)], IMAGE_HEADER)
        self.assertEqual(images[1], images[0])  # attached as it was, not emptied

    def test_a_word_accepted_as_typed_is_learned_into_the_file(self):
        server = self.server().start()
        fresh = read(self.dlm(server))
        client = server.client()
        client.start_typing()
        client.type_keys("zorblat")
        self.assertEqual(client.call("acceptWord", ["zorblat", True]), 0)
        client.close()
        self.assertEqual(server.stop(), 0)
        self.assertNotEqual(read(self.dlm(server)), fresh)

    def test_a_word_accepted_as_typed_is_offered_after_a_restart(self):
        server = self.server().start()
        client = server.client()
        client.start_typing()
        client.type_keys("zorbl")
        self.assertNotIn("zorblat", client.call("getCandidates"))
        client.call("resetState")
        client.type_keys("zorblat")
        self.assertEqual(client.call("acceptWord", ["zorblat", True]), 0)
        client.close()
        self.assertEqual(server.stop(), 0)
        server.start()
        client = server.client()
        client.start_typing()
        client.type_keys("zorbl")
        self.assertIn("zorblat", client.call("getCandidates")[:3])
        client.close()

    def test_a_word_accepted_as_typed_is_learned_after_the_context_before_it(self):
        """The finished word follows the text the client gave as context: typed out twice
        after "kv4", it is predicted there with nothing typed, and not after another word."""
        server = self.server().start()
        client = server.client()
        client.start_typing()
        for _ in range(2):
            self.assertEqual(client.call("setContext", ["kv4 "]), 0)
            client.type_keys("zorblat")
            self.assertEqual(client.call("acceptWord", ["zorblat", True]), 0)
        self.assertEqual(client.call("setContext", ["kv4 "]), 0)
        self.assertIn("zorblat", client.call("getCandidates")[:3])
        self.assertEqual(client.call("setContext", ["the "]), 0)
        self.assertNotIn("zorblat", client.call("getCandidates"))
        client.close()

    def test_a_phrase_of_everyday_words_typed_twice_is_predicted_after_a_restart(self):
        """Typed out twice, word by word after the text before it, a phrase of words the
        database knows is offered word by word the next time with nothing typed, ahead of
        what the database's own model expects there."""
        phrase = ["we", "bought", "purple", "monkey", "dishwasher"]
        server = self.server().start()
        client = server.client()
        client.start_typing()
        for _ in range(2):
            for i, word in enumerate(phrase):
                self.assertEqual(client.call("setContext", [" ".join(phrase[:i] + [""])]), 0)
                client.type_keys(word)
                self.assertEqual(client.call("acceptWord", [word, True]), 0)
        client.close()
        self.assertEqual(server.stop(), 0)
        server.start()
        client = server.client()
        client.start_typing()
        for i in (3, 4):
            self.assertEqual(client.call("setContext", [" ".join(phrase[:i] + [""])]), 0)
            self.assertIn(phrase[i], client.call("getCandidates")[:3], phrase[:i])
        client.close()

    def test_an_existing_file_is_cut_to_the_image_and_made_owner_only(self):
        server = self.server()
        path = self.dlm(server)
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as f:
            f.write(b"\1" * (2 * IMAGE_SIZE))
        os.chmod(path, 0o644)
        server.start()
        info = os.stat(path)
        self.assertEqual(info.st_size, IMAGE_SIZE)
        self.assertEqual(stat.S_IMODE(info.st_mode), 0o600)
        self.assertEqual(read(path)[:len(IMAGE_HEADER)], IMAGE_HEADER)

    def test_a_second_server_on_the_same_file_runs_without_it(self):
        first = self.server().start()
        image = read(self.dlm(first))
        second = self.server(folder=tempfile.mkdtemp(dir=self.folder), home=first.home).start()
        self.assertEqual(dlm_lines(second), ["Kv4: dlm file %s %s" % (self.dlm(first), IN_USE)])
        self.assertServes(second)
        self.assertEqual(second.stop(), 0)
        self.assertEqual(read(self.dlm(first)), image)
        self.assertFalse(lock_is_free(self.dlm(first)))  # still the first server's

    def test_a_file_locked_by_another_program_is_left_as_it_is(self):
        server = self.server()
        path = self.dlm(server)
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as holder:
            fcntl.flock(holder, fcntl.LOCK_EX)
            server.start()
            self.assertIn(IN_USE, server.stdout())
            self.assertServes(server)
            self.assertEqual(os.path.getsize(path), 0)  # not sized under another's lock
            self.assertWordsTakenWithoutLearning(server)

    def assertWordsTakenWithoutLearning(self, server):
        """Without learned data a finished or chosen word is taken all the same: 92 says
        only that nothing was learned, and the input is over."""
        client = server.client()
        client.start_typing()
        for accept, line in [(lambda: client.call("acceptWord", ["hello", True]),
                              "Kv4: error accepting word: 92\n"),
                             (lambda: client.call("acceptPrediction", [0]),
                              "Kv4: Error accepting prediction: 92\n")]:
            with self.subTest(line=line):
                client.type_keys("hel")
                self.assertTrue(client.call("getCandidates"))
                self.assertEqual(accept(), 92)
                self.assertIn(line, server.stdout())
                self.assertEqual(client.call("processBackspace"), 6)  # nothing left to delete
        client.close()

    def test_a_file_that_cannot_grow_is_not_mapped(self):
        server = self.server().start(preexec_fn=files_cannot_grow)
        self.assertIn("Failed to size dlm file %s: File too large\n" % self.dlm(server),
                      server.stdout())
        self.assertServes(server)
        self.assertWordsTakenWithoutLearning(server)
        self.assertTrue(lock_is_free(self.dlm(server)))  # let go: nothing attached
        self.assertEqual(server.stop(), 0)

    def test_an_image_the_engine_refuses_is_let_go_unchanged(self):
        server = self.server()
        path = self.dlm(server)
        os.makedirs(os.path.dirname(path))
        older = bytes([2]) + IMAGE_HEADER[1:] + b"\7" * 100
        with open(path, "wb") as f:
            f.write(older + bytes(IMAGE_SIZE - len(older)))
        server.start()
        self.assertIn("Error initializing DLM file: 93\n", server.stdout())
        self.assertTrue(lock_is_free(path))
        self.assertServes(server)
        self.assertEqual(read(path)[:len(older)], older)

    def test_links_and_files_of_others_are_not_followed(self):
        home = os.path.join(self.folder, "home")
        folder = self.data_folder(home)
        os.makedirs(folder)
        elsewhere = os.path.join(self.folder, "elsewhere")
        with open(elsewhere, "wb") as f:
            f.write(b"keep")
        for name, make in [("a link to another file", lambda p: os.symlink(elsewhere, p)),
                           ("a second name of another file", lambda p: os.link(elsewhere, p)),
                           ("a pipe", lambda p: os.mkfifo(p)),
                           ("a folder", lambda p: os.mkdir(p))]:
            with self.subTest(name=name):
                path = os.path.join(folder, "kv4.dlm")
                make(path)
                server = self.server(home=home).start()
                self.assertIn("Failed to open dlm file %s\n" % path, server.stdout())
                self.assertServes(server)
                self.assertEqual(server.stop(), 0)
                if os.path.isdir(path) and not os.path.islink(path):
                    os.rmdir(path)
                else:
                    os.remove(path)
        self.assertEqual(read(elsewhere), b"keep")

    def test_a_folder_others_can_write_to_is_not_used(self):
        home = os.path.join(self.folder, "home")
        folder = self.data_folder(home)
        os.makedirs(folder)
        for mode in [0o777, 0o1777, 0o770, 0o702]:
            with self.subTest(mode=oct(mode)):
                os.chmod(folder, mode)
                server = self.server(home=home).start()
                self.assertIn("Failed to open dlm file %s\n" % os.path.join(folder, "kv4.dlm"),
                              server.stdout())
                self.assertEqual(os.listdir(folder), [])  # nothing made in it
                self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), mode)
                self.assertServes(server)
                self.assertEqual(server.stop(), 0)

    def test_a_folder_linked_to_the_users_own_is_followed(self):
        home = os.path.join(self.folder, "home")
        own = os.path.join(self.folder, "dotfiles-share")
        os.makedirs(own)
        os.makedirs(os.path.join(home, ".local"))
        os.symlink(own, os.path.join(home, ".local", "share"))
        self.server(home=home).start()
        self.assertEqual(os.path.getsize(os.path.join(own, "kv4", "kv4.dlm")), IMAGE_SIZE)

    @unittest.skipUnless(os.geteuid() == 0, "making a folder of another user needs root")
    def test_a_folder_of_another_user_is_not_entered(self):
        home = os.path.join(self.folder, "home")
        theirs = os.path.join(self.folder, "theirs")
        os.makedirs(theirs, mode=0o777)
        os.chown(theirs, 65534, 65534)
        os.makedirs(os.path.join(home, ".local", "share"))
        os.symlink(theirs, os.path.join(home, ".local", "share", "kv4"))
        server = self.server(home=home).start()
        self.assertIn("Failed to open dlm file", server.stdout())
        self.assertEqual(os.listdir(theirs), [])
        self.assertServes(server)

    def test_without_home_the_folder_lies_in_the_working_directory(self):
        server = self.server()
        del server.env["HOME"]
        work = os.path.join(self.folder, "work")
        os.makedirs(work)
        server.start(cwd=work)
        self.assertEqual(os.path.getsize(os.path.join(work, ".local/share/kv4/kv4.dlm")),
                         IMAGE_SIZE)


if __name__ == "__main__":
    unittest.main()
