"""Mounting, asking, listing and reading through a Registry, and its errors."""
import io
import os
import unittest

import duskrun
from pack_tree import WORK, sample_pack, skip_if_stub

HELLO = b"Hello from inside the pack\r\n"


class RegistryTest(unittest.TestCase):
    def setUp(self):
        self.registry = duskrun.Registry()
        self.addCleanup(self.registry.close)
        self.mount = self.registry.mount(sample_pack(), "data")

    def assertCode(self, code, call, *arguments):
        with self.assertRaises(duskrun.Error) as caught:
            call(*arguments)
        self.assertEqual(caught.exception.code, code, str(caught.exception))
        return caught.exception


class Reading(RegistryTest):
    def test_a_stored_and_a_compressed_file_read_whole_in_pieces_and_by_line(self):
        with self.registry.open("data/text/hello.txt") as file:
            self.assertEqual((file.size, file.read()), (28, HELLO))
        with self.registry.open("data/text/long.txt") as file:
            whole = file.read()
            file.seek(0)
            pieces = b"".join(iter(lambda: file.read(1000), b""))
        self.assertEqual((len(whole), pieces), (6240, whole))
        with io.BufferedReader(self.registry.open("data/text/long.txt")) as lines:
            self.assertEqual(next(lines), whole.splitlines(keepends=True)[0])

    def test_readinto_fills_part_of_a_buffer(self):
        buffer = bytearray(40)
        with self.registry.open("data/text/hello.txt") as file:
            self.assertEqual(file.readinto(memoryview(buffer)[5:15]), 10)
            self.assertEqual((file.readinto(bytearray(0)), file.tell()), (0, 10))
        self.assertEqual(bytes(buffer[5:15]), HELLO[:10])

    def test_seek_from_each_origin(self):
        with self.registry.open("data/text/hello.txt") as file:
            for offset, whence, position in [(4, io.SEEK_SET, 4), (6, io.SEEK_CUR, 10), (-3, io.SEEK_END, 25),
                                             (0, io.SEEK_END, 28), (-28, io.SEEK_CUR, 0)]:
                self.assertEqual(file.seek(offset, whence), position)
                self.assertEqual(file.read(3), HELLO[position:position + 3])
                file.seek(position)

    def test_seeks_outside_the_file_are_refused_and_the_position_stays(self):
        with self.registry.open("data/text/hello.txt") as file:
            file.seek(7)
            for offset, whence in [(-1, io.SEEK_SET), (29, io.SEEK_SET), (1, io.SEEK_END), (-8, io.SEEK_CUR),
                                   (1 << 63, io.SEEK_SET), (1 << 32, io.SEEK_SET)]:
                self.assertCode(duskrun.ERROR_SEEK_OUTSIDE, file.seek, offset, whence)
                self.assertEqual(file.tell(), 7)

    def test_stat_and_list_folder_with_known_names(self):
        self.registry.add_known_name("text/hello.txt")
        self.registry.add_known_name("long.txt")
        stat = self.registry.stat("data/text/long.txt")
        self.assertEqual(stat, duskrun.Stat(duskrun.KIND_FILE, 6240, stat.stored_size, True, True))
        self.assertLess(stat.stored_size, 6240)
        self.assertEqual(self.registry.stat("data/text").kind, duskrun.KIND_FOLDER)
        children = {child.name: child for child in self.registry.list_folder("data/text")}
        self.assertEqual(sorted(children), ["", "hello.txt", "long.txt"])
        self.assertEqual((children["hello.txt"].size, children["long.txt"].compressed), (28, True))

    def test_a_disk_file_is_read_where_no_pack_serves_the_name(self):
        disk_file = WORK / "on-disk.txt"
        disk_file.write_bytes(b"from the disk")
        with self.registry.open(str(disk_file)) as file:
            self.assertEqual(file.read(), b"from the disk")
        self.assertFalse(self.registry.stat(str(disk_file)).in_pack)


class Errors(RegistryTest):
    def test_codes_with_their_texts(self):
        for name, code in [("data/missing.txt", 2002), ("data/text", 2006), ("data/text/\u4e2d.txt", 2008)]:
            with self.subTest(name=name):
                error = self.assertCode(code, self.registry.open, name)
                self.assertEqual((error.subject, error.text), (name, self.registry.library.error_text(code)))
                self.assertEqual(str(error), f"{name}: error {code} ({error.text})")
                self.assertIsInstance(error, OSError)

    def test_a_pack_that_is_not_there_is_refused_with_a_mount_code(self):
        with self.assertRaises(duskrun.Error) as caught:
            self.registry.mount(WORK / "no-such.pak", "more")
        self.assertGreater(caught.exception.code, duskrun.ERROR_MOUNT_BASE)
        self.assertLess(caught.exception.code, duskrun.ERROR_MOUNT_BASE + 100)

    def test_names_with_a_nul_never_reach_the_library(self):
        for call in (self.registry.open, self.registry.stat, self.registry.add_known_name):
            with self.assertRaises(ValueError):
                call("data/text/hello.txt\0.png")

    def test_a_closed_file_and_a_closed_registry_refuse_use(self):
        file = self.registry.open("data/text/hello.txt")
        file.close()
        file.close()
        with self.assertRaises(ValueError):
            file.read()
        still_open = self.registry.open("data/text/long.txt")
        self.registry.close()
        self.assertTrue(still_open.closed)
        self.assertFalse(self.mount.mounted)
        with self.assertRaises(ValueError):
            self.registry.open("data/text/hello.txt")
        self.registry.close()

    def test_unmount_waits_for_a_file_that_reads_from_the_pack(self):
        file = self.registry.open("data/text/hello.txt")
        self.assertCode(duskrun.ERROR_FILES_OPEN, self.mount.unmount)
        file.close()
        self.mount.unmount()
        self.assertCode(2002, self.registry.open, "data/text/hello.txt")


class PacksOnly(RegistryTest):
    def test_names_stay_inside_the_packs(self):
        disk_file = WORK / "beside.txt"
        disk_file.write_bytes(b"disk")
        skip_if_stub(self, lambda: self.registry.packs_only(True))
        with self.registry.open("data/text/hello.txt") as file:
            self.assertEqual(file.read(), HELLO)
        self.assertCode(duskrun.ERROR_OUTSIDE_PACKS, self.registry.open, str(disk_file))
        for name in ["/etc/hostname", "data/../../../../etc/hostname", "data/text/../../../beside.txt"]:
            with self.subTest(name=name):
                self.assertCode(duskrun.ERROR_OUTSIDE_PACKS, self.registry.open, name)
        relative = os.path.relpath(disk_file)
        with self.assertRaises(duskrun.Error):
            self.registry.open(relative)
        self.registry.packs_only(False)
        with self.registry.open(str(disk_file)) as file:
            self.assertEqual(file.read(), b"disk")


if __name__ == "__main__":
    unittest.main()
