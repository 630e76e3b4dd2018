#!/usr/bin/env bash
# One name encoding on every system: pakforge hashes names as Windows-1252 bytes.
#   name_encoding_test.sh <pakforge> <packcat>
# Programs ending in .exe run under wine (scripts/wine-run.sh). The native and
# the wine64 runs build the same tree of accented names and must both give the
# pack pinned below byte for byte; so the pack one side builds is the pack the
# other side's packcat reads by name in its own run (UTF-8 names on both
# sides, which packcat turns into the game's Windows-1252 names; natively the
# game's own bytes too). Names files in UTF-8, Windows-1252 and UTF-16 name the
# same entries, what `names` writes is read back, and messages show names in
# UTF-8. A name Windows-1252 cannot hold is refused, named.
set -u
pakforge=$(realpath "$1")
packcat=$(realpath "$2")
root=$(cd "$(dirname "$0")/../../.." && pwd)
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
  run "$pakforge" list --json accented.pak --names tree | sed 's/^/    /'
fi

# (b) packcat opens the entries by name through the File layer, given the
# names in UTF-8 (under wine from the wide command line) and turning them into
# the game's Windows-1252 names; it prints them back in UTF-8, as it takes them. File-layer names fold ASCII letters only, so
# "übung" is not "Übung".
names=(data/café.txt data/ação/coração.txt data/España/niño.txt data/straße/Übung.txt data/Straße/übung.txt)
opened=$(run "$packcat" accented.pak data "${names[@]}" | tr -d '\r' | grep -v '^mounted ')
check "packcat opens the accented names" "data/café.txt: 5 bytes from the pack, SUMM=6566616D
data/ação/coração.txt: 6 bytes from the pack, SUMM=726165E6
data/España/niño.txt: 4 bytes from the pack, SUMM=0A64696B
data/straße/Übung.txt: 9 bytes from the pack, SUMM=C8C4DBEE
data/Straße/übung.txt: not opened, error 2002 (not found in the mounted packs or on disk)" "$opened"
if [[ $packcat != *.exe ]]; then
  # A host that passes the game's own bytes (not UTF-8) is understood too,
  # and the name is shown in UTF-8.
  opened=$(run "$packcat" accented.pak data "$(iconv -f UTF-8 -t CP1252 <<<data/café.txt)" | grep -c '^data/café.txt: 5 bytes from the pack')
  check "packcat opens a name given in Windows-1252 bytes" 1 "$opened"
fi

# (d) Names files: what names writes, and the same saved as Windows-1252 and
# as UTF-16 (with its mark), name every entry; messages show names in UTF-8.
run "$pakforge" names accented.pak --names tree --out own.names >/dev/null
iconv -f UTF-8 -t CP1252 own.names >own-1252.names
iconv -f UTF-8 -t UTF-16 own.names >own-utf16.names
for names_file in own.names own-1252.names own-utf16.names; do
  named=$(run "$pakforge" list accented.pak --names "$names_file" | tr -d '\r' | grep -c -e ' Straße/Übung.txt$' -e ' ação/coração.txt$')
  check "list names the accented entries from $names_file" 2 "$named"
done
run "$pakforge" extract accented.pak extracted --names own-utf16.names >/dev/null
check "extract writes the accented names" "practice" "$(cat extracted/Straße/Übung.txt 2>/dev/null)"
message=$(run "$pakforge" replace accented.pak Straße tree/café.txt 2>&1 | tr -d '\r')
check "a message shows the name in UTF-8" "pakforge: accented.pak: Straße is a directory in the pack" "$message"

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
