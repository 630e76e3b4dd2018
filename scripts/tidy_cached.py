#!/usr/bin/env python3
"""clang-tidy over the translation units of a compile database, each result
reused while nothing that decides it has changed.

A unit's result is stored under the hash of what clang-tidy's answer depends
on: the unit preprocessed by clang with the unit's own flags (its source and
every header it includes, with their line numbers), those flags, the extra
arguments, clang-tidy's version, the .clang-tidy files that apply to it and
the way this script calls the tool. A changed header changes the preprocessed
text of every unit that includes it, so each of those is analysed again; file
times play no part. Paths under the source root are written as a placeholder
before hashing and storing, so clones at other paths share results.

Preprocessing a unit costs about as much as compiling it, so a result is first
looked up without it, as a compiler cache's direct mode does: a manifest,
stored under the hash of everything above but the preprocessed text, lists the
files the preprocessor read for that unit (from the line markers of its
output) with the hash of each one's contents, and the result's key. When every
listed file still has its hash, that key is the answer; when one changed, the
unit is preprocessed as before and the manifest learns the new file set.

The cache lives in the user's cache directory (never in the clone). A stored
result is replayed as it was: a unit with findings fails again.

  tidy_cached.py -p BUILD [-j N] [--extra-arg ARG]... [--root DIR]
                 [--cache DIR] [--files-from LIST | --include REGEX]
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import threading
import time

TIDY = "clang-tidy-14"
PREPROCESSOR = "clang++-14"
# Part of every key: a change in how the tool is called invalidates all results.
RECIPE = "tidy-cached 1: clang-tidy -p BUILD --quiet EXTRA FILE; output and exit status"
ROOT_MARK = "@DUSKRUN_ROOT@"
UNUSED_DAYS = 30
# How many file sets one unit's manifest remembers (a header switched back and
# forth between two versions finds both).
MANIFEST_RECORDS = 8
# A line marker of the preprocessed output: # LINE "FILE" FLAGS...
LINE_MARKER = re.compile(rb'^# \d+ "((?:[^"\\]|\\.)*)"', re.MULTILINE)


def default_cache_dir():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "duskrun", "analysis", "clang-tidy")


def unit_arguments(entry):
    """The unit's compiler arguments without the compiler, output and -c."""
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    kept, skip = [], False
    for argument in arguments[1:]:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        elif argument != "-c" and argument != entry["file"]:
            kept.append(argument)
    return kept


def tidy_configs(path, root):
    """Contents of every .clang-tidy from the unit's folder up to the root."""
    texts = []
    folder = os.path.dirname(path)
    while True:
        config = os.path.join(folder, ".clang-tidy")
        if os.path.isfile(config):
            with open(config, "rb") as handle:
                texts.append(os.path.relpath(config, root).encode() + b"\0" + handle.read())
        if folder == root or os.path.dirname(folder) == folder:
            return texts
        folder = os.path.dirname(folder)


def hashed(parts):
    """The hash of a sequence of byte strings, each framed by its length."""
    digest = hashlib.sha256()
    for part in parts:
        digest.update(len(part).to_bytes(8, "little"))
        digest.update(part)
    return digest.hexdigest()


def read_json(path):
    """A stored record, or None when it is missing or damaged (it is then made again)."""
    try:
        with open(path, encoding="utf-8") as handle:
            record = json.load(handle)
        os.utime(path)
        return record
    except (OSError, ValueError):
        return None


