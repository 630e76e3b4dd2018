#!/usr/bin/env bash
# Demo: the modder's road: names recovered from the scene pack, extract and replace by name, a pakmill round, compact; then duskgate.exe starts the sample game, which renders from its packs
# With DISPLAY set, the launcher opens there with the real game beside it: choose, press "Jogar", play
# (Escape quits, F12 saves Duskrun2-shot.bmp). Otherwise the end-to-end wine test drives it in Xvfb and
# the screenshots land as PNG in build/demo/sample-game/ (road.png: the game started by the launcher,
# its title read from the edited and compacted scene pack).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
build=build/win64
out=build/demo/sample-game
mkdir -p "$out"

# The packs pakforge made at build time. The scene pack goes the modder's road:
# its names come back from the pack itself, it is extracted by name, its title
# (the first line of data/scene.txt, which the game shows) is replaced by name,
# pakmill regroups it once more, and compact takes the dead space out again.
packs=$out/packs
mod=$out/mod
rm -rf "$packs" "$mod"
mkdir -p "$packs" "$mod"
cp "$build"/samples/packs/*.pak "$packs/"
pakforge=build/native/tools/pakforge/pakforge
pakmill=build/native/pakmill/pakmill
scene=$packs/duskrun2_scene.pak
step() {
  echo "\$ $*"
  "$@"
}
step "$pakforge" names "$scene" --out "$mod/scene.names"
echo "(names recovered: $(tr '\n' ' ' <"$mod/scene.names"))"
step "$pakforge" extract "$scene" "$mod/tree" --names "$mod/scene.names"
sed -i '1s/.*/Duskrun 2 - replaced by pakforge/' "$mod/tree/data/scene.txt"
step "$pakforge" replace "$scene" data/scene.txt "$mod/tree/data/scene.txt"
before=$(stat -c %s "$scene")

# pakmill's road: the numbered file that list ties to data/scene.txt.
# The listing's first column is the entry's index, the stem of its numbered file.
numbered=$("$pakforge" list "$scene" --names "$mod/scene.names" | awk '$NF == "data/scene.txt" { print $1 ".dat" }')
"$pakmill" /E "$scene" "$mod/data" </dev/null >/dev/null
sed -i '1s/.*/Duskrun 2 - regrouped by pakmill/' "$mod/data/$numbered"
echo "\$ pakmill /P $scene $mod/data   (data/scene.txt is $numbered, its title edited)"
"$pakmill" /P "$scene" "$mod/data" </dev/null | tail -n 1
echo "(the pack grew from $before to $(stat -c %s "$scene") bytes)"
step "$pakforge" compact "$scene"
echo "(back to $(stat -c %s "$scene") bytes)"
step "$pakforge" verify "$scene"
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
