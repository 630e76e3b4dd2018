"""Python threads reading through the library at once (ctypes releases the
interpreter lock during each call): every byte read is the file's."""
import threading
import unittest

import duskrun
from pack_tree import TREE_FILES, built_pack, sample_pack

THREADS = 8
ROUNDS = 40
JOIN_SECONDS = 120  # a thread that hangs fails the test instead of holding the run


def run_threads(work):
    """Runs work(index) on THREADS threads started together; returns the
    exceptions they raised."""
    failures, start = [], threading.Barrier(THREADS)

    def body(index):
        try:
            start.wait()
            work(index)
        except BaseException as error:  # noqa: B036 - reported to the test below
            failures.append(error)

    threads = [threading.Thread(target=body, args=(index,), daemon=True) for index in range(THREADS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(JOIN_SECONDS)
        if thread.is_alive():
            failures.append(TimeoutError(f"{thread.name} still runs after {JOIN_SECONDS} s"))
    return failures


def read_in_pieces(file, piece):
    return b"".join(iter(lambda: file.read(piece), b""))


def first_difference(read, expected):
    """Where two byte strings first differ, in words short enough to read."""
    offset = next((i for i, (a, b) in enumerate(zip(read, expected)) if a != b), min(len(read), len(expected)))
    return f"{len(read)} bytes read, {len(expected)} expected, first difference at {offset}"


def unmount_when_no_file_reads(mount):
    """Unmounts, trying again while a reader's file still reads from the
    pack (ERROR_FILES_OPEN, which keeps the pack for that file)."""
    while True:
        try:
            return mount.unmount()
        except duskrun.Error as error:
            if error.code != duskrun.ERROR_FILES_OPEN:
                raise


class Threads(unittest.TestCase):
    def setUp(self):
        self.pack = built_pack()[0]

    def check_reads(self, registry, prefix, index, round_number):
        for offset, (path, contents) in enumerate(TREE_FILES.items()):
            with registry.open(f"{prefix}/{path}") as file:
                read = read_in_pieces(file, 1 + (index * 7919 + round_number * 131 + offset) % 16411)
            if read != contents:
                raise AssertionError(f"{path}: {first_difference(read, contents)}")

    def test_one_registry_shared_by_every_thread(self):
        with duskrun.Registry() as registry:
            registry.mount(self.pack, "mod")
            failures = run_threads(lambda index: [self.check_reads(registry, "mod", index, r) for r in range(ROUNDS)])
        self.assertEqual(failures, [])

    def test_a_registry_for_each_thread(self):
        def work(index):
            for round_number in range(ROUNDS // 4):
                with duskrun.Registry() as registry:
                    registry.mount(self.pack, "mod", load_to_memory=index % 2 == 1)
                    self.check_reads(registry, "mod", index, round_number)

        self.assertEqual(run_threads(work), [])

    def test_mounting_and_unmounting_while_others_read(self):
        with duskrun.Registry() as registry:
            registry.mount(self.pack, "mod")
            stop = threading.Event()

            def work(index):
                if index == 0:
                    try:
                        for _ in range(ROUNDS * 2):
                            unmount_when_no_file_reads(registry.mount(sample_pack(), "other"))
                    finally:
                        stop.set()
                    return
                round_number = 0
                while not stop.is_set():
                    self.check_reads(registry, "mod", index, round_number)
                    round_number += 1
                    try:
                        with registry.open("other/text/hello.txt") as file:
                            self.assertEqual(file.read(), b"Hello from inside the pack\r\n")
                    except duskrun.Error as error:
                        self.assertEqual(error.code, 2002)  # not mounted at that moment

            self.assertEqual(run_threads(work), [])


if __name__ == "__main__":
    unittest.main()
