#!/usr/bin/env bash
# Demo: the whole road: duskgate.exe starts the sample game Duskrun2.exe, which renders from its packs
# With DISPLAY set, the launcher opens there with the real game beside it: choose, press "Jogar", play
# (Escape quits, F12 saves Duskrun2-shot.bmp). Otherwise the end-to-end wine test drives it in Xvfb and
# the screenshots land as PNG in build/demo/sample-game/ (road.png: the game started by the launcher).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
build=build/win64
out=build/demo/sample-game
mkdir -p "$out"
if [[ -n ${DISPLAY:-} ]]; then
  game_dir="build/demo/Duskrun 2 Sample"
  mkdir -p "$game_dir/packs"
  cp "$build/launcher/duskgate.exe" "$build/samples/Duskrun2.exe" "$game_dir/"
  cp "$build"/samples/packs/*.pak "$game_dir/packs/"
  export DUSKRUN_OWN_DISPLAY=1
  source scripts/wine-session.sh
  echo "The launcher is open on $DISPLAY: choose, then press \"Jogar\" and play."
  scripts/wine-desktop-run.sh "$game_dir/duskgate.exe"
  exit 0
fi
source scripts/wine-session.sh
DUSKRUN_SCREENSHOT_DIR="$out" samples/wine_test/sample_game_wine_test.sh "$build/launcher/duskgate.exe" \
  "$build/launcher/dialog_probe.exe" "$build/samples/Duskrun2.exe" "$build/samples/packs" \
  build/native/tools/pakforge/pakforge | grep -v '^    '
echo "screenshots: $(ls "$out"/*.png | tr '\n' ' ')"
