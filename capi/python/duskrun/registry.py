"""Registry: the packs a program mounts, and the names it opens through them."""
import collections
import ctypes
import os
import threading
import weakref

from ._library import ChildRecord, StatRecord, load_library
from .errors import check
from .file import File
from .mount import Mount

Stat = collections.namedtuple("Stat", "kind size stored_size compressed in_pack")
Stat.__doc__ = """What Registry.stat says of a name: its kind (KIND_MISSING, KIND_FILE,
KIND_FOLDER), the bytes a reader gets, the bytes in the pack (on disk the
size), whether it is compressed, and whether a mounted pack serves it."""

Child = collections.namedtuple("Child", "name_crc kind size stored_size compressed name")
Child.__doc__ = """A child of a folder of the mounted packs: the CRC of its name, its kind,
sizes, whether it is compressed, and its name when a known name matches
("" otherwise)."""


def pack_name(name):
    """A name inside the packs as the library takes it: UTF-8 bytes."""
    data = name.encode("utf-8") if isinstance(name, str) else bytes(name)
    if b"\0" in data:
        raise ValueError(f"{name!r}: a name holds no NUL character")
    return data


def disk_path(path):
    """A path on the disk as the library takes it: the system's bytes (UTF-8
    on Windows, which the library turns into the wide path)."""
    data = os.fsencode(path)
    if b"\0" in data:
        raise ValueError(f"{path!r}: a path holds no NUL character")
    return data


class Registry:
    """Mounted packs and the settings that go with them. Use it with `with`,
    or call close(): closing it closes the files it opened and unmounts its
    packs. Every method may be called from any thread (the library serializes
    its calls).

    library: a path to the C library, a loaded Library, or None to find it
    (argument, DUSKRUN_LIBRARY, the SDK this package came from, the system)."""

    def __init__(self, library=None):
        self.library = load_library(library)
        handle = ctypes.c_void_p()
        check(self.library, self.library.duskrun_registry_create(ctypes.byref(handle)))
        self._handle = handle
        self._lock = threading.Lock()
        self._files = weakref.WeakSet()
        self._mounts = []

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        if getattr(self, "_handle", None) is not None:
            self.close()

    @property
    def closed(self):
        return self._handle is None

    @property
    def handle(self):
        if self._handle is None:
            raise ValueError("the registry is closed")
        return self._handle

    def _call(self, function, *arguments, subject=None):
        check(self.library, function(self.handle, *arguments), subject)

    def close(self):
        """Closes the files still open from this registry, then ends it."""
        with self._lock:
            handle, self._handle = self._handle, None
            files, self._files = list(self._files), weakref.WeakSet()
            mounts, self._mounts = self._mounts, []
        if handle is None:
            return
        for file in files:
            try:
                file.close()
            except OSError:
                pass  # the library freed the handle all the same
        for mount in mounts:
            mount._handle = None
        check(self.library, self.library.duskrun_registry_destroy(handle))

    def packs_only(self, on=True):
        """On: names are served by the mounted packs alone, never the disk;
        absolute names and ".." above the root raise ERROR_OUTSIDE_PACKS."""
        self._call(self.library.duskrun_registry_packs_only, 1 if on else 0)

    def check_data_sum(self, on=True):
        """On: opening a stored entry checks its bytes against the pack first."""
        self._call(self.library.duskrun_registry_check_data_sum, 1 if on else 0)

    def add_known_name(self, name):
        """A name whose last component names entries that list_folder and
        walk find by CRC."""
        self._call(self.library.duskrun_registry_add_known_name, pack_name(name), subject=name)

    def load_names(self, names_path):
        """Adds every name of a names file (UTF-8, one a line, as pakforge
        writes it); returns how many were added."""
        added = ctypes.c_uint32()
        self._call(self.library.duskrun_registry_load_names, disk_path(names_path), ctypes.byref(added),
                   subject=os.fspath(names_path))
        return added.value

    def mount(self, pack_path, mount_path="", load_to_memory=False):
        """Mounts a pack file at mount_path; returns its Mount."""
        handle = ctypes.c_void_p()
        self._call(self.library.duskrun_mount_pack, disk_path(pack_path), pack_name(mount_path),
                   1 if load_to_memory else 0, ctypes.byref(handle), subject=os.fspath(pack_path))
        mount = Mount(self, handle, os.fspath(pack_path), mount_path)
        with self._lock:
            self._mounts.append(mount)
        return mount

    def _forget_mount(self, mount):
        with self._lock:
            if mount in self._mounts:
                self._mounts.remove(mount)

    def stat(self, name):
        """What a name is, looking where open looks."""
        record = StatRecord()
        self._call(self.library.duskrun_stat_name, pack_name(name), ctypes.byref(record), subject=name)
        return Stat(record.kind, record.size, record.stored_size, bool(record.compressed), bool(record.in_pack))

    def list_folder(self, folder=""):
        """The children of a folder of the mounted packs."""
        name = pack_name(folder)
        count = ctypes.c_uint32()
        self._call(self.library.duskrun_list_folder, name, None, 0, ctypes.byref(count), subject=folder)
        while True:  # another thread may mount more between the two calls
            capacity = count.value
            children = (ChildRecord * capacity)()
            self._call(self.library.duskrun_list_folder, name, children, capacity, ctypes.byref(count),
                       subject=folder)
            if count.value <= capacity:
                return [Child(c.name_crc, c.kind, c.size, c.stored_size, bool(c.compressed), c.name.decode("utf-8"))
                        for c in children[:count.value]]

    def open(self, name):
        """Opens a name for reading: the mounted packs first, then the disk
        (unless packs_only). Returns a File."""
        handle = ctypes.c_void_p()
        self._call(self.library.duskrun_open, pack_name(name), ctypes.byref(handle), subject=name)
        return self._adopt_file(handle, name)

    def _adopt_file(self, handle, name):
        file = File(self, handle, name)
        with self._lock:
            self._files.add(file)
        return file

    def _forget_file(self, file):
        with self._lock:
            self._files.discard(file)
