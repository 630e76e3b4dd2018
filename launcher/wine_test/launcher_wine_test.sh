#!/usr/bin/env bash
# The real duskgate.exe under wine (wine64, or the 32-bit wine in its session),
# driven as a player would: keys and mouse clicks through xdotool, the dialog
# read by dialog_probe on the same wine desktop, the registry read with wine's
# own reg, and a stub Duskrun2.exe that records how it was started. The launcher sits in a directory whose name has a
# space. Every run must end with the launcher's process gone.
#
#   launcher_wine_test.sh duskgate.exe dialog_probe.exe stub_game.exe
#
# Needs the session of scripts/wine-session.sh (wine32-session.sh for win32).
# With DUSKRUN_SCREENSHOT_DIR set, saves a PNG of the dialog per language there.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
launcher_exe=$(realpath -e "$1") || exit 2
probe_exe=$(realpath -e "$2") || exit 2
stub_exe=$(realpath -e "$3") || exit 2
key='HKCU\Software\QUINTAVOX\Duskrun2\Release'
screenshots=${DUSKRUN_SCREENSHOT_DIR:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game_dir="$work/Duskrun Games"
mkdir -p "$game_dir"
cp "$launcher_exe" "$game_dir/duskgate.exe"
cp "$stub_exe" "$game_dir/Duskrun2.exe"

source "$root/testsupport/wine_test_checks.sh"
export DUSKRUN_DESKTOP_TIMEOUT=$((120 * patience))
# Each wine start of the probe costs seconds (tens under qemu-i386), so the
# dialog's state is read once per step into dialog_state and the checks of that
# step read it from there.
dialog_state=
look() { dialog_state=$(probe state); }
state_line() { sed -n "s/^$1: //p" <<<"$dialog_state"; }
dialog_window() { xdotool search --onlyvisible --name '^Duskrun 2$' 2>/dev/null | head -1; }
reset_registry() { "$wine" reg delete 'HKCU\Software\QUINTAVOX' /f >/dev/null 2>&1 || true; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# start <LC_ALL> [environment...]: the launcher in the background, then wait
# for its dialog and read its state. Each run has a desktop of its own: wine's
# explorer keeps a desktop until it has been idle for a while, and a run that
# joined the previous run's desktop while it was closing could hang with every
# later run on that desktop.
runs=0
start() {
  local language=$1
  shift
  rm -f "$game_dir/started.txt"
  export DUSKRUN_DESKTOP=duskgate-test-$$-$((++runs))
  env LC_ALL="$language" "$@" "$root/scripts/wine-desktop-run.sh" "$game_dir/duskgate.exe" >/dev/null 2>&1 &
  launcher_pid=$!
  if ! probe wait $((90 * patience)) >/dev/null; then
    check "dialog appears ($language)" "found" "no dialog"
    return 1
  fi
  look
}

# finish <scenario>: the launcher's process must end by itself.
finish() {
  local waited=0
  while kill -0 "$launcher_pid" 2>/dev/null && ((waited < 600 * patience)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$launcher_pid" 2>/dev/null; then
    check "$1: launcher exits" "exited" "still running"
    kill "$launcher_pid" 2>/dev/null
  else
    wait "$launcher_pid"
    check "$1: launcher exits" "exit 0" "exit $?"
  fi
}

keys() {
  local window
  window=$(dialog_window)
  timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1
  xdotool key --delay 200 "$@"
  sleep 0.5
}

click() {
  local x y
  read -r x y < <(probe where "$1")
  xdotool mousemove "$x" "$y" click 1
  sleep 0.5
}

screenshot() {
  [[ -n $screenshots ]] || return 0
  mkdir -p "$screenshots"
  probe activate >/dev/null
  sleep 0.5
  import -window "$(dialog_window)" "$screenshots/duskgate-$1.png"
}

nothing_started() {
  sleep 1
  check "$1: no game started" "absent" "$([[ -e $game_dir/started.txt ]] && echo present || echo absent)"
}

captions() { sed -n 's/^caption [0-9]*: //p' <<<"$dialog_state" | paste -sd '|'; }

neutral='Placa de Vídeo|Resolução|Profundidade|Jogar|Cancelar'
game_path=$(windows_path "$game_dir/Duskrun2.exe")

echo "== first run, neutral captions (pt_BR): template, defaults, the whole listing; Escape"
reset_registry
if start pt_BR.UTF-8; then
  check "title" "Duskrun 2" "$(state_line title)"
  check "neutral captions" "$neutral" "$(captions)"
  check "template" "$(grep -v '^#' "$root/launcher/testdata/dialog-template.expected")" "$(probe template)"
  check "defaults selected" "800x600 32bit" \
    "$(state_line resolution | grep -o '\[[^]]*\]' | tr -d '[]') $(state_line depth | grep -o '\[[^]]*\]' | tr -d '[]')"
  check "initial focus on button 1000" "1000" "$(state_line focus)"
  screenshot pt_BR
  check "lists as the native catalogue" \
    "$(grep -v '^#' "$root/launcher/testdata/wine-virtual-desktop.lists")" "$(probe listing | grep -v '^adapter name')"
  keys Escape
  finish "Escape"
  check "Escape writes nothing" "" "$(registry)"
  nothing_started "Escape"
fi

echo "== German: choose with the keyboard, then click Spielen"
if start de_DE.UTF-8; then
  check "German captions" "Videocard|Auflösung|Tiefe|Spielen|Abbrechen" "$(captions)"
  screenshot de_DE
  keys Tab Tab Tab Down  # from button 1000 to the resolution list, one size down
  look
  check "resolution chosen, depth list rebuilt" "640x480|768x576|800x600|[1024x768]|1152x864|1280x960|1280x1024 16bit|[32bit]" \
    "$(state_line resolution) $(state_line depth)"
  keys Tab Up
  look
  check "depth chosen" "[16bit]|32bit" "$(state_line depth)"
  click 1000
  finish "Spielen"
  check "Spielen writes three DWORDs" $'VideoAdapter REG_DWORD 0x0\nVideoDepth REG_DWORD 0x10\nVideoResolution REG_DWORD 0x4000300' \
    "$(registry)"
  for _ in $(seq $((100 * patience))); do [[ -e $game_dir/started.txt ]] && break; sleep 0.1; done
  check "game started with its full path as command line" \
    "command line: $game_path"$'\n'"module: $game_path" "$(tr -d '\r' <"$game_dir/started.txt" 2>/dev/null)"
fi

echo "== Spanish: the stored choice is selected; button 1001 stores nothing"
if start es_ES.UTF-8; then
  check "Spanish captions" "Tarjeta gráfica|Resolución|Profundidad|Jugar|Cancelar" "$(captions)"
  check "stored 1024x768 at 16 bits selected" "[1024x768] [16bit]" \
    "$(state_line resolution | grep -o '\[[^]]*\]') $(state_line depth | grep -o '\[[^]]*\]')"
  screenshot es_ES
  click 1001
  finish "button 1001"
  check "button 1001 keeps the stored values" $'VideoAdapter REG_DWORD 0x0\nVideoDepth REG_DWORD 0x10\nVideoResolution REG_DWORD 0x4000300' \
    "$(registry)"
  nothing_started "button 1001"
fi

echo "== French: damaged values are ignored; WM_CLOSE stores nothing"
reset_registry
"$wine" reg add "$key" /v VideoAdapter /t REG_SZ /d 7 /f >/dev/null 2>&1
"$wine" reg add "$key" /v VideoResolution /t REG_BINARY /d 0003000400000000 /f >/dev/null 2>&1
"$wine" reg add "$key" /v VideoDepth /t REG_DWORD /d 16 /f >/dev/null 2>&1
damaged=$(registry)
if start fr_FR.UTF-8; then
  check "French captions" "Carte vidéo|Résolution|Profondeur|Jouer|Annuler" "$(captions)"
  check "damaged values leave the defaults, the good one is read" "[800x600] [16bit]" \
    "$(state_line resolution | grep -o '\[[^]]*\]') $(state_line depth | grep -o '\[[^]]*\]')"
  screenshot fr_FR
  probe close >/dev/null
  finish "WM_CLOSE"
  check "WM_CLOSE leaves the values alone" "$damaged" "$(registry)"
  nothing_started "WM_CLOSE"
fi

echo "== Italian: Enter while a list has the focus closes without storing"
reset_registry
if start it_IT.UTF-8; then
  check "Italian captions" "Scheda video|Risoluzione|Profondità|Gioca|Annulla" "$(captions)"
  screenshot it_IT
  keys Tab Tab Return  # to the adapter list, then Enter
  finish "Enter on a list"
  check "Enter on a list writes nothing" "" "$(registry)"
  nothing_started "Enter on a list"
fi

echo "== English: the neutral captions; Alt+F4 stores nothing"
if start en_US.UTF-8; then
  check "English falls back to the neutral captions" "$neutral" "$(captions)"
  screenshot en_US
  keys alt+F4
  finish "Alt+F4"
  check "Alt+F4 writes nothing" "" "$(registry)"
  nothing_started "Alt+F4"
fi

echo "== The game cannot start: a message box in the dialog's language names the path, the remedy and the reason"
# kind | language | what Duskrun2.exe is | the start of the message | the start of the remedy
# The box is in one language: the system's reason, when it comes, is in the
# headline's language (on ru_RU the neutral, Portuguese, set and no Russian:
# no lead byte of a Cyrillic letter in UTF-8, 0xD0 or 0xD1, outside the path).
while IFS='|' read -r kind language setup message remedy; do
  rm -rf "$game_dir/Duskrun2.exe"
  case $setup in
    missing) ;;
    folder) mkdir "$game_dir/Duskrun2.exe" ;;
    text) echo "not a program" >"$game_dir/Duskrun2.exe" ;;
    empty) : >"$game_dir/Duskrun2.exe" ;;
  esac
  reset_registry
  if start "$language"; then
    keys Return
    text=$(probe message $((60 * patience)))
    check "$kind: message in its language, with the path and the remedy" "$message|$game_path|$remedy" \
      "$(head -1 <<<"$text")|$(sed -n 3p <<<"$text")|$(line=$(sed -n 5p <<<"$text")
        [[ $line == "$remedy"* ]] && echo "$remedy" || echo "$line")"
    check "$kind: the system's reason, if any, follows in the same language" "yes" \
      "$(reason=$(sed -n 7p <<<"$text"); [[ -z $reason || $reason =~ .+\ \([0-9]+\)$ ]] &&
        ! sed -n '1p;5,$p' <<<"$text" | LC_ALL=C grep -q $'[\xd0\xd1]' && echo yes || echo "no: $text")"
    if [[ -n $screenshots ]]; then
      box=$(xdotool search --onlyvisible --name '^Duskrun 2$' 2>/dev/null | tail -1)
      import -window "$box" "$screenshots/duskgate-start-failed-${language%%.*}.png" 2>/dev/null
    fi
    probe dismiss >/dev/null
    finish "$kind"
    check "$kind: settings written" $'VideoAdapter REG_DWORD 0x0\nVideoDepth REG_DWORD 0x20\nVideoResolution REG_DWORD 0x3200258' \
      "$(registry)"
  fi
