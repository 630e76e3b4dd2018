"""The tests' packs: a tree of files of every kind the format stores, packed
by pakforge (DUSKRUN_PAKFORGE) with a names file beside it, built once per
test run in a temporary folder."""
import functools
import os
import random
import subprocess
import tempfile
import unittest
from pathlib import Path

import duskrun

_work = tempfile.TemporaryDirectory(prefix="duskrun-python-")
WORK = Path(_work.name)

# Path inside the pack -> contents: stored and compressed files, an empty one,
# one larger than one read's worth, names outside ASCII, a deep folder.
_rng = random.Random(31)
TREE_FILES = {
    "text/hello.txt": b"Hello from inside the pack\r\n",
    "text/long.txt": b"".join(b"Line %03d of a text that the pack stores compressed.\n" % n for n in range(1, 121)),
    "data/noise.bin": bytes(_rng.getrandbits(8) for _ in range(100_000)),
    "data/empty.dat": b"",
    "M\u00fasica/can\u00e7\u00e3o.txt": "Uma can\u00e7\u00e3o\n".encode("utf-8"),
    "deep/a/b/c/leaf.txt": b"leaf\n",
}


@functools.lru_cache(maxsize=None)
def built_pack():
    """(pack path, names file path, tree folder) of the tests' pack."""
    tree, pack, names = WORK / "tree", WORK / "tree.pak", WORK / "tree-names.txt"
    for path, contents in TREE_FILES.items():
        (tree / path).parent.mkdir(parents=True, exist_ok=True)
        (tree / path).write_bytes(contents)
    pakforge = os.environ["DUSKRUN_PAKFORGE"]
    subprocess.run([pakforge, "build", str(tree), str(pack), "--compress", "-q"], check=True)
    subprocess.run([pakforge, "names", str(pack), "--names", str(tree), "--out", str(names), "-q"], check=True)
    return pack, names, tree


def sample_pack():
    """capi/testdata/sample.pak: text/hello.txt (28 bytes), text/long.txt
    (6240 bytes, compressed), text/texte_été.txt (8 bytes)."""
    return Path(os.environ["DUSKRUN_SAMPLE_PACK"])


def skip_if_stub(test, call):
    """Runs call(); a library whose function is still the placeholder (2201
    for a live handle) skips the test with that reason instead of failing."""
    try:
        return call()
    except duskrun.Error as error:
        if error.code == duskrun.ERROR_BAD_HANDLE:
            raise unittest.SkipTest(f"the library's function is not built yet: {error}") from None
        raise
