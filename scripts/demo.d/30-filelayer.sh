#!/usr/bin/env bash
# Demo: the File layer mounts the sample pack and opens names through CZFile (natively and under wine64)
# packcat opens each name as the engine does: mounted packs first, then the disk.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
pack=build/native/pack-demo/sample.pak
names=('Data\Textures\Sky.bmp' data/text/readme.txt data/maps/level1.map data/missing.txt README.md)

echo "--- native, pack read from disk on demand"
echo "\$ packcat $pack data ${names[*]}"
build/native/tools/packcat/packcat "$pack" data "${names[@]}" || true
echo
echo "\$ packcat --print --preload text/readme.txt $pack data data/TEXT/ReadMe.txt"
build/native/tools/packcat/packcat --print --preload text/readme.txt "$pack" data data/TEXT/ReadMe.txt
echo
echo "--- packcat.exe under wine64, pack loaded whole into memory"
(
  source scripts/wine-session.sh
  echo "\$ packcat.exe --memory $pack data ${names[*]}"
  scripts/wine-run.sh build/win64/tools/packcat/packcat.exe --memory "$pack" data "${names[@]}" | tr -d '\r' || true
)
