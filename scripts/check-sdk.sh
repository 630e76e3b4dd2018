#!/usr/bin/env bash
# Installs the engine SDK of a native build into a temporary prefix, builds
# examples/host against it with find_package alone (no path into this tree),
# and runs it on a small pack: a name from the pack, one from the disk, one
# missing (reported with its error text).
#   scripts/check-sdk.sh [build-dir]      default: build/native
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/native}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/sdk" --component sdk >/dev/null
mkdir -p "$work/tree/text" "$work/run"
printf 'Hello from inside the pack\r\n' >"$work/tree/text/hello.txt"
printf 'Hello from the disk\n' >"$work/run/disk.txt"
"$build/tools/pakforge/pakforge" build "$work/tree" "$work/run/hello.pak" --compress >/dev/null

# Only the installed prefix is known to the host's build.
cmake -S "$root/examples/host" -B "$work/host" -DCMAKE_PREFIX_PATH="$work/sdk" \
  -DCMAKE_CXX_COMPILER="$(grep -m1 '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt" | cut -d= -f2)" >/dev/null
cmake --build "$work/host" >/dev/null

status=0
output=$(cd "$work/run" &&
  DUSKRUN_MACHINE_PROFILE="$root/renderer/testdata/wine-virtual-desktop.profile" \
    "$work/host/host" hello.pak data data/text/hello.txt disk.txt data/missing.txt) || status=$?
printf '%s\n' "$output"
expected_lines=(
  "mounted hello.pak at 'data'"
  "data/text/hello.txt: 28 bytes: Hello from inside the pack"
  "disk.txt: 20 bytes: Hello from the disk"
  "data/missing.txt: not opened, error 2002 (not found in the mounted packs or on disk)"
  "unmounted 'data'"
)
for line in "${expected_lines[@]}"; do
  grep -qxF "$line" <<<"$output" || { echo "missing line: $line"; exit 1; }
done
grep -q '^renderer: [1-9][0-9]* device descriptions$' <<<"$output" || { echo "the renderer found no device"; exit 1; }
((status == 1)) || { echo "exit status $status, expected 1 for the missing name"; exit 1; }
echo "SDK OK: installed, found with find_package, host built and run"
