"""The C library's codes as Python exceptions."""

OK = 0
ERROR_MOUNT_BASE = 2100
ERROR_BAD_HANDLE = 2201
ERROR_BAD_ARGUMENT = 2202
ERROR_FILES_OPEN = 2203
ERROR_SEEK_OUTSIDE = 2204
ERROR_OUT_OF_MEMORY = 2205
ERROR_OUTSIDE_PACKS = 2206
ERROR_NO_ENTRY = 2207

KIND_MISSING = 0
KIND_FILE = 1
KIND_FOLDER = 2


class Error(OSError):
    """A code the C library returned: .code, its .text (duskrun_error_text)
    and the .subject it concerned (a name, a path), when there is one."""

    def __init__(self, code, text, subject=None):
        super().__init__(f"{subject}: error {code} ({text})" if subject is not None else f"error {code} ({text})")
        self.code = code
        self.text = text
        self.subject = subject

    def __reduce__(self):
        return type(self), (self.code, self.text, self.subject)


class LibraryError(OSError):
    """The C library was not found, not loaded, or is of another major version."""


def check(library, code, subject=None):
    """Raises Error for a code other than OK."""
    if code != OK:
        raise Error(code, library.error_text(code), subject)
