#!/usr/bin/env bash
# The main job, end to end: set up, build, make a sample pack from samples/tree,
# expand and group it with pakmill natively and with pakmill.exe under wine64,
# read it through the File layer, enumerate Direct3D 8 devices under wine, and
# run the launcher duskgate.exe under wine (on DISPLAY for the player, else in
# Xvfb driven automatically).
# Each step is one script in scripts/demo.d/, run in order.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# DUSKRUN_BUILT=1: the test command has set up and built both already.
if [[ -z ${DUSKRUN_BUILT:-} ]]; then
  "$here/scripts/setup.sh"
  for preset in native win64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
  done
fi
for step in scripts/demo.d/*.sh; do
  echo
  echo "=== $(sed -n 's/^# Demo: //p' "$step")"
  bash "$step"
done
