#!/usr/bin/env bash
# The Python package as its users take it: installs the SDK of a native build
# into a temporary prefix, pip-installs share/duskrun/python from there into a
# new virtual environment with no index (nothing from the network), and runs
# the package's tests (capi/python/tests, unittest) with that environment's
# Python, from outside the source tree, without DUSKRUN_LIBRARY: the package
# finds the SDK's library by itself. pakforge builds the tests' packs.
#   scripts/check-python-package.sh <build-dir>
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/sdk" --component sdk >/dev/null
python3 -m venv "$work/venv"
"$work/venv/bin/python" -m pip install --no-index --quiet "$work/sdk/share/duskrun/python" ||
  { echo "pip could not install the SDK's package"; exit 1; }

unset DUSKRUN_LIBRARY
cd "$work"
DUSKRUN_PAKFORGE="$build/tools/pakforge/pakforge" DUSKRUN_SDK="$work/sdk" \
  DUSKRUN_PROJECT_VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")" \
  DUSKRUN_EXAMPLES="$root/examples/python" DUSKRUN_SAMPLE_PACK="$root/capi/testdata/sample.pak" \
  "$work/venv/bin/python" -m unittest discover -v -s "$root/capi/python/tests" -t "$root/capi/python/tests" 2>&1
echo "Python package OK: installed from the SDK with pip, its tests passed"
