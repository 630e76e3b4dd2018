#!/usr/bin/env bash
# Demo: the whole road: the scene pack goes through pakmill and back, then duskgate.exe starts the sample game, which renders from its packs
# With DISPLAY set, the launcher opens there with the real game beside it: choose, press "Jogar", play
# (Escape quits, F12 saves Duskrun2-shot.bmp). Otherwise the end-to-end wine test drives it in Xvfb and
# the screenshots land as PNG in build/demo/sample-game/ (road.png: the game started by the launcher,
# its title read from the regrouped scene pack).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
build=build/win64
out=build/demo/sample-game
mkdir -p "$out"

# The packs pakforge made at build time. The scene pack goes the modder's road:
# pakmill expands it, its text gets a new first line (the title the game shows),
# pakmill groups it back, and the game reads that pack.
packs=$out/packs
data=$out/scene-data
rm -rf "$packs" "$data"
mkdir -p "$packs"
cp "$build"/samples/packs/*.pak "$packs/"
pakmill=build/native/pakmill/pakmill
echo "\$ pakmill /E packs/duskrun2_scene.pak scene-data"
"$pakmill" /E "$packs/duskrun2_scene.pak" "$data" </dev/null | tail -n 1
text=$(grep -l 'sample host' "$data"/*.dat)
sed -i '1s/.*/Duskrun 2 - regrouped by pakmill/' "$text"
echo "(the first line of $(basename "$text") is now: $(head -n 1 "$text"))"
echo "\$ pakmill /P packs/duskrun2_scene.pak scene-data"
"$pakmill" /P "$packs/duskrun2_scene.pak" "$data" </dev/null | tail -n 1
echo "\$ pakforge verify packs/duskrun2_scene.pak"
build/native/tools/pakforge/pakforge verify "$packs/duskrun2_scene.pak"
echo

if [[ -n ${DISPLAY:-} ]]; then
  game_dir="build/demo/Duskrun 2 Sample"
  mkdir -p "$game_dir/packs"
  cp "$build/launcher/duskgate.exe" "$build/samples/Duskrun2.exe" "$game_dir/"
  cp "$packs"/*.pak "$game_dir/packs/"
  export DUSKRUN_OWN_DISPLAY=1
  source scripts/wine-session.sh
  echo "The launcher is open on $DISPLAY: choose, then press \"Jogar\" and play."
  scripts/wine-desktop-run.sh "$game_dir/duskgate.exe"
  exit 0
fi
source scripts/wine-session.sh
DUSKRUN_SCREENSHOT_DIR="$out" samples/wine_test/sample_game_wine_test.sh "$build/launcher/duskgate.exe" \
  "$build/launcher/dialog_probe.exe" "$build/samples/Duskrun2.exe" "$packs" \
  build/native/tools/pakforge/pakforge | grep -v '^    '
echo "screenshots: $(ls "$out"/*.png | tr '\n' ' ')"
