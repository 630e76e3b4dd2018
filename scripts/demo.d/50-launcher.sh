#!/usr/bin/env bash
# Demo: duskgate.exe, the launcher, under wine64: its video settings dialog, the stored choice and the game start
# With DISPLAY set the dialog opens on that display and waits for the player; otherwise it runs in Xvfb and is
# driven automatically (a resolution chosen with the keyboard, then Enter on "Jogar"), and a screenshot is saved
# to build/demo/duskgate.png. A stub Duskrun2.exe next to the launcher reports how it was started.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
build=build/win64/launcher
demo=build/demo
game_dir="$demo/Duskrun 2 Demo"
mkdir -p "$game_dir"
cp "$build/duskgate.exe" "$game_dir/duskgate.exe"
cp "$build/stub_game.exe" "$game_dir/Duskrun2.exe"
rm -f "$game_dir/started.txt"
key='HKCU\Software\QUINTAVOX\Duskrun2\Release'

player_display=${DISPLAY:-}
[[ -n $player_display ]] && export DUSKRUN_OWN_DISPLAY=1
source scripts/wine-session.sh
wine64=/usr/lib/wine/wine64
"$wine64" reg delete 'HKCU\Software\QUINTAVOX' /f >/dev/null 2>&1 || true

if [[ -n $player_display ]]; then
  echo "The dialog is open on $player_display: choose, then press \"Jogar\" (or close it)."
  scripts/wine-desktop-run.sh "$game_dir/duskgate.exe"
else
  export DUSKRUN_DESKTOP=duskgate-demo-$$
  probe() { scripts/wine-desktop-run.sh "$build/dialog_probe.exe" "$@" | tr -d '\r'; }
  scripts/wine-desktop-run.sh "$game_dir/duskgate.exe" &
  launcher=$!
  probe wait 120 >/dev/null
  echo "--- the dialog as it opens (no DISPLAY: Xvfb, driven by xdotool)"
  probe state
  window=$(xdotool search --onlyvisible --name '^Duskrun 2$' | head -1)
  timeout 10 xdotool windowfocus --sync "$window" || true
  xdotool key --delay 200 Tab Tab Tab Down  # to the resolution list, one size down
  sleep 0.5
  import -window "$window" "$demo/duskgate.png"
  echo "--- after choosing the next resolution (screenshot: $demo/duskgate.png)"
  probe state | grep -E '^(resolution|depth):'
  xdotool key --delay 200 shift+Tab shift+Tab shift+Tab Return  # back to "Jogar", then Enter
  wait "$launcher"
fi

echo "--- stored choice (wine reg query)"
"$wine64" reg query "$key" 2>/dev/null | tr -d '\r' | grep Video || echo "(nothing stored)"
for _ in $(seq 50); do [[ -e $game_dir/started.txt ]] && break; sleep 0.1; done
echo "--- game start"
tr -d '\r' <"$game_dir/started.txt" 2>/dev/null || echo "(the game was not started)"
