#!/usr/bin/env python3
"""Reads files of a pack through the engine's C interface from Python (ctypes).

    python3 read_pack.py <libduskrun.so or duskrun.dll> <pack>

Mounts the pack at "data", prints the children of data/text, reads a stored
and a compressed file, and shows that a bad name comes back as a code."""
import ctypes
import sys


class Stat(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("size", ctypes.c_uint32), ("stored_size", ctypes.c_uint32),
                ("compressed", ctypes.c_int32), ("in_pack", ctypes.c_int32)]


class Child(ctypes.Structure):
    _fields_ = [("name_crc", ctypes.c_uint32), ("kind", ctypes.c_int32), ("size", ctypes.c_uint32),
                ("stored_size", ctypes.c_uint32), ("compressed", ctypes.c_int32), ("name", ctypes.c_char * 256)]


def load(path):
    lib = ctypes.CDLL(path)
    handle = ctypes.c_void_p
    for name, arguments in {
        "duskrun_error_text": [ctypes.c_int32],
        "duskrun_registry_create": [ctypes.POINTER(handle)],
        "duskrun_registry_destroy": [handle],
        "duskrun_registry_add_known_name": [handle, ctypes.c_char_p],
        "duskrun_mount_pack": [handle, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32, ctypes.POINTER(handle)],
        "duskrun_stat_name": [handle, ctypes.c_char_p, ctypes.POINTER(Stat)],
        "duskrun_list_folder": [handle, ctypes.c_char_p, ctypes.POINTER(Child), ctypes.c_uint32,
                                ctypes.POINTER(ctypes.c_uint32)],
        "duskrun_open": [handle, ctypes.c_char_p, ctypes.POINTER(handle)],
        "duskrun_read": [handle, ctypes.c_void_p, ctypes.c_uint32, ctypes.POINTER(ctypes.c_uint32)],
        "duskrun_size": [handle, ctypes.POINTER(ctypes.c_uint32)],
        "duskrun_close": [handle],
    }.items():
        function = getattr(lib, name)
        function.argtypes = arguments
        function.restype = ctypes.c_char_p if name == "duskrun_error_text" else ctypes.c_int32
    return lib


class DuskrunError(Exception):
    pass


def check(lib, code):
    if code != 0:
        raise DuskrunError(f"error {code} ({lib.duskrun_error_text(code).decode()})")


def read_file(lib, registry, name):
    file = ctypes.c_void_p()
    check(lib, lib.duskrun_open(registry, name.encode(), ctypes.byref(file)))
    try:
        size = ctypes.c_uint32()
        check(lib, lib.duskrun_size(file, ctypes.byref(size)))
        buffer = ctypes.create_string_buffer(size.value)
        got = ctypes.c_uint32()
        check(lib, lib.duskrun_read(file, buffer, size, ctypes.byref(got)))
        return buffer.raw[:got.value]
    finally:
        check(lib, lib.duskrun_close(file))


def main():
    lib = load(sys.argv[1])
    registry = ctypes.c_void_p()
    check(lib, lib.duskrun_registry_create(ctypes.byref(registry)))
    try:
        check(lib, lib.duskrun_mount_pack(registry, sys.argv[2].encode(), b"data", 0, None))
        for name in ["text/hello.txt", "text/long.txt", "texte_été.txt"]:
            check(lib, lib.duskrun_registry_add_known_name(registry, name.encode()))
        children = (Child * 16)()
        count = ctypes.c_uint32()
        check(lib, lib.duskrun_list_folder(registry, b"data/text", children, 16, ctypes.byref(count)))
        for child in children[:count.value]:
            print(f"data/text: {child.name.decode() or hex(child.name_crc)}, {child.size} bytes"
                  f"{' compressed' if child.compressed else ''}")
        hello = read_file(lib, registry, "data/text/hello.txt")
        long_text = read_file(lib, registry, "data/text/long.txt")
        print(f"hello.txt: {hello!r}")
        print(f"long.txt: {len(long_text)} bytes, first line {long_text.splitlines()[0].decode()!r}")
        try:
            read_file(lib, registry, "data/text/\u4e2d.txt")
        except DuskrunError as error:
            print(f"a name outside Windows-1252: {error}")
        stat = Stat()
        check(lib, lib.duskrun_stat_name(registry, b"data/text/long.txt", ctypes.byref(stat)))
        ok = (hello == b"Hello from inside the pack\r\n" and len(long_text) == 6240 and stat.compressed == 1
              and count.value == 3)
    finally:
        check(lib, lib.duskrun_registry_destroy(registry))
    print("ctypes OK" if ok else "ctypes FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
