#!/usr/bin/env bash
# The whole road under wine (wine64, or the 32-bit wine in its session):
# duskgate.exe is driven to choose a resolution and press "Jogar", the sample
# game Duskrun2.exe starts from the stored values, renders from its mounted
# packs and saves a screenshot; the registry, the game's log, the screenshot's
# size and colours at known points are checked.
# Then two runs of the game alone: one preloaded entry damaged in memory after
# mounting (the entry is read again from the pack file), and one entry damaged
# in the pack file itself (named in the log, a placeholder drawn in its place).
#
#   sample_game_wine_test.sh duskgate.exe dialog_probe.exe Duskrun2.exe packs-dir pakforge
#
# Needs the session of scripts/wine-session.sh (wine32-session.sh for win32).
# Started by the launcher, the game runs full screen in the chosen mode (inside
# the wine virtual desktop, which takes the mode change); the two runs alone are
# windowed (--windowed). DUSKRUN_SAMPLE_MODE (1024x768 or 640x480) and
# DUSKRUN_SAMPLE_FRAMES shrink the scene where rendering is slow.
# With DUSKRUN_SCREENSHOT_DIR set, the screenshots are kept there as PNG.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
launcher_exe=$(realpath -e "$1") || exit 2
probe_exe=$(realpath -e "$2") || exit 2
game_exe=$(realpath -e "$3") || exit 2
packs=$(realpath -e "$4") || exit 2
pakforge=$(realpath -e "$5") || exit 2
key='HKCU\Software\QUINTAVOX\Duskrun2\Release'
screenshots=${DUSKRUN_SCREENSHOT_DIR:-}
export GALLIUM_DRIVER=softpipe
# The scene's size and length: the 32-bit run under emulation takes a smaller
# mode and fewer frames (at least 2: the last one is checked).
frames=${DUSKRUN_SAMPLE_FRAMES:-60}
mode=${DUSKRUN_SAMPLE_MODE:-1024x768}
case $mode in  # the keys that move the resolution list from its default, 800x600
  1024x768) mode_keys=(Down) ;;
  640x480) mode_keys=(Up Up) ;;
  *) echo "DUSKRUN_SAMPLE_MODE: no keys known for $mode" >&2; exit 2 ;;
