"""Mount: one pack mounted in a Registry; its entries by number."""
import collections
import ctypes

from ._library import EntryRecord
from .errors import KIND_FILE, KIND_FOLDER, check


class Entry(collections.namedtuple("Entry", "number parent name_crc kind size stored_size compressed path")):
    """An entry of a pack's directory: its number (0 is the root folder), the
    number of the folder that holds it, the CRC of its name, its kind
    (KIND_FILE or KIND_FOLDER), the bytes a reader gets and the bytes in the
    pack, whether it is compressed, and its '/'-separated path inside the pack
    when every name on the way is known ("" otherwise, and for the root)."""

    __slots__ = ()

    @property
    def is_file(self):
        return self.kind == KIND_FILE

    @property
    def is_folder(self):
        return self.kind == KIND_FOLDER


class Mount:
    """A pack mounted by Registry.mount. Its entries stay readable by number
    whatever names are known: walk() gives them all, open_entry reads one."""

    def __init__(self, registry, handle, pack_path, mount_path):
        self.registry = registry
        self._library = registry.library
        self._handle = handle
        self.pack_path = pack_path
        self.mount_path = mount_path

    def __repr__(self):
        return f"<duskrun.Mount {self.pack_path!r} at {self.mount_path!r}>"

    @property
    def mounted(self):
        return self._handle is not None

    def _live_handle(self):
        if self._handle is None:
            raise ValueError(f"{self.pack_path}: unmounted")
        return self._handle

    def unmount(self):
        """Unmounts the pack; Error(DUSKRUN_ERROR_FILES_OPEN) while a file
        still reads straight from it."""
        check(self._library, self._library.duskrun_unmount_pack(self.registry.handle, self._live_handle()),
              self.pack_path)
        self._handle = None
        self.registry._forget_mount(self)

    def entry_count(self):
        count = ctypes.c_uint32()
        check(self._library, self._library.duskrun_mount_entry_count(self._live_handle(), ctypes.byref(count)),
              self.pack_path)
        return count.value

    def __len__(self):
        return self.entry_count()

    def entry(self, number):
        record = EntryRecord()
        check(self._library, self._library.duskrun_mount_entry(self._live_handle(), number, ctypes.byref(record)),
              f"{self.pack_path}#{number}")
        return Entry(record.number, record.parent, record.name_crc, record.kind, record.size, record.stored_size,
                     bool(record.compressed), record.path.decode("utf-8"))

    def walk(self):
        """Every entry of the pack's directory in its order, the root first."""
        for number in range(self.entry_count()):
            yield self.entry(number)

    def open_entry(self, entry):
        """Opens the file entry given by number (or as an Entry) for reading."""
        number = entry.number if isinstance(entry, Entry) else entry
        handle = ctypes.c_void_p()
        subject = f"{self.pack_path}#{number}"
        check(self._library, self._library.duskrun_open_entry(self._live_handle(), number, ctypes.byref(handle)),
              subject)
        return self.registry._adopt_file(handle, subject)
