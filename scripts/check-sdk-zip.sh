#!/usr/bin/env bash
# Makes the win64 build's SDK ZIP, checks that it holds the libraries, headers
# and CMake package, and builds examples/host against the unpacked ZIP with the
# mingw-w64 toolchain, as a Windows developer would with the ZIP alone.
#   scripts/check-sdk-zip.sh <cmake> <build-dir> <zip name>
set -euo pipefail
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
  lib/pkgconfig/duskrun-filelayer.pc share/duskrun/sample-machine.profile; do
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
((status == 0)) && echo "SDK ZIP OK: $zip.zip, examples/host built against it"
exit $status
