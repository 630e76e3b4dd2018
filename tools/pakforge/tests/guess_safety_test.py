#!/usr/bin/env python3
"""No command acts on a guessed name, on a pack of high-entropy data.

    guess_safety_test.py <pakforge>

Builds a tree of random-byte files (textures, sounds, video: about 40 MB, as
media that look like random bytes), a few config/*.ini files no other file
names, and a scene.txt that names some files and holds near misses; packs it
and runs each case of the table against the pack. Random bytes hold many
strings whose CRC-32 equals a name's by chance: every name a command uses must
be one of the tree's, with the tree's bytes behind it. Prints
"failed checks: N".
"""
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

FILES = 320
INI_FILES = 6
FOLDERS = {"textures": ".dds", "sounds": ".wav", "video": ".bik", "maps": ".map"}

failures = 0


def check(condition, what):
    global failures
    if not condition:
        failures += 1
        print("FAILED: " + what)
    else:
        print("ok: " + what)


def make_tree(root):
    """Random media, config files no other file names, and a scene that names a few."""
    chance = random.Random(30)
    paths = []
    for index in range(FILES):
        folder = chance.choice(sorted(FOLDERS))
        path = f"{folder}/m{index:04d}{FOLDERS[folder]}"
        paths.append(path)
        write(root, path, chance.randbytes(chance.randint(40_000, 220_000)))
    for index in range(INI_FILES):
        write(root, f"config/opt{index}.ini", f"[opt]\nvalue={index}\n".encode())
    # Names the scene gives: two real files, and near misses (a wrong folder,
    # a wrong extension, a number no file has).
    named = [paths[1], paths[2]]
    near = ["textures/m9999.dds", "sound/m0003.wav", paths[4].replace(".", "_") + ".txt"]
    write(root, "scene.txt", ("\n".join(named + near) + "\n").encode())
    return named


def write(root, path, data):
    target = os.path.join(root, path)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as out:
        out.write(data)


def tree_files(root):
    """Every file below root: relative path -> bytes."""
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            full = os.path.join(folder, name)
            with open(full, "rb") as data:
                found[os.path.relpath(full, root).replace(os.sep, "/")] = data.read()
    return found