done <<'CASES'
missing game|pt_BR.UTF-8|missing|Não foi possível iniciar o jogo.|Extraia o ZIP inteiro numa pasta
a folder of that name|de_DE.UTF-8|folder|Das Spiel konnte nicht gestartet werden.|Die Spieldatei ist beschädigt
a file that is not a program|fr_FR.UTF-8|text|Impossible de lancer le jeu.|Le fichier du jeu est endommagé
a game file of 0 bytes|it_IT.UTF-8|empty|Impossibile avviare il gioco.|Il file del gioco è danneggiato
missing game, Spanish|es_ES.UTF-8|missing|No se pudo iniciar el juego.|Extrae todo el ZIP en una carpeta
missing game, Russian system|ru_RU.UTF-8|missing|Não foi possível iniciar o jogo.|Extraia o ZIP inteiro numa pasta
CASES
rm -rf "$game_dir/Duskrun2.exe"

echo "== No Direct3D (d3d8.dll disabled): empty lists, button 1001 closes"
if start en_US.UTF-8 WINEDLLOVERRIDES="d3d8=;mscoree,mshtml="; then
  check "empty lists" "||" "$(state_line adapter)|$(state_line resolution)|$(state_line depth)"
  click 1001
  finish "no Direct3D"
fi

if ((failures > 0)); then
  echo "launcher wine test: $failures failed"
  exit 1
fi
echo "launcher wine test OK"