esac
mode_width=${mode%x*} mode_height=${mode#*x}
mode_value=$(printf '0x%x' $(((mode_width << 16) | mode_height)))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game_dir="$work/Duskrun Games"
mkdir -p "$game_dir/packs"
cp "$launcher_exe" "$game_dir/duskgate.exe"
cp "$game_exe" "$game_dir/Duskrun2.exe"
cp "$packs"/*.pak "$game_dir/packs/"
export DUSKRUN_DESKTOP=samplegame-test-$$

source "$root/testsupport/wine_test_checks.sh"
export DUSKRUN_DESKTOP_TIMEOUT=$((600 * patience))

# near <what> <bmp> <x> <y> <rrggbb> <tolerance>: one pixel's colour within tolerance per channel.
near() {
  local rgb expected=$5 tolerance=$6 r g b er eg eb
  rgb=$(convert "$2" -format "%[fx:int(255*p{$3,$4}.r)] %[fx:int(255*p{$3,$4}.g)] %[fx:int(255*p{$3,$4}.b)]" info:)
  read -r r g b <<<"$rgb"
  er=$((16#${expected:0:2})) eg=$((16#${expected:2:2})) eb=$((16#${expected:4:2}))
  local verdict="near $expected"
  for pair in "$r $er" "$g $eg" "$b $eb"; do
    read -r a e <<<"$pair"
    ((a - e > tolerance || e - a > tolerance)) && verdict=$(printf '%02X%02X%02X' "$r" "$g" "$b")
  done
  check "$1 at ($3,$4)" "near $expected" "$verdict"
}

# horizon_found <bmp> <width> <height>: some pixel of the middle column around
# the horizon (0.72 of the height, a wave of +-6 pixels) carries the line strip's colour.
horizon_found() {
  convert "$1" -crop "1x40+$(($2 / 2))+$(($3 * 72 / 100 - 20))" -depth 8 txt:- |
    grep -qE '#F[8-F][A-B][0-9A-F][5-6][0-9A-F]' && echo found || echo missing
}

# scene_checks <label> <bmp> <width> <height> <crest colour>: the screenshot of
# the scene on a width x height screen. The crest keeps its place from the
# right edge, the sky is stretched over the screen and the ground gradient
# fills its bottom 60 rows.
scene_checks() {
  local w=$3 h=$4
  check "$1: screenshot size" "${w}x${h}" "$(identify -format '%wx%h' "$2" 2>/dev/null)"
  near "$1: gold rule" "$2" 100 13 E8A33D 48
  near "$1: crest" "$2" $((w - 40)) 64 "$5" 24
  near "$1: sky" "$2" $((w * 630 / 640)) $((h * 140 / 480)) 5A333B 20
  near "$1: ground gradient" "$2" $((w - 20)) $((h - 10)) 0D0819 10
  check "$1: horizon line strip" "found" "$(horizon_found "$2" "$w" "$h")"
  if [[ -n $screenshots ]]; then
    mkdir -p "$screenshots"
    convert "$2" "$screenshots/$(tr ' ' '-' <<<"$1").png"
  fi
}

# run_game <options...>: the game alone on the test's desktop; its output in $work/out.txt.
run_game() {
  DUSKRUN2_OPTIONS="$*" "$root/scripts/wine-desktop-run.sh" "$game_dir/Duskrun2.exe" 2>/dev/null |
    tr -d '\r' >"$work/out.txt"
  echo "${PIPESTATUS[0]}"
}

echo "== duskgate: $mode chosen, \"Jogar\"; the game starts full screen in the stored mode"
"$wine" reg delete 'HKCU\Software\QUINTAVOX' /f >/dev/null 2>&1
export DUSKRUN2_OPTIONS="--test-frames $frames --screenshot road.bmp"
LC_ALL=pt_BR.UTF-8 "$root/scripts/wine-desktop-run.sh" "$game_dir/duskgate.exe" >/dev/null 2>&1 &
launcher_pid=$!
if probe wait $((120 * patience)) >/dev/null; then
  window=$(xdotool search --onlyvisible --name '^Duskrun 2$' 2>/dev/null | head -1)
  timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1
  xdotool key --delay 200 Tab Tab Tab "${mode_keys[@]}"  # from "Jogar" to the resolution list
  sleep 0.5
  check "$mode chosen" "[$mode]" "$(probe state | sed -n 's/^resolution: //p' | grep -o '\[[^]]*\]')"
  read -r x y < <(probe where 1000)
  xdotool mousemove "$x" "$y" click 1
else
  check "dialog appears" "found" "no dialog"
fi
wait "$launcher_pid"
unset DUSKRUN2_OPTIONS
check "\"Jogar\" stores three DWORDs" \
  $'VideoAdapter REG_DWORD 0x0\nVideoDepth REG_DWORD 0x20\nVideoResolution REG_DWORD '"$mode_value" "$(registry)"
log="$game_dir/Duskrun2.log"
for _ in $(seq $((600 * patience))); do grep -qE '^(sample game|FAILED)' "$log" 2>/dev/null && break; sleep 0.5; done
sed 's/^/    game: /' "$log" 2>/dev/null | tr -d '\r'
check "game runs full screen in the stored mode" "1" \
  "$(grep -c "^device: full screen (adapter 0, $mode, 32 bits)" "$log" 2>/dev/null)"
check "game mounted both packs" "2" "$(grep -c '^mounted ' "$log" 2>/dev/null)"
check "game finished" "sample game OK" "$(grep -E '^(sample game|FAILED)' "$log" 2>/dev/null | tr -d '\r')"
scene_checks "road" "$game_dir/road.bmp" "$mode_width" "$mode_height" E8A33D

echo "== a preloaded entry damaged in memory: one err 23 line, read again from the pack file"
status=$(run_game --windowed --test-frames $frames --screenshot preload.bmp --damage-preload)
check "exit status" "0" "$status"
check "one err 23 line" "CZFile::Open err 23 (bad preload cache) art/textures/moon.tga" \
  "$(grep 'err 23' "$work/out.txt")"
check "game says it runs windowed, and why" "1" "$(grep -c '^device: windowed, asked to run windowed' "$work/out.txt")"
scene_checks "damaged preload" "$game_dir/preload.bmp" 640 480 E8A33D

echo "== an entry damaged in the pack file: named, a placeholder in its place"
printf '%s\n' textures/crest.tga textures/lantern.tga textures/moon.tga textures/sky.tga >"$work/names.txt"
offset=$("$pakforge" list "$game_dir/packs/duskrun2_art.pak" --names "$work/names.txt" --long |
  awk '$NF == "textures/crest.tga" {print $5}')
printf 'DAMAGED!DAMAGED!' | dd of="$game_dir/packs/duskrun2_art.pak" bs=1 seek="$((offset + 8))" conv=notrunc status=none
status=$(run_game --windowed --test-frames $frames --screenshot damaged.bmp)
check "exit status: ran with a placeholder" "2" "$status"
check "the entry is named" "1" "$(grep -c '^texture art/textures/crest.tga is damaged' "$work/out.txt")"
scene_checks "damaged entry" "$game_dir/damaged.bmp" 640 480 FF00FF

echo "$failures failure(s)"
((failures == 0)) && echo "sample game wine test OK"
exit $((failures == 0 ? 0 : 1))
