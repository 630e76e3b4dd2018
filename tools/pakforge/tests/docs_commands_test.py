#!/usr/bin/env python3
"""The commands the modding documents show run, as written, on the sample packs.

    docs_commands_test.py <pakforge> <pakmill> <sample packs folder> <document>...

A command is a line that starts with "pakforge " or "pakmill " (or "copy ",
the backup the documents ask for first): inside a ``` block of a Markdown
document, or indented by two spaces in a text document.
What follows two or more spaces is a comment. The commands run in order, each
document from a fresh folder laid out as a player's game folder: packs\\ with
the sample packs, and the two inputs the documents use (my-scene.txt, new.txt).
Programs ending in .exe run under wine (scripts/wine-run.sh), with the command
line as written; natively every '\\' becomes '/'. Every command must exit 0,
except diff, whose 1 means "different". A document with no command fails: the
extraction would have missed them. Every file a "pakforge replace" put into a
pack must still be there, byte for byte, when the document's road is done (or
its name gone): a later command of the road must not undo it.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
COMMAND = re.compile(r"^(pakforge|pakmill|copy)(\.exe)? ")


def document_commands(path):
    """The command lines of one document, comments removed."""
    with open(path, encoding="utf-8") as document:
        lines = document.read().splitlines()
    markdown = path.endswith(".md")
    commands, in_block = [], False
    for line in lines:
        if markdown and line.startswith("```"):
            in_block = not in_block
            continue
        if markdown and not in_block:
            continue
        if not markdown and not line.startswith("  "):
            continue
        text = re.split(r"\s{2,}", line.strip())[0]
        if COMMAND.match(text):
            commands.append(text)
    return commands


def words(command):
    """The command's words as cmd.exe would pass them ('\\' is no escape)."""
    lexer = shlex.shlex(command, posix=True)
    lexer.whitespace_split = True
    lexer.escape = ""
    return list(lexer)


def copy(arguments, work):
    """cmd's copy of one file; a target ending in '\\' is a folder, made if missing."""
    source = os.path.join(work, arguments[1].replace("\\", "/"))
    target = os.path.join(work, arguments[2].replace("\\", "/"))
    if arguments[2].endswith("\\"):
        os.makedirs(target, exist_ok=True)
    shutil.copy(source, target)
    return True, 0, ""


def run(command, programs, work):
    arguments = words(command)
    if arguments[0] == "copy":
        return copy(arguments, work)
    output_file = None
    if ">" in arguments:
        at = arguments.index(">")
        output_file = arguments[at + 1]
        arguments = arguments[:at]
    program = programs[arguments[0].removesuffix(".exe")]
    native = not program.endswith(".exe")
    if native:
        arguments = [word.replace("\\", "/") for word in arguments]
        if output_file:
            output_file = output_file.replace("\\", "/")
    line = [program] + arguments[1:]
    if not native:
        line = [os.path.join(ROOT, "scripts", "wine-run.sh")] + line
    with open(os.path.join(work, output_file), "wb") if output_file else open(os.devnull, "wb") as sink:
        result = subprocess.run(line, cwd=work, stdin=subprocess.DEVNULL,
                                stdout=sink if output_file else subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=300)
    allowed = (0, 1) if arguments[1:2] == ["diff"] else (0,)
    shown = (result.stdout or b"").decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace")
    return result.returncode in allowed, result.returncode, shown


def check_replaced(replaced, programs, work, document):
    """The number of replaced files that the rest of the road undid."""
    failures = 0
    for program, pack, name, source in replaced:
        with open(os.path.join(work, source.replace("\\", "/")), "rb") as given:
            expected = given.read()
        ok, _, _ = run(f"{program} cat {pack} {name} > replaced-check.bin", programs, work)
        if not ok:
            continue  # the road removed the name since
        with open(os.path.join(work, "replaced-check.bin"), "rb") as found:
            kept = found.read() == expected
        print(f"{'ok' if kept else 'FAILED'}: {document}: {name} still holds {source} at the end of the road")
        failures += 0 if kept else 1
    return failures


def main():
    pakforge, pakmill, packs = (os.path.abspath(p) for p in sys.argv[1:4])
    programs = {"pakforge": pakforge, "pakmill": pakmill}
    failures = 0
    for document in sys.argv[4:]:
        commands = document_commands(document)
        if not commands:
            print(f"FAILED: {document}: no command found")
            failures += 1
            continue
        work = tempfile.mkdtemp(prefix="pakforge-docs-")
        try:
            shutil.copytree(packs, os.path.join(work, "packs"))
            with open(os.path.join(work, "my-scene.txt"), "w", encoding="utf-8") as mine:
                mine.write("title = Duskrun 2, my scene\n")
            with open(os.path.join(work, "new.txt"), "w", encoding="utf-8") as new:
                new.write("a new file\n")
            replaced = []
            for command in commands:
                ok, status, shown = run(command, programs, work)
                if ok:
                    print(f"ok: {os.path.basename(document)}: {command}")
                else:
                    failures += 1
                    print(f"FAILED: {os.path.basename(document)}: {command} (exit {status})")
                    print("".join("    " + line + "\n" for line in shown.splitlines()))
                arguments = words(command)
                if ok and arguments[:2] in (["pakforge", "replace"], ["pakforge.exe", "replace"]):
                    replaced.append((arguments[0], arguments[2], arguments[3], arguments[4]))
            failures += check_replaced(replaced, programs, work, os.path.basename(document))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print(f"failed checks: {failures}")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
