#!/usr/bin/env bash
# Makes the build directory's ZIP with cpack, unpacks it and checks that it
# holds exactly the expected files, that its executables are stripped, and
# that each imports only system DLLs.
#   check_package.sh <cmake> <build-dir> <objdump> <check_imports.sh> <zip name> <file>...
set -uo pipefail
cmake=$1
build=$2
objdump=$3
check_imports=$4
zip=$5
shift 5
cpack="$(dirname "$cmake")/cpack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && "$cpack" -B "$work/out" >/dev/null) || { echo "cpack failed"; exit 1; }
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$work/out/$zip") || { echo "unzip of $zip failed"; exit 1; }
expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
layout=$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
status=0
if [[ $layout != "$expected" ]]; then
  echo "$zip: layout differs:"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$layout")
  status=1
fi
# The mod tools readme is for Notepad: every line ends in CR LF.
for text in "$work"/unpacked/README.txt; do
  [[ -e $text ]] || continue
  if grep -q $'[^\r]$\|^$' "$text" || [[ $(tail -c 2 "$text" | od -An -tx1 | tr -d ' ') != 0d0a ]]; then
    echo "$(basename "$text"): a line does not end in CR LF"
    status=1
  fi
done
for exe in "$work"/unpacked/*.exe; do
  if "$objdump" -h "$exe" | grep -q '\.debug_'; then
    echo "$(basename "$exe"): not stripped"
    status=1
  fi
  "$check_imports" "$objdump" "$exe" || status=1
  echo "$(basename "$exe"): $(stat -c %s "$exe") bytes"
done
((status == 0)) && echo "package OK: $zip"
exit $status
