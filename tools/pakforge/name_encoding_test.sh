#!/usr/bin/env bash
# One name encoding on every system: pakforge hashes names as Windows-1252 bytes.
#   name_encoding_test.sh <pakforge> <packcat>
# Programs ending in .exe run under wine (scripts/wine-run.sh). The native and
# the wine64 runs build the same tree of accented names and must both give the
# pack pinned below byte for byte; so the pack one side builds is the pack the
# other side's packcat reads by name in its own run (natively with the game's
# ANSI bytes, under wine with the UTF-8 names that packcat.exe reads from the
# wide command line and converts). A name Windows-1252 cannot hold is refused,
# named.
set -u
pakforge=$(realpath "$1")
packcat=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
# wine decodes a program's command line with the Unix locale: under C or POSIX
# "é" arrives as two bytes and no accented name is found.
export LC_ALL=C.UTF-8

# sha256 of the pack that `pakforge build tree` gives for the tree built below.
expected_sha256=81734a65320ee33d7414a93dce90a5ba3ffd4489d944d94c2075d517b791376c

source "$root/testsupport/checks.sh"

run() {  # run <program> <arguments...>, under wine for a Windows program
  if [[ $1 == *.exe ]]; then "$root/scripts/wine-run.sh" "$@"; else "$@"; fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Folder and file names with é, ç, ã, ñ, ß and Ü; the file systems hold them as UTF-8.
mkdir -p tree/ação tree/España tree/Straße
printf 'cafe\n' >tree/café.txt
printf 'heart\n' >tree/ação/coração.txt
printf 'kid\n' >tree/España/niño.txt
printf 'practice\n' >tree/Straße/Übung.txt

# (a) The same tree gives the same pack on every system.
run "$pakforge" build tree accented.pak >/dev/null
check "the pack of accented names is the pinned one" "$expected_sha256" "$(sha256sum <accented.pak | cut -d' ' -f1)"
if [[ $failures -ne 0 ]]; then
  echo "    what this pakforge wrote:"
  run "$pakforge" list --json accented.pak tree | sed 's/^/    /'
fi

# (b) packcat opens the entries by name through the File layer. The game's
# names are ANSI strings: natively packcat is given Windows-1252 bytes; under
# wine packcat.exe converts the wide command line to them. File-layer names fold
# ASCII letters only, so "übung" is not "Übung".
names=(data/café.txt data/ação/coração.txt data/España/niño.txt data/straße/Übung.txt data/Straße/übung.txt)
arguments=()
for name in "${names[@]}"; do
  if [[ $packcat == *.exe ]]; then arguments+=("$name"); else arguments+=("$(iconv -f UTF-8 -t CP1252 <<<"$name")"); fi
done
opened=$(run "$packcat" accented.pak data "${arguments[@]}" | iconv -f CP1252 -t UTF-8 | tr -d '\r' | grep -v '^mounted ')
check "packcat opens the accented names" "data/café.txt: 5 bytes from the pack, SUMM=6566616D
data/ação/coração.txt: 6 bytes from the pack, SUMM=726165E6
data/España/niño.txt: 4 bytes from the pack, SUMM=0A64696B
data/straße/Übung.txt: 9 bytes from the pack, SUMM=C8C4DBEE
data/Straße/übung.txt: not opened, error 2002 (not found in the mounted packs or on disk)" "$opened"

# (c) A name outside Windows-1252 is refused, named, and no pack is written.
mkdir -p refused/Straße
printf 'x\n' >refused/ok.txt
printf 'y\n' >refused/Straße/日本.txt
run "$pakforge" build refused refused.pak >/dev/null 2>refused.err
status=$?
check "a CJK name fails the build" 1 "$status"
message=$(tr -d '\r' <refused.err)
# pakforge.exe shows the path with backslashes.
check "the refusal names the file and the encoding" "pakforge: refused/Straße/日本.txt: the name cannot be written in Windows-1252, the game's code page" "${message//\\//}"
check "no pack is written for a refused name" "" "$(ls refused.pak 2>/dev/null)"

echo "failed checks: $failures"
[[ $failures -eq 0 ]]
