#!/usr/bin/env bash
# Start-up of duskgate.exe under wine64 against its floor, a minimal dialog
# program that makes the same Direct3D calls first (direct3d_dialog: creation,
# adapters and modes, three combo boxes), and against a minimal Win32 dialog
# program, side by side in one prefix and one virtual desktop: the time from
# starting the program to its dialog on screen (mapped and painted), in
# alternating rounds. A fourth column starts duskgate with d3d8.dll disabled, to
# show the share of Direct3D's creation and the mode enumeration.
#
#   bench/launcher/launcher_start_bench.sh [rounds]     (default 7)
#
# Needs the win64 build (duskgate, direct3d_dialog, minimal_dialog). Prints each program's median
# and the ratios; the figures go to docs/BENCHMARKS.md.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-7}
build=$here/build/win64/launcher
for program in duskgate direct3d_dialog minimal_dialog; do
  [[ -x $build/$program.exe ]] || { echo "build $program first: cmake --build --preset win64 --target $program" >&2; exit 2; }
done

export DUSKRUN_WINEPREFIX=${DUSKRUN_WINEPREFIX:-${HOME:-/root}/.wine-duskrun-bench}
source "$here/scripts/wine-session.sh"
wine64=/usr/lib/wine/wine64
desktop=start-bench-$$
work=$(mktemp -d)
trap 'rm -rf "$work"; wine_session_stop' EXIT
cp "$build/duskgate.exe" "$build/direct3d_dialog.exe" "$build/minimal_dialog.exe" "$work/"
"$wine64" reg delete 'HKCU\Software\QUINTAVOX' /f >/dev/null 2>&1 || true

# Keep the desktop (and the wineserver) up between rounds, so every round pays
# the same: the program's own start, not the desktop's.
"$wine64" explorer "/desktop=$desktop,1280x1024" >/dev/null 2>&1 &
sleep 3

# seconds from the start of the program to its window on screen, then closes it
# with Escape and waits for the process to end.
time_one() {
  local title=$1 program=$2
  shift 2
  local start end window
  start=$(date +%s.%N)
  env "$@" "$wine64" explorer "/desktop=$desktop,1280x1024" "$program" >/dev/null 2>&1 &
  while :; do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
    [[ -n $window ]] && break
    sleep 0.02
  done
  end=$(date +%s.%N)
  timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  xdotool key Escape
  while xdotool search --name "^$title\$" >/dev/null 2>&1; do sleep 0.05; done
  sleep 0.3
  echo "$end - $start" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

z() { printf 'Z:%s' "${1//\//\\}"; }
: >"$work/minimal"
: >"$work/floor"
: >"$work/duskgate"
: >"$work/nod3d"
# One warm-up round of each, not counted.
time_one "Minimal dialog" "$(z "$work/minimal_dialog.exe")" >/dev/null
time_one "Direct3D dialog" "$(z "$work/direct3d_dialog.exe")" >/dev/null
time_one "Duskrun 2" "$(z "$work/duskgate.exe")" >/dev/null
for round in $(seq "$rounds"); do
  time_one "Minimal dialog" "$(z "$work/minimal_dialog.exe")" >>"$work/minimal"
  time_one "Duskrun 2" "$(z "$work/duskgate.exe")" >>"$work/duskgate"
  time_one "Direct3D dialog" "$(z "$work/direct3d_dialog.exe")" >>"$work/floor"
  time_one "Duskrun 2" "$(z "$work/duskgate.exe")" WINEDLLOVERRIDES="d3d8=;mscoree,mshtml=" >>"$work/nod3d"
  echo "round $round: minimal $(tail -1 "$work/minimal") s, duskgate $(tail -1 "$work/duskgate") s," \
    "Direct3D dialog $(tail -1 "$work/floor") s, without d3d8 $(tail -1 "$work/nod3d") s," \
    "duskgate / Direct3D dialog $(echo "scale=2; $(tail -1 "$work/duskgate") / $(tail -1 "$work/floor")" | bc)"
done
minimal=$(median <"$work/minimal")
duskgate=$(median <"$work/duskgate")
floor=$(median <"$work/floor")
nod3d=$(median <"$work/nod3d")
echo "median of $rounds: minimal dialog ${minimal} s, duskgate ${duskgate} s, Direct3D dialog ${floor} s," \
  "duskgate without d3d8 ${nod3d} s"
echo "ratio duskgate / Direct3D dialog: $(echo "scale=2; $duskgate / $floor" | bc) (goal <= 1.10)"
echo "median of the rounds' ratios duskgate / Direct3D dialog: $(paste "$work/duskgate" "$work/floor" |
  awk '{ printf "%.4f\n", $1 / $2 }' | median)"
echo "ratio duskgate / minimal: $(echo "scale=2; $duskgate / $minimal" | bc)"
echo "ratio duskgate without d3d8 / minimal: $(echo "scale=2; $nod3d / $minimal" | bc)"
