#!/usr/bin/env bash
# The compatibility table: the game's folder as the ZIP lays it out (duskgate.exe,
# Duskrun2.exe, packs\), installed and started the player's way on one setup
# per row: a Windows version, a system language, an install folder, a missing
# d3d8.dll, or bad input left behind; a row may join several of these. The rows
# are dealt out to sessions side by side (two, or DUSKRUN_COMPAT_SESSIONS;
# scripts/wine-own-session.sh: a prefix and display of their own), each runs its
# rows one after another, and
# every row prints
#   row <name>: PASS|FAIL <what was seen>
# Each row: the dialog opens in its language, "Jogar" is clicked, and then the
# game draws its first frame from its packs (pixel check of its screenshot), or
# a message box (the launcher's or the game's) says what went wrong.
#
#   compatibility_wine_test.sh duskgate.exe Duskrun2.exe packs-dir dialog_probe.exe [row...]
#
# Needs the session of scripts/wine-session.sh (wine32-session.sh for win32).
# DUSKRUN_COMPAT_ROWS (names, space-separated) picks rows when none are given.
# With DUSKRUN_SCREENSHOT_DIR set, each message box is saved there as a PNG.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

# name | LC_ALL | Windows version (winecfg's name; winxp runs as winxp64 in a 64-bit
# prefix) | install folder under the test's folder | setup | expected end
#   setup: plain, readonly (folder made immutable), no-d3d8, game-folder (Duskrun2.exe is a folder),
#          game-empty (0 bytes), game-text (not a program), bad-registry (values of the wrong type
#          and size), cwd-elsewhere (started from another folder); several joined by +
#   end:   frame (the game's first frame), launcher-box (the launcher's message), game-box (the game's)
rows='
winxp-accents   | pt_BR.UTF-8 | winxp | Ação e Aventura/Duskrun 2       | plain                  | frame
win7-readonly   | de_DE.UTF-8 | win7  | Program Files/Duskrun 2         | readonly               | frame
ru_RU-cyrillic  | ru_RU.UTF-8 | win10 | Игры/Duskrun 2                  | plain                  | frame
pt_BR-cyrillic  | pt_BR.UTF-8 | win10 | Игры/Duskrun 2                  | plain                  | frame
ja_JP-dbcs      | ja_JP.UTF-8 | win10 | 表ソ/Duskrun 2                  | bad-registry           | frame
long-path       | es_ES.UTF-8 | win10 | LONG                            | cwd-elsewhere          | frame
no-d3d8         | fr_FR.UTF-8 | win10 | Duskrun 2                       | no-d3d8                | game-box
game-folder     | de_DE.UTF-8 | win10 | Duskrun 2                       | game-folder            | launcher-box
game-empty      | ru_RU.UTF-8 | win10 | Игры/Duskrun 2                  | game-empty             | launcher-box
'
# A folder path of over 200 characters (with the test's folder), whose files
# still fit in MAX_PATH: Windows starts no program from a longer path.
long_folder="Duskrun 2 $(printf 'pasta-longa-%02d/' $(seq 1 12))Duskrun 2"

declare -A play_caption=([pt_BR]=Jogar [de_DE]=Spielen [fr_FR]=Jouer [it_IT]=Gioca [es_ES]=Jugar
  [ru_RU]=Jogar [ja_JP]=Jogar [en_US]=Jogar)
declare -A failure_caption=([pt_BR]='Não foi possível iniciar o jogo.'
  [de_DE]='Das Spiel konnte nicht gestartet werden.' [fr_FR]='Impossible de lancer le jeu.'
  [it_IT]='Impossibile avviare il gioco.' [es_ES]='No se pudo iniciar el juego.'
  [ru_RU]='Não foi possível iniciar o jogo.' [ja_JP]='Não foi possível iniciar o jogo.')

declare -A no_direct3d_caption=([pt_BR]='O jogo não encontrou o Direct3D 8'
  [de_DE]='Das Spiel findet auf diesem Computer kein Direct3D 8' [fr_FR]='Le jeu ne trouve pas Direct3D 8'
  [it_IT]='Il gioco non trova Direct3D 8' [es_ES]='El juego no encuentra Direct3D 8')

# The build the rows run (the 32-bit wine runs the 32-bit programs), and the
# prefix's name for a row's Windows version: XP is winxp64 in a 64-bit prefix.
build=${DUSKRUN_WINE_ARCH:-win64}
windows_version_name() {
  if [[ $1 == winxp && $build == win64 ]]; then echo winxp64; else echo "$1"; fi
}

row_fields() { grep -E "^$1 +\|" <<<"$rows" | tr -s ' ' | sed 's/ | /|/g'; }

