"""File: one open file of the C library as a Python binary file object."""
import ctypes
import io

from .errors import ERROR_SEEK_OUTSIDE, Error, check

_MOST_PER_CALL = 0xFFFFFFFF  # duskrun_read takes a u32 size


class File(io.RawIOBase):
    """A file opened by Registry.open or Mount.open_entry: read, readinto,
    seek, tell, size, close, and `with`. Wrap it in io.BufferedReader for
    small reads or lines. Seeking before 0 or past the end raises Error
    (DUSKRUN_ERROR_SEEK_OUTSIDE); the library refuses it."""

    def __init__(self, registry, handle, name):
        super().__init__()
        self._registry = registry  # the registry stays alive while its file is open
        self._library = registry.library
        self._handle = handle
        self.name = name

    def readable(self):
        return True

    def seekable(self):
        return True

    def _live_handle(self):
        self._checkClosed()
        return self._handle

    def readinto(self, buffer):
        handle = self._live_handle()
        view = memoryview(buffer).cast("B")
        wanted = min(len(view), _MOST_PER_CALL)
        if wanted == 0:
            return 0
        target = (ctypes.c_char * wanted).from_buffer(view)
        got = ctypes.c_uint32()
        check(self._library, self._library.duskrun_read(handle, target, wanted, ctypes.byref(got)), self.name)
        return got.value

    def readall(self):
        left = max(self.size - self.tell(), 0)
        buffer = bytearray(left)
        got = self.readinto(buffer) if left else 0
        del buffer[got:]
        return bytes(buffer)

    @property
    def size(self):
        size = ctypes.c_uint32()
        check(self._library, self._library.duskrun_size(self._live_handle(), ctypes.byref(size)), self.name)
        return size.value

    def tell(self):
        position = ctypes.c_uint32()
        check(self._library, self._library.duskrun_tell(self._live_handle(), ctypes.byref(position)), self.name)
        return position.value

    def seek(self, offset, whence=io.SEEK_SET):
        handle = self._live_handle()
        if whence == io.SEEK_SET:
            position = offset
        elif whence == io.SEEK_CUR:
            position = self.tell() + offset
        elif whence == io.SEEK_END:
            position = self.size + offset
        else:
            raise ValueError(f"whence {whence}: not SEEK_SET, SEEK_CUR or SEEK_END")
        if not -(1 << 63) <= position < (1 << 63):
            raise Error(ERROR_SEEK_OUTSIDE, self._library.error_text(ERROR_SEEK_OUTSIDE), self.name)
        check(self._library, self._library.duskrun_seek(handle, position), self.name)
        return position

    def close(self):
        """Closes the handle once; the library frees it whatever its code,
        and a code other than 0 is raised after."""
        if self.closed:
            return
        handle, self._handle = self._handle, None
        super().close()
        self._registry._forget_file(self)
        check(self._library, self._library.duskrun_close(handle), self.name)
