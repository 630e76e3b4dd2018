"""Finds the C library, loads it with ctypes and declares its functions.

Where the library is looked for, first match wins:
1. the path given to load_library (or to Registry);
2. the environment variable DUSKRUN_LIBRARY;
3. the SDK this package came from: pip records the folder it installed the
   package from (share/duskrun/python of an SDK), and a package used in place
   lies in that folder; the SDK's lib/ (bin/ on Windows) is three folders up;
4. the system's search (ctypes.util.find_library)."""
import ctypes
import ctypes.util
import json
import os
import sys
import threading
from importlib import metadata
from pathlib import Path
from urllib.parse import urlparse
from urllib.request import url2pathname

from .errors import LibraryError

LIBRARY_MAJOR = 1
ENVIRONMENT_VARIABLE = "DUSKRUN_LIBRARY"

Handle = ctypes.c_void_p
_u32 = ctypes.c_uint32
_i32 = ctypes.c_int32


class StatRecord(ctypes.Structure):
    _fields_ = [("kind", _i32), ("size", _u32), ("stored_size", _u32), ("compressed", _i32), ("in_pack", _i32)]


class ChildRecord(ctypes.Structure):
    _fields_ = [("name_crc", _u32), ("kind", _i32), ("size", _u32), ("stored_size", _u32), ("compressed", _i32),
                ("name", ctypes.c_char * 256)]


class EntryRecord(ctypes.Structure):
    _fields_ = [("number", _u32), ("parent", _u32), ("name_crc", _u32), ("kind", _i32), ("size", _u32),
                ("stored_size", _u32), ("compressed", _i32), ("path", ctypes.c_char * 1024)]


def _out(kind):
    return ctypes.POINTER(kind)


# Every function of duskrun.h: its argument types; each returns an i32 code
# unless named in _RESULTS.
_ARGUMENTS = {
    "duskrun_version": [],
    "duskrun_error_text": [_i32],
    "duskrun_threading_model": [],
    "duskrun_registry_create": [_out(Handle)],
    "duskrun_registry_destroy": [Handle],
    "duskrun_registry_check_data_sum": [Handle, _i32],
    "duskrun_registry_add_known_name": [Handle, ctypes.c_char_p],
    "duskrun_registry_packs_only": [Handle, _i32],
    "duskrun_registry_load_names": [Handle, ctypes.c_char_p, _out(_u32)],
    "duskrun_mount_pack": [Handle, ctypes.c_char_p, ctypes.c_char_p, _i32, _out(Handle)],
    "duskrun_unmount_pack": [Handle, Handle],
    "duskrun_stat_name": [Handle, ctypes.c_char_p, _out(StatRecord)],
    "duskrun_list_folder": [Handle, ctypes.c_char_p, _out(ChildRecord), _u32, _out(_u32)],
    "duskrun_open": [Handle, ctypes.c_char_p, _out(Handle)],
    "duskrun_read": [Handle, ctypes.c_void_p, _u32, _out(_u32)],
    "duskrun_seek": [Handle, ctypes.c_int64],
    "duskrun_tell": [Handle, _out(_u32)],
    "duskrun_size": [Handle, _out(_u32)],
    "duskrun_close": [Handle],
    "duskrun_mount_entry_count": [Handle, _out(_u32)],
    "duskrun_mount_entry": [Handle, _u32, _out(EntryRecord)],
    "duskrun_open_entry": [Handle, _u32, _out(Handle)],
}
_RESULTS = {"duskrun_error_text": ctypes.c_char_p}


def _library_file_names():
    if sys.platform == "win32":
        return ["duskrun.dll"]
    if sys.platform == "darwin":
        return [f"libduskrun.{LIBRARY_MAJOR}.dylib", "libduskrun.dylib"]
    return [f"libduskrun.so.{LIBRARY_MAJOR}", "libduskrun.so"]


def _installed_from():
    """The folder pip installed this package from, if it recorded one."""
    try:
        record = metadata.distribution("duskrun").read_text("direct_url.json")
    except metadata.PackageNotFoundError:
        return None
    if not record:
        return None
    url = urlparse(json.loads(record).get("url", ""))
    return Path(url2pathname(url.path)) if url.scheme == "file" else None


def _sdk_candidates():
    """Library files of the SDK that holds this package's source folder."""
    package_folders = [_installed_from(), Path(__file__).resolve().parent.parent]
    for folder in filter(None, package_folders):
        prefix = folder.parent.parent.parent  # <prefix>/share/duskrun/python
        for library_folder in ("bin", "lib", "lib64") if sys.platform == "win32" else ("lib", "lib64"):
            for name in _library_file_names():
                yield prefix / library_folder / name


def find_library(path=None):
    """The path of the C library to load (see the module's text for the order)."""
    if path is not None:
        return os.fspath(path)
    if os.environ.get(ENVIRONMENT_VARIABLE):
        return os.environ[ENVIRONMENT_VARIABLE]
    for candidate in _sdk_candidates():
        if candidate.is_file():
            return str(candidate)
    found = ctypes.util.find_library("duskrun")
    if found:
        return found
    raise LibraryError(f"the duskrun C library was not found: pass its path, set {ENVIRONMENT_VARIABLE}, "
                       "or install this package from an SDK's share/duskrun/python")


class Library:
    """The loaded C library: each duskrun_* function as an attribute with its
    ctypes types, e.g. library.duskrun_open(registry, b"name", byref(file))."""

    def __init__(self, path):
        self.path = path
        try:
            self._dll = ctypes.CDLL(path)
        except OSError as error:
            raise LibraryError(f"{path}: not loaded: {error}") from error
        for name, arguments in _ARGUMENTS.items():
            try:
                function = getattr(self._dll, name)
            except AttributeError:
                raise LibraryError(f"{path}: has no {name}; it is older than this package") from None
            function.argtypes = arguments
            function.restype = _RESULTS.get(name, _i32)
            setattr(self, name, function)
        self.version = self.duskrun_version()
        if self.version // 10000 != LIBRARY_MAJOR:
            raise LibraryError(f"{path}: version {self.version}, this package needs {LIBRARY_MAJOR}.x")

    def error_text(self, code):
        return self.duskrun_error_text(code).decode("utf-8", "replace")


_loaded = {}
_loaded_lock = threading.Lock()


def load_library(library=None):
    """A Library as given, or loaded once per path from find_library(library)."""
    if isinstance(library, Library):
        return library
    path = find_library(library)
    with _loaded_lock:
        if path not in _loaded:
            _loaded[path] = Library(path)
        return _loaded[path]
