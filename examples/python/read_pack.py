#!/usr/bin/env python3
"""Reads files of a pack through the engine's C library from Python, with the
package duskrun (capi/python; installed from an SDK with
`pip install <sdk>/share/duskrun/python`).

    python3 read_pack.py <pack> [<libduskrun.so or duskrun.dll>]

Mounts the pack at "data", prints the children of data/text, reads a stored
and a compressed file, and shows that a bad name comes back as an error with
its code. Without a library path the package finds one itself (DUSKRUN_LIBRARY,
the SDK it was installed from, the system)."""
import sys

import duskrun


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: read_pack.py <pack> [<libduskrun.so or duskrun.dll>]", file=sys.stderr)
        return 2
    with duskrun.Registry(sys.argv[2] if len(sys.argv) == 3 else None) as registry:
        registry.mount(sys.argv[1], "data")
        for name in ["text/hello.txt", "text/long.txt", "texte_\u00e9t\u00e9.txt"]:
            registry.add_known_name(name)
        children = registry.list_folder("data/text")
        for child in children:
            print(f"data/text: {child.name or hex(child.name_crc)}, {child.size} bytes"
                  f"{' compressed' if child.compressed else ''}")
        with registry.open("data/text/hello.txt") as file:
            hello = file.read()
        with registry.open("data/text/long.txt") as file:
            long_text = file.read()
        print(f"hello.txt: {hello!r}")
        print(f"long.txt: {len(long_text)} bytes, first line {long_text.splitlines()[0].decode()!r}")
        try:
            registry.open("data/text/\u4e2d.txt")
        except duskrun.Error as error:
            print(f"a name outside Windows-1252: {error}")
        stat = registry.stat("data/text/long.txt")
    ok = hello == b"Hello from inside the pack\r\n" and len(long_text) == 6240 and stat.compressed and len(children) == 3
    print("ctypes OK" if ok else "ctypes FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