if [[ ${1:-} == --rows ]]; then
  # Rows one after another inside one session: its prefix, wineserver and
  # display are made once; each row starts from an empty launcher key and no
  # per-user game folder, on a desktop of its own.
  launcher_exe=$2 game_exe=$3 packs=$4 probe_exe=$5
  shift 5
  key='HKCU\Software\QUINTAVOX\Duskrun2\Release'
  source "$root/testsupport/wine_test_checks.sh"
  export DUSKRUN_DESKTOP_TIMEOUT=$((300 * patience)) GALLIUM_DRIVER=softpipe
  for name; do
    (
      IFS='|' read -r _ language version folder setup expected < <(row_fields "$name")
      export DUSKRUN_DESKTOP=compat-$$-$name
      "$wine" reg delete 'HKCU\Software\QUINTAVOX' /f >/dev/null 2>&1
      rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Duskrun2
      work=$(mktemp -d)
      cleanup() { chattr -R -i "$work" 2>/dev/null; rm -rf "$work"; }
      trap cleanup EXIT
      [[ $folder == LONG ]] && folder=$long_folder
      game_dir="$work/$folder"
      mkdir -p "$game_dir/packs"
      cp "$launcher_exe" "$game_dir/duskgate.exe"
      cp "$game_exe" "$game_dir/Duskrun2.exe"
      cp "$packs"/*.pak "$game_dir/packs/"
      export DUSKRUN2_OPTIONS="--test-frames 3 --screenshot Z:${work//\//\\}\\first.bmp"
      overrides=${WINEDLLOVERRIDES:-}
      seen=()
      # Every row sets its Windows version and reads it back before it runs:
      # winecfg leaves a name the prefix does not know (winxp in a 64-bit
      # prefix, whose XP is winxp64) without a word.
      version=$(windows_version_name "$version")
      "$wine" winecfg -v "$version" >/dev/null 2>&1
      took=$("$wine" winecfg -v 2>/dev/null | tr -d '\r' | tail -1)
      product=$("$wine" reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v ProductName 2>/dev/null |
        tr -d '\r' | sed -n 's/^ *ProductName *REG_SZ *//p')
      if [[ $took != "$version" ]]; then
        echo "row $name: FAIL Windows version $version did not take (the prefix says ${took:-nothing})"
        exit 0
      fi
      seen+=("$build build on Windows $version ($product)")
      for one in ${setup//+/ }; do
        case $one in
        readonly) chattr +i "$game_dir" "$game_dir/packs" ;;
        no-d3d8) overrides="d3d8=;$overrides" DUSKRUN2_OPTIONS="" ;;
        game-missing) rm "$game_dir/Duskrun2.exe" ;;
        game-folder) rm "$game_dir/Duskrun2.exe" && mkdir "$game_dir/Duskrun2.exe" ;;
        game-empty) : >"$game_dir/Duskrun2.exe" ;;
        game-text) echo "not a program" >"$game_dir/Duskrun2.exe" ;;
        bad-registry)  # left by other versions: wrong type, wrong size, a huge number
          "$wine" reg add "$key" /v VideoAdapter /t REG_SZ /d 4294967295 /f >/dev/null 2>&1
          "$wine" reg add "$key" /v VideoResolution /t REG_BINARY /d 000300040000000000 /f >/dev/null 2>&1
          "$wine" reg add "$key" /v VideoDepth /t REG_QWORD /d 0xffffffffffffffff /f >/dev/null 2>&1 ;;
        esac
      done
      start_dir=$game_dir
      [[ +$setup+ == *+cwd-elsewhere+* ]] && start_dir=$(mktemp -d -p "$work")
      # Started by explorer directly, not through wine-desktop-run.sh's batch file:
      # cmd reads a batch file in the console's code page, which cannot spell every
      # folder here; wine passes a command-line argument on whole.
      ( cd "$start_dir" && exec env LC_ALL="$language" WINEDLLOVERRIDES="$overrides" "$wine" explorer \
          "/desktop=$DUSKRUN_DESKTOP,1280x1024" "$(printf 'Z:%s' "${game_dir//\//\\}")\\duskgate.exe" \
          >/dev/null 2>&1 ) &
      launcher_pid=$!
      lang=${language%%.*}
      result=PASS
      if ! probe wait $((90 * patience)) >/dev/null; then
        result=FAIL seen+=("no dialog")
      else
        caption=$(probe state | sed -n 's/^caption 1000: //p')
        seen+=("dialog \"$caption\"")
        [[ $caption == "${play_caption[$lang]}" ]] || result=FAIL
        read -r x y < <(probe where 1000)
        xdotool mousemove "$x" "$y" click 1
        case $expected in
          frame)
            for _ in $(seq $((300 * patience))); do [[ -s $work/first.bmp ]] && break; sleep 0.2; done
            sleep 1
            if [[ -s $work/first.bmp ]]; then
              rgb=$(convert "$work/first.bmp" -format '%[fx:int(255*p{100,13}.r)] %[fx:int(255*p{100,13}.g)] %[fx:int(255*p{100,13}.b)]' info:)
              read -r r g b <<<"$rgb"
              # The gold rule of the scene, E8A33D, drawn from the art pack.
              if ((r > 0xE8 - 48 && r < 0xE8 + 48 && g > 0xA3 - 48 && g < 0xA3 + 48 && b > 0x3D - 48 && b < 0x3D + 48)); then
                seen+=("first frame drawn from the packs")
              else
                result=FAIL seen+=("first frame without its art ($rgb)")
              fi
            else
              last=$(cat "$game_dir/Duskrun2.log" "$WINEPREFIX"/drive_c/users/*/AppData/Local/Duskrun2/Duskrun2.log \
                2>/dev/null | tr -d '\r' | tail -1)
              result=FAIL seen+=("no first frame (the game's log ends: ${last:-no log})")
            fi
            if [[ +$setup+ == *+readonly+* ]]; then
              log=$(find "$WINEPREFIX/drive_c/users" -name Duskrun2.log 2>/dev/null | head -1)
              if [[ -n $log && ! -e $game_dir/Duskrun2.log ]]; then
                seen+=("log in the per-user folder: $(grep -a '^log: ' "$log" | tr -d '\r' | sed 's/^log: //')")
              else
                result=FAIL seen+=("log not in the per-user folder")
              fi
            fi
            ;;
          launcher-box | game-box)
            text=$(probe message $((120 * patience)))
            if [[ -n ${DUSKRUN_SCREENSHOT_DIR:-} ]]; then
              mkdir -p "$DUSKRUN_SCREENSHOT_DIR"
              window=$(xdotool search --onlyvisible --name '^Duskrun 2$' 2>/dev/null | tail -1)
              import -window "$window" "$DUSKRUN_SCREENSHOT_DIR/message-$name.png" 2>/dev/null
            fi
            seen+=("message \"$(tr '\n' ' ' <<<"$text" | tr -s ' ')\"")
            if [[ $expected == launcher-box ]]; then
              [[ $text == "${failure_caption[$lang]}"* && $text == *"$(printf 'Z:%s' "${game_dir//\//\\}")\\Duskrun2.exe"* ]] ||
                result=FAIL
            else
              # The game's box in the row's language, with the log beside the game.
              [[ $text == "${no_direct3d_caption[$lang]}"* &&
                $text == *"$(printf 'Z:%s' "${game_dir//\//\\}")\\Duskrun2.log" ]] || result=FAIL
            fi
            probe dismiss >/dev/null
            ;;
        esac
      fi
      # The launcher and the game have ended: no process runs from the row's
      # folder but the desktop's explorer, which names the launcher on its command line.
      gone=no
      for _ in $(seq $((150 * patience))); do
        pgrep -af -- "${work##*/}" | grep -qv -- /desktop= || { gone=yes && break; }
        sleep 0.2
      done
      [[ $gone == yes ]] || { result=FAIL seen+=("still running: $(pgrep -af -- "${work##*/}" | grep -v -- /desktop= | head -1)"); }
      # explorer keeps an idle desktop a while; it need not be waited for.
      for _ in $(seq 100); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
      kill "$launcher_pid" 2>/dev/null
      settings=$(registry | awk '{print $3}' | paste -sd ' ')
      [[ -n $settings ]] && seen+=("settings $settings") || { result=FAIL seen+=("no settings written"); }
      echo "row $name: $result $(IFS=';'; echo "${seen[*]}")"
      exit 0
    )
  done
  exit 0
fi

launcher_exe=$(realpath -e "$1") || exit 2
game_exe=$(realpath -e "$2") || exit 2
packs=$(realpath -e "$3") || exit 2
probe_exe=$(realpath -e "$4") || exit 2
shift 4
selected=("$@")
((${#selected[@]})) || read -ra selected <<<"${DUSKRUN_COMPAT_ROWS:-}"
((${#selected[@]})) || mapfile -t selected < <(sed -n 's/^\([^ |]\+\) .*/\1/p' <<<"$rows")
# Sessions side by side (DUSKRUN_COMPAT_SESSIONS, two by default), the rows
# dealt out between them in turn. Under qemu-i386 a row needs a core to itself
# to draw its first frame in time, so the 32-bit lane runs its rows in one.
sessions=${DUSKRUN_COMPAT_SESSIONS:-2}
lanes=()
for ((i = 0; i < sessions; i++)); do lanes+=(""); done
for i in "${!selected[@]}"; do lanes[i % sessions]+=" ${selected[i]}"; done
results=$(for lane in "${lanes[@]}"; do
  read -ra names <<<"$lane"
  ((${#names[@]})) || continue
  "$root/scripts/wine-own-session.sh" "$0" --rows "$launcher_exe" "$game_exe" "$packs" "$probe_exe" "${names[@]}" \
    2>/dev/null &
done
wait)
failed=0
for name in "${selected[@]}"; do
  line=$(grep "^row $name: " <<<"$results")
  echo "${line:-row $name: FAIL no result}"
  [[ $line == "row $name: PASS"* ]] || failed=$((failed + 1))
done
echo "$((${#selected[@]} - failed)) passed, $failed failed"
((failed == 0)) && echo "compatibility table OK"
exit $((failed == 0 ? 0 : 1))
