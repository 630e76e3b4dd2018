"""Handles of the wrong kind, closed or stale, passed straight to the C
library through ctypes (as a script with c_void_p variables would): each
call gives DUSKRUN_ERROR_BAD_HANDLE and never another object's bytes. The
calls run in a child process, so a crash is reported as this test's failure
instead of ending the test run."""
import json
import os
import subprocess
import sys
import unittest

from pack_tree import sample_pack

CHILD = r"""
import ctypes, json, sys
import duskrun
library = duskrun.load_library()
byref, c_void_p, c_uint32 = ctypes.byref, ctypes.c_void_p, ctypes.c_uint32
registry, mount, file, other = c_void_p(), c_void_p(), c_void_p(), c_void_p()
library.duskrun_registry_create(byref(registry))
library.duskrun_mount_pack(registry, sys.argv[1].encode(), b"data", 1, byref(mount))
library.duskrun_open(registry, b"data/text/hello.txt", byref(file))
results = {}
u32, stat, child, entry = c_uint32(), duskrun._library.StatRecord(), duskrun._library.ChildRecord(), \
    duskrun._library.EntryRecord()
buffer = ctypes.create_string_buffer(64)
registry_calls = {
    "registry_check_data_sum": lambda h: library.duskrun_registry_check_data_sum(h, 1),
    "registry_add_known_name": lambda h: library.duskrun_registry_add_known_name(h, b"x.txt"),
    "registry_packs_only": lambda h: library.duskrun_registry_packs_only(h, 1),
    "stat_name": lambda h: library.duskrun_stat_name(h, b"data/text/hello.txt", byref(stat)),
    "list_folder": lambda h: library.duskrun_list_folder(h, b"data/text", byref(child), 1, byref(u32)),
    "open": lambda h: library.duskrun_open(h, b"data/text/hello.txt", byref(c_void_p())),
    "unmount_pack": lambda h: library.duskrun_unmount_pack(h, mount),
    "registry_destroy": lambda h: library.duskrun_registry_destroy(h),
}
file_calls = {
    "read": lambda h: library.duskrun_read(h, buffer, 64, byref(u32)),
    "seek": lambda h: library.duskrun_seek(h, 0),
    "tell": lambda h: library.duskrun_tell(h, byref(u32)),
    "size": lambda h: library.duskrun_size(h, byref(u32)),
    "close": lambda h: library.duskrun_close(h),
}
mount_calls = {
    "mount_entry_count": lambda h: library.duskrun_mount_entry_count(h, byref(u32)),
    "mount_entry": lambda h: library.duskrun_mount_entry(h, 0, byref(entry)),
    "open_entry": lambda h: library.duskrun_open_entry(h, 1, byref(c_void_p())),
}
for calls, wrong in [(registry_calls, {"file": file, "mount": mount}),
                     (file_calls, {"registry": registry, "mount": mount}),
                     (mount_calls, {"registry": registry, "file": file})]:
    for name, call in calls.items():
        for kind, handle in wrong.items():
            results[f"{name}({kind})"] = call(handle)
# A closed file, then a new one that may reuse its memory: the stale handle
# reaches neither.
stale = c_void_p(file.value)
library.duskrun_close(file)
library.duskrun_open(registry, b"data/text/long.txt", byref(other))
for name, call in file_calls.items():
    results[f"{name}(stale file)"] = call(stale)
results["other file still reads"] = library.duskrun_read(other, buffer, 64, byref(u32))
results["other file's bytes"] = buffer.raw[:16].decode("latin-1")
print(json.dumps(results))
"""


class WrongHandles(unittest.TestCase):
    def test_every_function_with_each_wrong_kind_and_a_stale_handle(self):
        result = subprocess.run([sys.executable, "-c", CHILD, str(sample_pack())], capture_output=True, text=True,
                                env=os.environ.copy())
        self.assertEqual(result.returncode, 0, f"the calls ended the process: {result.returncode}\n{result.stderr}")
        results = json.loads(result.stdout)
        self.assertEqual(results.pop("other file's bytes"), "Line 001 of a te")
        self.assertEqual(results.pop("other file still reads"), 0)
        self.assertEqual({call: code for call, code in results.items() if code != 2201}, {})


if __name__ == "__main__":
    unittest.main()
