#!/usr/bin/env bash
# Installs the engine SDK of a native build into a temporary prefix, builds
# examples/host against it with find_package alone (no path into this tree),
# and runs it on a small pack: a name from the pack, one from the disk, one
# missing (reported with its error text). Then the C library as a C-only user
# takes it: examples/c_host configured where LZO cannot be found, its headers
# read without LZO's, pkg-config giving no C++ flag and no requirement, every
# export of libduskrun.so in the version node DUSKRUN_1.0 and the program's
# imports bound to it.
#   scripts/check-sdk.sh [build-dir]      default: build/native
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../testsupport/c_api_exports.sh"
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

# A C host where LZO cannot be found: every folder that holds the system's
# liblzo2 is hidden from find_library (the cache shows that it was), so the
# package must give the C library without it, and refuse the C++ ones.
lzo_library=$(sed -n 's/^LZO_LIBRARY:[A-Z]*=//p' "$build/CMakeCache.txt")
lzo_dir=$(dirname "$(realpath "$lzo_library")")
hidden="$lzo_dir;${lzo_dir#/usr};/usr/lib;/lib;/usr/local/lib"
c_host_args=(-DCMAKE_PREFIX_PATH="$work/sdk" -DCMAKE_IGNORE_PATH="$hidden"
  -DCMAKE_C_COMPILER="$(grep -m1 '^CMAKE_C_COMPILER:' "$build/CMakeCache.txt" | cut -d= -f2)")
cmake -S "$root/examples/c_host" -B "$work/c_host" "${c_host_args[@]}" >"$work/c_host.log" 2>&1 ||
  { cat "$work/c_host.log"; echo "the C host did not configure without LZO"; exit 1; }
grep -q '^DuskrunEngine_LZO_LIBRARY:FILEPATH=.*NOTFOUND$' "$work/c_host/CMakeCache.txt" ||
  { echo "LZO was still found: the C host's check proves nothing"; exit 1; }
cmake --build "$work/c_host" >>"$work/c_host.log" 2>&1 || { cat "$work/c_host.log"; exit 1; }
if grep -rqi 'lzo' "$work/c_host/CMakeFiles/c_host.dir/"{flags.make,link.txt} "$work/c_host"/CMakeFiles/c_host.dir/*.d 2>/dev/null; then
  echo "the C host's compile or link names LZO"; exit 1
fi
mkdir -p "$work/cxx_without_lzo"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(p LANGUAGES CXX)\nfind_package(DuskrunEngine CONFIG REQUIRED COMPONENTS filelayer)\n' \
  >"$work/cxx_without_lzo/CMakeLists.txt"
if cmake -S "$work/cxx_without_lzo" -B "$work/cxx_without_lzo/build" "${c_host_args[@]}" >"$work/cxx.log" 2>&1 ||
  ! grep -q 'LZO (liblzo2) not found' "$work/cxx.log"; then
  cat "$work/cxx.log"; echo "the C++ component without LZO was not refused with its reason"; exit 1
fi
output=$(cd "$work/run" && "$work/c_host/c_host" hello.pak text/hello.txt)
printf '%s\n' "$output"
header_number=$(sed -n 's/^#define DUSKRUN_VERSION_NUMBER \([0-9]*\)$/\1/p' "$work/sdk/include/duskrun/duskrun.h")
grep -qxF "c_host: library $header_number, header $header_number, threads serialized" <<<"$output" ||
  { echo "the C host's library or thread model is not the header's"; exit 1; }
grep -qxF "data/text/hello.txt: 28 bytes: Hello from inside the pack" <<<"$output" || { echo "the C host read nothing"; exit 1; }

# pkg-config: the C library gives an include folder and -lduskrun, nothing of
# C++ or LZO; the C++ ones state their minimum standard and force none.
export PKG_CONFIG_PATH="$work/sdk/lib/pkgconfig"
c_flags=$(pkg-config --cflags --libs duskrun | xargs)
[[ $c_flags == "-I$work/sdk/lib/pkgconfig/../../include -L$work/sdk/lib/pkgconfig/../../lib -lduskrun" ]] ||
  { echo "duskrun.pc gives '$c_flags'"; exit 1; }
[[ -z $(pkg-config --print-requires --print-requires-private duskrun) ]] || { echo "duskrun.pc requires something"; exit 1; }
for pc in duskrun-packformat duskrun-filelayer duskrun-renderer; do
  if pkg-config --cflags --libs "$pc" | grep -q -- '-std='; then echo "$pc forces a standard"; exit 1; fi
  [[ $(pkg-config --variable=cxx_standard_minimum "$pc") == c++20 ]] || { echo "$pc states no minimum standard"; exit 1; }
done
cxx=$(grep -m1 '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt" | cut -d= -f2)
if "$cxx" -std=c++17 -fsyntax-only -x c++ - $(pkg-config --cflags duskrun-filelayer) <<<'#include <duskrun/filelayer.h>' \
  2>"$work/cxx17.log" || ! grep -q 'need C++20 or later' "$work/cxx17.log"; then
  cat "$work/cxx17.log"; echo "a C++17 host was not stopped with the standard's message"; exit 1
fi

# ELF symbol versions: libduskrun.so defines exactly the header's functions,
# each in DUSKRUN_1.0, and the C host binds its imports to that node.
library=$(realpath "$work/sdk/lib/libduskrun.so")
expected=$(header_functions "$work/sdk/include/duskrun/duskrun.h")
defined=$(readelf --dyn-syms -W "$library" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $5 != "LOCAL" && $8 ~ /@/ {print $8}' | LC_ALL=C sort)
[[ $defined == "$(sed 's/$/@@DUSKRUN_1.0/' <<<"$expected")" ]] ||
  { diff <(sed 's/$/@@DUSKRUN_1.0/' <<<"$expected") <(printf '%s\n' "$defined"); echo "exports differ from the header's functions in DUSKRUN_1.0"; exit 1; }
unversioned=$(readelf --dyn-syms -W "$library" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $7 != "ABS" && $5 != "LOCAL" && $8 != "" && $8 !~ /@/ {print $8}')
[[ -z $unversioned ]] || { echo "exported without a version: $unversioned"; exit 1; }
imports=$(objdump -T "$work/c_host/c_host" | awk '/duskrun_/ {print $(NF-1), $NF}' | LC_ALL=C sort -u)
[[ -n $imports ]] && ! grep -qv '^(DUSKRUN_1.0) duskrun_' <<<"$imports" ||
  { printf '%s\n' "$imports"; echo "the C host's imports are not bound to DUSKRUN_1.0"; exit 1; }
echo "SDK OK: installed, found with find_package, host built and run; C host without LZO, pkg-config, DUSKRUN_1.0"
