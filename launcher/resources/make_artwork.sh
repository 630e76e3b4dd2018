#!/usr/bin/env bash
# Draws the launcher's icon and side picture with our own code (make_artwork)
# and writes them next to this script, where the resource script takes them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cmake --preset native >/dev/null
cmake --build --preset native --target make_artwork >/dev/null
"$root/build/native/launcher/make_artwork" "$here"
echo "written: $here/duskgate.ico $here/side_picture.bmp"
