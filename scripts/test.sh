#!/usr/bin/env bash
# Sets up a fresh machine, builds all three targets and runs every test:
# native unit and integration tests, the Windows tests under wine64 (one
# shared prefix and display), and the fuzz targets for a bounded short time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh"

for preset in native win64 win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

status=0
ctest --preset native || status=1

(
  source "$here/scripts/wine-session.sh"
  ctest --preset win64
) || status=1

"$here/scripts/fuzz.sh" || status=1

if ((status)); then
  echo "FAILED: see the output above"
else
  echo "All tests passed"
fi
exit $status
