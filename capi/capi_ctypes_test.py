"""The C interface from Python's ctypes, where every handle is a c_void_p: a
handle of the wrong kind, a closed one or a stale one gives 2201 and never
ends the interpreter; eight Python threads read at once (ctypes lets go of
the interpreter's lock during each call) and every byte matches the pack.
    python3 capi_ctypes_test.py <libduskrun> <sample.pak>"""
import ctypes
import sys
import threading

BAD_HANDLE = 2201
NAMES = ["data/text/hello.txt", "data/text/long.txt", "data/text/texte_\u00e9t\u00e9.txt"]


class Entry(ctypes.Structure):
    _fields_ = [("number", ctypes.c_uint32), ("parent", ctypes.c_uint32), ("name_crc", ctypes.c_uint32),
                ("kind", ctypes.c_int32), ("size", ctypes.c_uint32), ("stored_size", ctypes.c_uint32),
                ("compressed", ctypes.c_int32), ("path", ctypes.c_char * 1024)]


class Stat(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("size", ctypes.c_uint32), ("stored_size", ctypes.c_uint32),
                ("compressed", ctypes.c_int32), ("in_pack", ctypes.c_int32)]


def load(path):
    lib = ctypes.CDLL(path)
    lib.duskrun_error_text.restype = ctypes.c_char_p
    for name in ("registry_destroy", "registry_check_data_sum", "registry_packs_only", "registry_add_known_name",
                 "registry_load_names", "mount_pack", "unmount_pack", "stat_name", "list_folder", "open",
                 "read", "seek", "tell", "size", "close", "mount_entry_count", "mount_entry", "open_entry"):
        getattr(lib, "duskrun_" + name).restype = ctypes.c_int32
    lib.duskrun_seek.argtypes = [ctypes.c_void_p, ctypes.c_int64]
    return lib


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def read_whole(lib, registry, name):
    handle = ctypes.c_void_p()
    check(lib.duskrun_open(registry, name.encode(), ctypes.byref(handle)) == 0, "open " + name)
    size, got = ctypes.c_uint32(), ctypes.c_uint32()
    lib.duskrun_size(handle, ctypes.byref(size))
    buffer = ctypes.create_string_buffer(size.value)
    check(lib.duskrun_read(handle, buffer, size, ctypes.byref(got)) == 0 and got.value == size.value, "read")
    check(lib.duskrun_close(handle) == 0, "close")
    return buffer.raw


def every_call(lib, handle, names):
    """The functions named, each called with that one handle and valid other arguments: name -> code."""
    value = ctypes.c_uint32()
    out = ctypes.c_void_p()
    calls = {
        "registry_destroy": lambda: lib.duskrun_registry_destroy(handle),
        "registry_check_data_sum": lambda: lib.duskrun_registry_check_data_sum(handle, 1),
        "registry_packs_only": lambda: lib.duskrun_registry_packs_only(handle, 0),
        "registry_add_known_name": lambda: lib.duskrun_registry_add_known_name(handle, b"x"),
        "registry_load_names": lambda: lib.duskrun_registry_load_names(handle, b"names.txt", ctypes.byref(value)),
        "mount_pack": lambda: lib.duskrun_mount_pack(handle, b"x.pak", b"x", 0, ctypes.byref(out)),
        "stat_name": lambda: lib.duskrun_stat_name(handle, b"data", ctypes.byref(Stat())),
        "list_folder": lambda: lib.duskrun_list_folder(handle, b"data", None, 0, ctypes.byref(value)),
        "open": lambda: lib.duskrun_open(handle, NAMES[0].encode(), ctypes.byref(out)),
        "mount_entry_count": lambda: lib.duskrun_mount_entry_count(handle, ctypes.byref(value)),
        "mount_entry": lambda: lib.duskrun_mount_entry(handle, 0, ctypes.byref(Entry())),
        "open_entry": lambda: lib.duskrun_open_entry(handle, 4, ctypes.byref(out)),
        "read": lambda: lib.duskrun_read(handle, ctypes.create_string_buffer(8), 8, ctypes.byref(value)),
        "seek": lambda: lib.duskrun_seek(handle, 1),
        "tell": lambda: lib.duskrun_tell(handle, ctypes.byref(value)),
        "size": lambda: lib.duskrun_size(handle, ctypes.byref(value)),
        "close": lambda: lib.duskrun_close(handle),
    }
    return {name: calls[name]() for name in names}


