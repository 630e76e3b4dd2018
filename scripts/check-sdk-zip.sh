#!/usr/bin/env bash
# Makes the win64 build's SDK ZIP, checks that it holds the libraries, headers
# and CMake package, and builds examples/host against the unpacked ZIP with the
# mingw-w64 toolchain, as a Windows developer would with the ZIP alone. Its
# duskrun.dll is stripped, carries the SDK's version in its version resource
# and exports exactly the header's functions, as its duskrun.def lists them;
# an MSVC-format import library made from that .def (llvm-dlltool, as MSVC's
# lib /def makes one) links examples/c_host, which then runs under wine.
#   scripts/check-sdk-zip.sh <cmake> <build-dir> <zip name>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../testsupport/c_api_exports.sh"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmake=$1
build=$2
zip=$3
cpack="$(dirname "$cmake")/cpack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && "$cpack" --config CPackSDKConfig.cmake -B "$work/out" >/dev/null) || { echo "cpack failed"; exit 1; }
(cd "$work" && unzip -q "out/$zip.zip")
sdk="$work/$zip"
status=0
for file in lib/libpackformat.a lib/libfilelayer.a lib/librendererlogic.a lib/librenderer.a lib/liblzo2.a \
  include/duskrun/filelayer/cz_file.h include/duskrun/filelayer/file_error_text.h \
  include/duskrun/renderer/renderer.h include/duskrun/packformat/pack_format.h \
  lib/cmake/DuskrunEngine/DuskrunEngineConfig.cmake lib/cmake/DuskrunEngine/DuskrunEngineConfigVersion.cmake \
  lib/cmake/DuskrunEngine/DuskrunEngineTargets.cmake bin/duskrun.dll lib/libduskrun.dll.a \
  include/duskrun/duskrun.h include/duskrun/version.h include/duskrun/filelayer.h \
  lib/pkgconfig/duskrun-filelayer.pc share/duskrun/sample-machine.profile lib/duskrun.def \
  lib/cmake/DuskrunEngine/DuskrunCTargets.cmake share/duskrun/python/pyproject.toml share/duskrun/python/duskrun/__init__.py \
  share/duskrun/sample.pak share/duskrun/sample-names.txt; do
  [[ -f $sdk/$file ]] || { echo "$zip: no $file"; status=1; }
done
if find "$sdk" -path '*testing*' -o -name '*_test*' -o -name '*.exe' | grep -q .; then
  echo "$zip: holds tests or programs:"
  find "$sdk" -path '*testing*' -o -name '*_test*' -o -name '*.exe'
  status=1
fi

"$cmake" -S "$root/examples/host" -B "$work/host" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$sdk" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/host" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
[[ -f $work/host/host.exe ]] || { echo "no host.exe"; status=1; }
# A C-only host: the component duskrun, no C++ compiler in its project.
"$cmake" -S "$root/examples/c_host" -B "$work/c_host" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$sdk" >"$work/c_host.log" 2>&1 && "$cmake" --build "$work/c_host" >>"$work/c_host.log" 2>&1 ||
  { cat "$work/c_host.log"; exit 1; }
[[ -f $work/c_host/c_host.exe && -f $work/c_host/duskrun.dll ]] || { echo "no c_host.exe with duskrun.dll beside it"; status=1; }

# duskrun.dll: stripped, its version resource, its exports those of the header and the .def.
dll=$sdk/bin/duskrun.dll
if x86_64-w64-mingw32-objdump -h "$dll" | grep -q '\.debug_'; then
  echo "duskrun.dll keeps its debug sections ($(stat -c %s "$dll") bytes)"; status=1
fi
version=$(sed -n 's/^#define DUSKRUN_VERSION_STRING "\(.*\)"$/\1/p' "$sdk/include/duskrun/version.h")
resource=$(x86_64-w64-mingw32-windres -i "$dll" -O rc 2>&1 | tr -d '\r')
for line in "FILEVERSION ${version//./, }, 0" "VALUE \"ProductVersion\", \"$version\"" "VALUE \"OriginalFilename\", \"duskrun.dll\""; do
  grep -qF "$line" <<<"$resource" || { printf '%s\n' "$resource"; echo "duskrun.dll's version resource lacks: $line"; status=1; }
done
expected=$(header_functions "$sdk/include/duskrun/duskrun.h")
exported=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/Ordinal\/Name Pointer/,/^$/s/^\t\[ *[0-9]*\] //p' | LC_ALL=C sort)
listed=$(awk '$1 ~ /^duskrun_/ {print $1}' "$sdk/lib/duskrun.def" | LC_ALL=C sort)
[[ $exported == "$expected" ]] || { diff <(echo "$expected") <(echo "$exported"); echo "duskrun.dll's exports are not the header's functions"; status=1; }
[[ $listed == "$expected" ]] || { diff <(echo "$expected") <(echo "$listed"); echo "duskrun.def does not list the header's functions"; status=1; }

# The .def as an MSVC user takes it: an import library made from it alone
# links the C host, which runs beside the ZIP's DLL.
mkdir -p "$work/def-host"
llvm-dlltool-14 -m i386:x86-64 -d "$sdk/lib/duskrun.def" -D duskrun.dll -l "$work/def-host/duskrun.lib"
x86_64-w64-mingw32-gcc-posix -std=c99 -I"$sdk/include" "$root/examples/c_host/c_host.c" "$work/def-host/duskrun.lib" \
  -o "$work/def-host/c_host.exe" || { echo "the C host did not link against the .def's import library"; exit 1; }
cp "$dll" "$root/capi/testdata/sample.pak" "$work/def-host/"
output=$(cd "$work/def-host" && "$root/scripts/wine-run.sh" ./c_host.exe sample.pak text/hello.txt | tr -d '\r') || true
printf '%s\n' "$output"
grep -qxF "data/text/hello.txt: 28 bytes: Hello from inside the pack" <<<"$output" ||
  { echo "the C host linked through the .def did not read the pack"; status=1; }
((status == 0)) && echo "SDK ZIP OK: $zip.zip, examples/host built against it, duskrun.dll stripped ($(stat -c %s "$dll") bytes), versioned, exports as its .def"
exit $status