def run(pakforge, *arguments):
    result = subprocess.run([pakforge, *arguments], capture_output=True, check=False)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def digest(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


def listing(pakforge, pack, tree):
    """Entry paths of the pack as the tree names them."""
    status, out, _ = run(pakforge, "list", pack, "--names", tree, "--json")
    return [row["path"] for row in json.loads(out) if row["path"] not in (None, "/")] if status == 0 else None


def main():
    pakforge = sys.argv[1]
    work = tempfile.mkdtemp(prefix="guess-safety-")
    try:
        cases(pakforge, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"failed checks: {failures}")
    return 1 if failures else 0


def cases(pakforge, work):
    tree = os.path.join(work, "tree")
    named = make_tree(tree)
    truth = tree_files(tree)
    real_paths = set(truth) | {os.path.dirname(p) for p in truth if "/" in p}
    pack = os.path.join(work, "game.pak")
    status, _, err = run(pakforge, "build", tree, pack)
    check(status == 0, "build the high-entropy pack " + err.strip())

    # names: every name recovered without the tree is a real one, the scene's stay.
    status, out, err = run(pakforge, "names", pack)
    recovered = [line for line in out.splitlines() if line]
    guessed = [name for name in recovered if name not in real_paths]
    check(status == 0 and not guessed, f"names gives no chance names (false: {guessed[:5]})")
    check(all(name in recovered for name in named), "names keeps the names the scene's text gives")
    check("expected" in err or "chance would match" in err, "names reports the expected false count per source")

    # extract without names: every file written by name is the tree's file.
    out_dir = os.path.join(work, "out")
    status, _, err = run(pakforge, "extract", pack, out_dir)
    written = tree_files(out_dir)
    wrong = [p for p, data in written.items() if not p.startswith("unnamed/") and truth.get(p) != data]
    check(status == 0 and not wrong, f"extract writes no file at a guessed name (wrong: {wrong[:5]})")

    # A pattern that matches only unknown names is refused by every command,
    # and remove leaves the pack as it was.
    before = digest(pack)
    for command in (["list", pack], ["cat", pack], ["extract", pack, os.path.join(work, "ini")],
                    ["remove", pack]):
        status, _, err = run(pakforge, *command, "**/*.ini")
        check(status == 1 and "have none" in err, f"{command[0]} '**/*.ini' without names refuses: {err.strip()}")
    check(digest(pack) == before, "the refused remove left the pack as it was")

    # With the names known, remove takes exactly the .ini files.
    edited = os.path.join(work, "edited.pak")
    shutil.copyfile(pack, edited)
    status, _, err = run(pakforge, "remove", edited, "**/*.ini", "--names", tree)
    after = listing(pakforge, edited, tree)
    expected = [p for p in listing(pakforge, pack, tree) if not p.endswith(".ini")]
    check(status == 0 and after == expected, "remove '**/*.ini' --names removes exactly the .ini files " + err)

    # extract -> edit -> update changes exactly the edited entries.
    shutil.copyfile(pack, edited)
    mod = os.path.join(work, "mod")
    status, _, _ = run(pakforge, "extract", edited, mod, "--names", tree)
    changes = {"config/opt2.ini": b"[opt]\nvalue=42\n", named[0]: b"new bytes"}
    for path, data in changes.items():
        write(mod, path, data)
    status, out, err = run(pakforge, "update", edited, mod)
    check(status == 0 and "2 changed, 0 added, 0 removed" in out, "update takes exactly the edits: " + out + err)
    again = os.path.join(work, "again")
    run(pakforge, "extract", edited, again, "--names", tree)
    differ = sorted(p for p, data in tree_files(again).items() if truth.get(p) != data)
    check(differ == sorted(changes), f"exactly the edited entries changed: {differ}")

    # Without names, extract writes unnamed/<number>.<kind>: an edited one goes
    # back to its entry, the system's junk stays out, and numbered agrees.
    shutil.copyfile(pack, edited)
    plain = os.path.join(work, "plain")
    run(pakforge, "extract", edited, plain)
    unnamed = sorted(p for p in tree_files(plain) if p.startswith("unnamed/"))
    target = unnamed[len(unnamed) // 2]
    write(plain, target, b"edited without its name")
    for junk in ("Thumbs.db", "textures/desktop.ini", "maps/.DS_Store", "scene.txt~"):
        write(plain, junk, b"junk")
    status, out, err = run(pakforge, "numbered", edited, plain, os.path.join(work, "numbered"))
    number = target.split("/")[1].split(".")[0]
    made = sorted(os.listdir(os.path.join(work, "numbered"))) if status == 0 else []
    check(made == sorted(["README.txt", number + ".dat"]),
          "numbered maps the edited unnamed file to its entry: " + out + err)
    status, out, err = run(pakforge, "update", edited, plain)
    check(status == 0 and "1 changed, 0 added, 0 removed" in out, "update maps unnamed/ back, skips junk: " + out + err)
    status, out, _ = run(pakforge, "cat", edited, "#" + number)
    check(out == "edited without its name", "the unnamed entry holds the edit")

    # update --newer after a replace keeps the replace.
    run(pakforge, "replace", edited, "scene.txt", os.path.join(work, "tree", "config", "opt0.ini"))
    status, out, _ = run(pakforge, "update", edited, plain, "--newer")
    _, scene, _ = run(pakforge, "cat", edited, "scene.txt")
    check(status == 0 and scene == truth["config/opt0.ini"].decode(), "update --newer keeps the replace: " + out)

    # A damaged entry: extract and cat name it, write the rest, and fail.
    damaged = os.path.join(work, "damaged.pak")
    shutil.copyfile(pack, damaged)
    _, out, _ = run(pakforge, "list", damaged, "--names", tree, "--json")
    victim = next(row for row in json.loads(out) if row["path"] == named[1])
    with open(damaged, "r+b") as data:
        data.seek(victim["dataOffset"] + 7)
        byte = data.read(1)[0]
        data.seek(victim["dataOffset"] + 7)
        data.write(bytes([byte ^ 0x20]))
    number = f"{victim['index']:08x}"
    bad_out = os.path.join(work, "bad")
    status, _, err = run(pakforge, "extract", damaged, bad_out, "--names", tree)
    written = tree_files(bad_out)
    check(status == 1 and number in err and named[1] not in written and len(written) == len(truth) - 1,
          "extract reports the damaged entry and writes the rest: " + err.strip())
    status, out, err = run(pakforge, "cat", damaged, named[1], "scene.txt")
    check(status == 1 and number in err and out == truth["scene.txt"].decode(),
          "cat reports the damaged entry and writes the rest: " + err.strip())
    status, _, _ = run(pakforge, "cat", damaged, named[1], "--no-check")
    check(status == 0, "cat --no-check writes the damaged entry")
    status, _, err = run(pakforge, "replace", damaged, "scene.txt", os.path.join(tree, "scene.txt"))
    check(status == 0 and number in err, "an edit names the damaged entry it keeps: " + err.strip())


if __name__ == "__main__":
    sys.exit(main())
