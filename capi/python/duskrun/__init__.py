"""The Duskrun engine's packs from Python, through its C library (ctypes).

    import duskrun
    with duskrun.Registry() as registry:
        mount = registry.mount("scene.pak", "data")
        registry.load_names("scene-names.txt")
        for entry in mount.walk():
            print(entry.number, entry.path or f"{entry.name_crc:08X}", entry.size)
        with registry.open("data/text/hello.txt") as file:
            print(file.read())

Every failure of the library raises duskrun.Error with its .code and .text."""
from ._library import ENVIRONMENT_VARIABLE, Library, find_library, load_library
from .errors import (ERROR_BAD_ARGUMENT, ERROR_BAD_HANDLE, ERROR_FILES_OPEN, ERROR_MOUNT_BASE, ERROR_NO_ENTRY,
                     ERROR_OUT_OF_MEMORY, ERROR_OUTSIDE_PACKS, ERROR_SEEK_OUTSIDE, KIND_FILE, KIND_FOLDER,
                     KIND_MISSING, OK, Error, LibraryError)
from .file import File
from .mount import Entry, Mount
from .registry import Child, Registry, Stat

__version__ = "1.0.0"

THREADS_SERIALIZED = 1


def library_version(library=None):
    """The C library's version number, MAJOR * 10000 + MINOR * 100 + PATCH."""
    return load_library(library).version


def threading_model(library=None):
    """The C library's thread model (THREADS_SERIALIZED)."""
    return load_library(library).duskrun_threading_model()


__all__ = ["ENVIRONMENT_VARIABLE", "ERROR_BAD_ARGUMENT", "ERROR_BAD_HANDLE", "ERROR_FILES_OPEN", "ERROR_MOUNT_BASE",
           "ERROR_NO_ENTRY", "ERROR_OUT_OF_MEMORY", "ERROR_OUTSIDE_PACKS", "ERROR_SEEK_OUTSIDE", "KIND_FILE",
           "KIND_FOLDER", "KIND_MISSING", "OK", "THREADS_SERIALIZED", "Child", "Entry", "Error", "File", "Library",
           "LibraryError", "Mount", "Registry", "Stat", "find_library", "library_version", "load_library",
           "threading_model"]