def write_json(path, record):
    """Stores a record whole or not at all: a reader never sees half of one."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = "%s.%d.%d.tmp" % (path, os.getpid(), threading.get_ident())
    with open(temporary, "w", encoding="utf-8") as handle:
        json.dump(record, handle)
    os.replace(temporary, path)


class Analysis:
    def __init__(self, options):
        self.options = options
        self.root = os.path.realpath(options.root)
        self.version = subprocess.run([TIDY, "--version"], capture_output=True, check=True).stdout
        self.file_hashes = {}  # path -> content hash (or None: unreadable), once per run
        self.lock = threading.Lock()
        self.without_preprocessing = 0

    def normalize(self, data):
        return data.replace(self.root.encode(), ROOT_MARK.encode())

    def command_text(self, arguments):
        """The compile command with the root replaced in each argument before quoting, so that a clone
        path holding a space (quoted) gives the same text as one without."""
        return shlex.join(self.normalize(argument.encode()).decode()
                          for argument in arguments + self.options.extra_arg).encode()

    def content_hash(self, path):
        """The hash of a file's contents, read once per run whatever the number of units including it."""
        with self.lock:
            if path in self.file_hashes:
                return self.file_hashes[path]
        try:
            with open(path, "rb") as handle:
                value = hashlib.sha256(handle.read()).hexdigest()
        except OSError:
            value = None
        with self.lock:
            self.file_hashes[path] = value
        return value

    def stored_path(self, kind, key):
        return os.path.join(self.options.cache, *kind, key[:2], key + ".json")

    def manifest_key(self, entry, arguments):
        """The hash of what decides the result apart from the files the preprocessor reads."""
        return hashed((RECIPE.encode(), b"manifest", self.version, *tidy_configs(entry["file"], self.root),
                       self.command_text(arguments), self.normalize(entry["file"].encode())))

    def key_from_manifest(self, manifest_path):
        """The result's key when every file of a remembered set still has its hash, else None."""
        manifest = read_json(manifest_path)
        if not isinstance(manifest, list):
            return None
        for record in manifest:
            try:
                files, key = record["files"], record["key"]
                if all(self.content_hash(name.replace(ROOT_MARK, self.root)) == digest
                       for name, digest in files):
                    return key
            except (KeyError, TypeError, ValueError):
                return None
        return None

    def remember(self, manifest_path, directory, preprocessed, key):
        """Adds the unit's file set (read from the line markers) and its result's key to the manifest."""
        names = set()
        for match in LINE_MARKER.finditer(preprocessed):
            name = re.sub(rb"\\(.)", rb"\1", match.group(1)).decode("utf-8", "surrogateescape")
            if not name.startswith("<"):  # <built-in>, <command line>
                names.add(os.path.realpath(os.path.join(directory, name)))
        files = []
        for name in sorted(names):
            digest = self.content_hash(name)
            if digest is None:
                return  # a file that cannot be read again cannot vouch for the result
            files.append([name.replace(self.root, ROOT_MARK), digest])
        manifest = read_json(manifest_path)
        records = [record for record in manifest if record.get("key") != key] if isinstance(manifest, list) else []
        write_json(manifest_path, ([{"files": files, "key": key}] + records)[:MANIFEST_RECORDS])

    def key(self, entry):
        """The hash of what decides the unit's result, or None if it cannot be preprocessed."""
        arguments = unit_arguments(entry)
        manifest_path = self.stored_path(("manifests",), self.manifest_key(entry, arguments))
        known = self.key_from_manifest(manifest_path)
        if known is not None and os.path.exists(self.stored_path((), known)):
            with self.lock:
                self.without_preprocessing += 1
            return known
        preprocess = [PREPROCESSOR, *arguments, *self.options.extra_arg, "-E", entry["file"], "-o", "-"]
        result = subprocess.run(preprocess, cwd=entry["directory"], capture_output=True)
        if result.returncode != 0:
            return None
        key = hashed((RECIPE.encode(), self.version, *tidy_configs(entry["file"], self.root),
                      self.command_text(arguments), self.normalize(entry["file"].encode()),
                      self.normalize(result.stdout)))
        self.remember(manifest_path, entry["directory"], result.stdout, key)
        return key

    def run_tidy(self, entry):
        command = [TIDY, "-p", self.options.p, "--quiet",
                   *("--extra-arg=" + argument for argument in self.options.extra_arg), entry["file"]]
        result = subprocess.run(command, capture_output=True)
        return result.returncode, result.stdout + result.stderr

    def check(self, entry):
        """(file, exit status, output, came from the cache)."""
        key = self.key(entry)
        stored = self.stored_path((), key) if key else None
        record = read_json(stored) if stored else None
        if record is not None:
            try:
                output = record["output"].replace(ROOT_MARK, self.root)
                return entry["file"], record["status"], output.encode(), True
            except (KeyError, TypeError, AttributeError):
                pass  # a damaged record is analysed again and replaced
        status, output = self.run_tidy(entry)
        # A crash or kill (negative status) says nothing about the sources.
        if stored and status >= 0:
            write_json(stored, {"file": entry["file"].replace(self.root, ROOT_MARK), "status": status,
                                "output": self.normalize(output).decode("utf-8", "replace")})
        return entry["file"], status, output, False

    def prune(self):
        """Removes results no run has used for UNUSED_DAYS days."""
        limit = time.time() - UNUSED_DAYS * 86400
        for folder, _, files in os.walk(self.options.cache):
            for name in files:
                path = os.path.join(folder, name)
                try:
                    if os.stat(path).st_mtime < limit:
                        os.remove(path)
                except OSError:
                    pass


def selected_entries(options):
    with open(os.path.join(options.p, "compile_commands.json"), encoding="utf-8") as handle:
        entries = json.load(handle)
    unique = {}
    for entry in entries:
        unique.setdefault(entry["file"], entry)
    if options.files_from:
        with open(options.files_from, encoding="utf-8") as handle:
            wanted = {line.strip() for line in handle if line.strip()}
        return [unique[name] for name in sorted(wanted) if name in unique]
    pattern = re.compile(options.include)
    return [entry for name, entry in sorted(unique.items()) if pattern.search(name)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-p", required=True, help="build folder with compile_commands.json")
    parser.add_argument("-j", type=int, default=2, help="units at a time")
    parser.add_argument("--extra-arg", action="append", default=[], help="argument added to every unit")
    parser.add_argument("--root", default=os.getcwd(), help="source root (paths under it are shared)")
    parser.add_argument("--cache", default=os.environ.get("DUSKRUN_TIDY_CACHE") or default_cache_dir())
    parser.add_argument("--files-from", help="file listing the units to analyse, one path a line")
    parser.add_argument("--include", default=".", help="regular expression on the units' paths")
    options = parser.parse_args()
    options.p = os.path.abspath(options.p)

    analysis = Analysis(options)
    entries = selected_entries(options)
    failed, reused = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.j)) as pool:
        for name, status, output, cached in pool.map(analysis.check, entries):
            reused += cached
            if status != 0:
                failed.append(name)
                sys.stdout.write(output.decode("utf-8", "replace"))
    analysis.prune()
    print("clang-tidy: %d units, %d from the cache (%d found by their files' hashes), %d analysed, %d with findings"
          % (len(entries), reused, analysis.without_preprocessing, len(entries) - reused, len(failed)))
    for name in failed:
        print("clang-tidy: findings in " + name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