REGISTRY_CALLS = {"registry_destroy", "registry_check_data_sum", "registry_packs_only", "registry_add_known_name",
                  "registry_load_names", "mount_pack", "stat_name", "list_folder", "open"}
MOUNT_CALLS = {"mount_entry_count", "mount_entry", "open_entry"}
FILE_CALLS = {"read", "seek", "tell", "size", "close"}
ALL_CALLS = REGISTRY_CALLS | MOUNT_CALLS | FILE_CALLS


def handles_cannot_be_confused(lib, pack):
    registry, mount, handle = ctypes.c_void_p(), ctypes.c_void_p(), ctypes.c_void_p()
    check(lib.duskrun_registry_create(ctypes.byref(registry)) == 0, "create")
    check(lib.duskrun_mount_pack(registry, pack.encode(), b"data", 0, ctypes.byref(mount)) == 0, "mount")
    check(lib.duskrun_open(registry, NAMES[0].encode(), ctypes.byref(handle)) == 0, "open")
    for kind, calls in ((registry, REGISTRY_CALLS), (mount, MOUNT_CALLS), (handle, FILE_CALLS)):
        # Every function that takes another kind of handle refuses this one.
        for name, code in every_call(lib, kind, ALL_CALLS - calls).items():
            check(code == BAD_HANDLE, "%s with a wrong kind gave %d" % (name, code))
    check(read_whole(lib, registry, NAMES[0]).startswith(b"Hello"), "the registry still reads")
    check(lib.duskrun_close(handle) == 0, "close")
    stale = handle.value
    # The slots of closed files are used again after many more closes.
    for _ in range(1300):
        check(lib.duskrun_open(registry, NAMES[0].encode(), ctypes.byref(handle)) == 0, "reopen")
        lib.duskrun_close(handle)
    live = []
    for _ in range(300):
        check(lib.duskrun_open(registry, NAMES[0].encode(), ctypes.byref(handle)) == 0, "reopen")
        live.append(handle.value)
    for name, code in every_call(lib, ctypes.c_void_p(stale), ALL_CALLS).items():
        check(code == BAD_HANDLE, "%s with a stale handle gave %d" % (name, code))
    for value in live:
        got = ctypes.c_uint32()
        buffer = ctypes.create_string_buffer(28)
        check(lib.duskrun_read(ctypes.c_void_p(value), buffer, 28, ctypes.byref(got)) == 0 and
              buffer.raw.startswith(b"Hello"), "a new file reads its own bytes")
        check(lib.duskrun_close(ctypes.c_void_p(value)) == 0, "close")
    check(lib.duskrun_close(None) == 0 and lib.duskrun_registry_destroy(None) == 0, "null is freed")
    check(lib.duskrun_registry_destroy(registry) == 0, "destroy")
    check(lib.duskrun_registry_destroy(registry) == BAD_HANDLE, "destroyed twice")


def threads_read_the_packs_bytes(lib, pack):
    registry = ctypes.c_void_p()
    check(lib.duskrun_registry_create(ctypes.byref(registry)) == 0, "create")
    check(lib.duskrun_mount_pack(registry, pack.encode(), b"data", 0, None) == 0, "mount")
    expected = [read_whole(lib, registry, name) for name in NAMES]
    wrong = []

    def reader(number):
        own = ctypes.c_void_p()
        if number >= 6:  # a registry of its own
            lib.duskrun_registry_create(ctypes.byref(own))
            lib.duskrun_mount_pack(own, pack.encode(), b"data", number & 1, None)
        for round_ in range(300):
            which = (round_ + number) % len(NAMES)
            try:
                if read_whole(lib, own if number >= 6 else registry, NAMES[which]) != expected[which]:
                    wrong.append((number, round_))
            except AssertionError as failure:
                wrong.append((number, str(failure)))
        if number >= 6:
            lib.duskrun_registry_destroy(own)

    threads = [threading.Thread(target=reader, args=(n,)) for n in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    check(not wrong, "wrong reads from threads: %r" % wrong[:5])
    check(lib.duskrun_registry_destroy(registry) == 0, "destroy")


def main():
    lib = load(sys.argv[1])
    handles_cannot_be_confused(lib, sys.argv[2])
    threads_read_the_packs_bytes(lib, sys.argv[2])
    print("ctypes handles and threads OK")


if __name__ == "__main__":
    main()
