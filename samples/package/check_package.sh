#!/usr/bin/env bash
# Makes the 32-bit game ZIP with cpack, unpacks it and checks its layout, that
# its executables are stripped, and that each imports only system DLLs.
#   check_package.sh <cmake> <build-dir> <objdump> <check_imports.sh>
set -uo pipefail
cmake=$1
build=$2
objdump=$3
check_imports=$4
cpack="$(dirname "$cmake")/cpack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && "$cpack" -B "$work/out" >/dev/null) || { echo "cpack failed"; exit 1; }
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$work/out/Duskrun2-game-win32.zip") || { echo "unzip failed"; exit 1; }
expected=$'Duskrun2.exe\nLEIA-ME.txt\nduskgate.exe\npackmill\npacks/duskrun2_art.pak\npacks/duskrun2_scene.pak\npakmill.exe'
expected=${expected/$'\npackmill'/}
layout=$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
status=0
if [[ $layout != "$(LC_ALL=C sort <<<"$expected")" ]]; then
  echo "layout differs:"
  diff <(LC_ALL=C sort <<<"$expected") <(printf '%s\n' "$layout")
  status=1
fi
for exe in "$work"/unpacked/*.exe; do
  if "$objdump" -h "$exe" | grep -q '\.debug_'; then
    echo "$(basename "$exe"): not stripped"
    status=1
  fi
  "$check_imports" "$objdump" "$exe" || status=1
  echo "$(basename "$exe"): $(stat -c %s "$exe") bytes"
done
((status == 0)) && echo "package OK"
exit $status
