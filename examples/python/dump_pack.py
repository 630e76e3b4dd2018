#!/usr/bin/env python3
"""Writes every file of a pack into a new folder, with the package duskrun.

    python3 dump_pack.py <pack> <out-folder> [<names-file>]

Walks every entry of the pack and reads each file by its number, so nothing
depends on names being known. A file is written under its path inside the
pack when the names file (UTF-8, as `pakforge names` writes it) names it and
every folder on its way; files without a known name are counted and not
written: a name is never made up. Nothing outside the new folder is touched
and no file is overwritten."""
import shutil
import sys
from pathlib import Path

import duskrun


def _safe_parts(path):
    """The '/'-separated parts of a path inside a pack, refusing any that
    could leave the output folder or mean something else to the system."""
    parts = path.split("/")
    if any(part in ("", ".", "..") or any(c in part for c in ':\\\0') for part in parts):
        raise ValueError(f"{path!r}: not a name to write")
    return parts


def dump_pack(pack, out, names=None, library=None):
    """Writes the pack's named files under out (a folder that must not exist
    yet, or be empty); returns (files written, bytes written, files unnamed)."""
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    if any(out.iterdir()):
        raise FileExistsError(f"{out}: not empty")
    written = total = unnamed = 0
    with duskrun.Registry(library) as registry:
        if names is not None:
            registry.load_names(names)
        mount = registry.mount(pack, "pack")
        for entry in mount.walk():
            if not entry.is_file:
                continue
            if not entry.path:
                unnamed += 1
                continue
            target = out.joinpath(*_safe_parts(entry.path))
            target.parent.mkdir(parents=True, exist_ok=True)
            with mount.open_entry(entry) as source, open(target, "xb") as destination:
                shutil.copyfileobj(source, destination, 1 << 20)
            written += 1
            total += entry.size
    return written, total, unnamed


def main():
    if len(sys.argv) not in (3, 4):
        print("usage: dump_pack.py <pack> <out-folder> [<names-file>]", file=sys.stderr)
        return 2
    try:
        written, total, unnamed = dump_pack(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
    except (OSError, ValueError) as error:
        print(f"dump_pack.py: {error}", file=sys.stderr)
        return 1
    print(f"{written} files, {total} bytes written to {sys.argv[2]}; {unnamed} files without a known name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
