#!/usr/bin/env bash
# Makes the build directory's ZIP with cpack, unpacks it and checks that it
# holds exactly the expected files, that its executables are stripped, and
# that each imports only system DLLs. With DUSKRUN_PACKAGE_UNPACK_DIR set, the
# unpacked files are left there (replacing what was there) for the tests that
# run them.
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
# Player texts end every line with CRLF, or old Notepad shows them as one line.
while IFS= read -r -d '' text; do
  if grep -q $'[^\r]$' "$text" || grep -q '^$' "$text"; then
    echo "$(basename "$text"): a line does not end with CRLF"
    status=1
  fi
done < <(find "$work/unpacked" -name '*.txt' -print0)
for exe in "$work"/unpacked/*.exe; do
  if "$objdump" -h "$exe" | grep -q '\.debug_'; then
    echo "$(basename "$exe"): not stripped"
    status=1
  fi
  "$check_imports" "$objdump" "$exe" || status=1
  echo "$(basename "$exe"): $(stat -c %s "$exe") bytes"
done
if [[ -n ${DUSKRUN_PACKAGE_UNPACK_DIR:-} ]]; then
  rm -rf "$DUSKRUN_PACKAGE_UNPACK_DIR"
  cp -r "$work/unpacked" "$DUSKRUN_PACKAGE_UNPACK_DIR" || status=1
fi
((status == 0)) && echo "package OK: $zip"
exit $status
