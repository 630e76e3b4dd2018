"""Every entry of a pack: walked, opened by number, dumped to a folder."""
import collections
import os
import subprocess
import sys
import unittest
from pathlib import Path

import duskrun
from pack_tree import TREE_FILES, WORK, built_pack, skip_if_stub


def folders_of(paths):
    return {"/".join(path.split("/")[:end]) for path in paths for end in range(1, path.count("/") + 1)}


class Walking(unittest.TestCase):
    def setUp(self):
        self.pack, self.names, self.tree = built_pack()
        self.registry = duskrun.Registry()
        self.addCleanup(self.registry.close)
        self.mount = self.registry.mount(self.pack, "mod")

    def walk(self):
        return skip_if_stub(self, lambda: list(self.mount.walk()))

    def test_with_the_names_file_every_entry_has_its_path_and_its_bytes(self):
        self.assertGreater(skip_if_stub(self, lambda: self.registry.load_names(self.names)), 0)
        entries = self.walk()
        self.assertEqual(len(entries), self.mount.entry_count())
        self.assertEqual((entries[0].number, entries[0].kind, entries[0].path), (0, duskrun.KIND_FOLDER, ""))
        self.assertEqual({e.path for e in entries if e.is_file}, set(TREE_FILES))
        self.assertEqual({e.path for e in entries[1:] if e.is_folder}, folders_of(TREE_FILES))
        for entry in entries:
            self.assertEqual(entry, self.mount.entry(entry.number))
            parent = entries[entry.parent]
            self.assertTrue(parent.is_folder)
            if entry.number and entry.path:
                self.assertEqual(parent.path, entry.path.rpartition("/")[0])
            if entry.is_file:
                with self.mount.open_entry(entry) as file:
                    self.assertEqual(file.read(), TREE_FILES[entry.path], entry.path)
                self.assertEqual(entry.size, len(TREE_FILES[entry.path]))
        long_text = next(e for e in entries if e.path == "text/long.txt")
        self.assertTrue(long_text.compressed)
        self.assertLess(long_text.stored_size, long_text.size)

    def test_without_names_every_file_is_still_read_by_number(self):
        entries = self.walk()
        self.assertTrue(all(entry.path == "" for entry in entries))
        contents = []
        for entry in entries:
            if entry.is_file:
                with self.mount.open_entry(entry.number) as file:
                    contents.append(file.read())
        self.assertEqual(collections.Counter(contents), collections.Counter(TREE_FILES.values()))

    def test_numbers_past_the_end_and_folders(self):
        count = skip_if_stub(self, self.mount.entry_count)
        for call, number, code in [(self.mount.entry, count, duskrun.ERROR_NO_ENTRY),
                                   (self.mount.entry, 0xFFFFFFFF, duskrun.ERROR_NO_ENTRY),
                                   (self.mount.open_entry, count, duskrun.ERROR_NO_ENTRY),
                                   (self.mount.open_entry, 0, 2006)]:
            with self.subTest(call=call.__name__, number=number):
                with self.assertRaises(duskrun.Error) as caught:
                    call(number)
                self.assertEqual(caught.exception.code, code)


class DumpingAPack(unittest.TestCase):
    """examples/python/dump_pack.py writes the pack into a folder that must
    hold exactly the tree the pack was built from, byte for byte."""

    def dump(self, out, *names):
        script = Path(os.environ["DUSKRUN_EXAMPLES"]) / "dump_pack.py"
        return subprocess.run([sys.executable, str(script), str(self.pack), str(out), *map(str, names)],
                              capture_output=True, text=True)

    def setUp(self):
        if "DUSKRUN_EXAMPLES" not in os.environ:
            self.skipTest("DUSKRUN_EXAMPLES: the examples folder is not given")
        self.pack, self.names, self.tree = built_pack()
        with duskrun.Registry() as registry:
            skip_if_stub(self, lambda: registry.load_names(self.names))

    def test_the_dump_is_the_tree(self):
        out = WORK / "dump"
        result = self.dump(out, self.names)
        self.assertEqual(result.returncode, 0, result.stderr)
        total = sum(map(len, TREE_FILES.values()))
        self.assertEqual(result.stdout.strip(),
                         f"{len(TREE_FILES)} files, {total} bytes written to {out}; 0 files without a known name")
        dumped = {p.relative_to(out).as_posix(): p.read_bytes() for p in out.rglob("*") if p.is_file()}
        self.assertEqual(dumped, TREE_FILES)
        self.assertEqual({p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_dir()},
                         folders_of(TREE_FILES))

    def test_without_names_nothing_is_written_under_a_made_up_name(self):
        out = WORK / "dump-unnamed"
        result = self.dump(out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(f"0 files, 0 bytes written to {out}; {len(TREE_FILES)} files without a known name",
                      result.stdout)
        self.assertEqual(list(out.iterdir()), [])

    def test_a_folder_that_holds_files_is_refused_untouched(self):
        out = WORK / "dump-occupied"
        out.mkdir()
        (out / "mine.txt").write_bytes(b"mine")
        result = self.dump(out, self.names)
        self.assertEqual(result.returncode, 1)
        self.assertIn("not empty", result.stderr)
        self.assertEqual([p.name for p in out.iterdir()], ["mine.txt"])


if __name__ == "__main__":
    unittest.main()
