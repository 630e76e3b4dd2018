#!/usr/bin/env bash
# Every failure a player can meet after "Jogar", under wine: the sample game
# Duskrun2.exe is started the way each failure happens (a stored mode that is
# gone, a full-screen device that cannot be made, a pack missing, cut short or
# damaged, damaged images, a read-only folder where the screenshot cannot be
# saved, no Direct3D) in neutral Portuguese and in one other caption language.
# Each run's message box is read on the same wine desktop by dialog_probe: its
# first line in the run's language, the full Windows path of the file it
# concerns, the log's place in the same language; then it is answered and what
# the game does next is checked (its exit status and its log). After the two
# mode failures duskgate shows the stored choice as before. Last, one game at a
# time: a second start while the game runs ends at once and leaves its log alone.
#
#   player_boxes_wine_test.sh Duskrun2.exe duskgate.exe dialog_probe.exe packs-dir pakforge
#
# Needs the session of scripts/wine-session.sh (wine32-session.sh for win32).
# DUSKRUN_BOX_ROWS (names, space-separated; one-game for the last check) picks rows. With
# DUSKRUN_SCREENSHOT_DIR set, each box is saved there as
# game-box-<row>-<language>.png.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game_exe=$(realpath -e "$1") || exit 2
launcher_exe=$(realpath -e "$2") || exit 2
probe_exe=$(realpath -e "$3") || exit 2
packs=$(realpath -e "$4") || exit 2
pakforge=$(realpath -e "$5") || exit 2
key='HKCU\Software\QUINTAVOX\Duskrun2\Release'
screenshots=${DUSKRUN_SCREENSHOT_DIR:-}
export GALLIUM_DRIVER=softpipe
frames=${DUSKRUN_SAMPLE_FRAMES:-4}

work=$(mktemp -d)
game_dir="$work/Jogos Duskrun"
trap 'chattr -R -i "$work" 2>/dev/null; rm -rf "$work"' EXIT

source "$root/testsupport/wine_test_checks.sh"
export DUSKRUN_DESKTOP_TIMEOUT=$((300 * patience))
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
game_win=$(windows_path "$game_dir")

# A word of each language's log line, which no other language's box holds.
declare -A log_words=([pt_BR]='registro do jogo' [de_DE]='Protokoll des Spiels' [fr_FR]='journal du jeu'
  [it_IT]='registro del gioco' [es_ES]='registro del juego')

# name | setup | answer | status | the log's line | pt_BR first line | other LC_ALL | its first line | subject
#   setup: stored-1600x1200, stored-800x600, refuse-full-screen, no-scene-pack, cut-art-pack,
#          damage-directory, damage-crest, readonly, no-d3d8
#   answer: ok (OK pressed), yes, no; status: the game's exit status afterwards
#   subject: the file the box names, under the game's folder ("-": none)
rows='
stored-mode-gone   | stored-1600x1200                  | ok  | 0 | device: windowed, no full-screen description matches | A placa de vídeo ou a resolução escolhida no duskgate (1600x1200, 32bit) não existe mais neste computador. | de_DE | Die in duskgate gewählte Grafikkarte oder Auflösung (1600x1200, 32bit) gibt es auf diesem Computer nicht mehr. | -
window-instead     | stored-800x600+refuse-full-screen | yes | 0 | device: windowed, the player chose a window | Não foi possível usar a tela cheia em 800x600, 32bit. | fr_FR | Impossible de passer en plein écran en 800x600, 32bit. | -
no-window-thanks   | stored-800x600+refuse-full-screen | no  | 1 | the player chose not to play in a window | Não foi possível usar a tela cheia em 800x600, 32bit. | it_IT | Impossibile usare lo schermo intero a 800x600, 32bit. | -
pack-missing       | no-scene-pack                     | ok  | 1 | mount error 1 | Falta um arquivo do jogo, ou ele não pode ser lido: | es_ES | Falta un archivo del juego, o no se puede leer: | packs\duskrun2_scene.pak
pack-cut-short     | cut-art-pack                      | ok  | 1 | mount error 3 | Um arquivo do jogo está danificado ou incompleto: | de_DE | Eine Datei des Spiels ist beschädigt oder unvollständig: | packs\duskrun2_art.pak
pack-damaged       | damage-directory                  | ok  | 1 | mount error 4 | Um arquivo do jogo está danificado ou incompleto: | fr_FR | Un fichier du jeu est endommagé ou incomplet : | packs\duskrun2_art.pak
images-damaged     | damage-crest                      | ok  | 2 | sample game ran with 1 placeholder image(s) | Algumas imagens do arquivo GAME\packs\duskrun2_art.pak estão danificadas. O jogo continua, com quadros cor-de-rosa no lugar delas. | it_IT | Alcune immagini del file GAME\packs\duskrun2_art.pak sono danneggiate. Il gioco continua e mostra riquadri rosa al loro posto. | packs\duskrun2_art.pak
readonly-folder    | readonly                          | ok  | 1 | Duskrun2-shot.bmp could not be saved | Não foi possível salvar a captura de tela em: | es_ES | No se pudo guardar la captura de pantalla: | Duskrun2-shot.bmp
no-direct3d        | no-d3d8                           | ok  | 1 | no Direct3D 8 device could be enumerated | O jogo não encontrou o Direct3D 8 neste computador e não pode começar. | de_DE | Das Spiel findet auf diesem Computer kein Direct3D 8 und kann nicht starten. | -
'
row_fields() { grep -E "^$1 +\|" <<<"$rows" | sed 's/ *| */|/g'; }

# fresh_game_folder: the game's folder as the ZIP lays it out, no log anywhere,
# no stored choice.
fresh_game_folder() {
  chattr -R -i "$work" 2>/dev/null
  rm -rf "$game_dir"
  mkdir -p "$game_dir/packs"
  cp "$game_exe" "$game_dir/Duskrun2.exe"
  cp "$launcher_exe" "$game_dir/duskgate.exe"
  cp "$packs"/*.pak "$game_dir/packs/"
  rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Duskrun2
  "$wine" reg delete 'HKCU\Software\QUINTAVOX' /f >/dev/null 2>&1
}

store_mode() {  # store_mode <resolution code>: as "Jogar" stores it
  "$wine" reg add "$key" /v VideoAdapter /t REG_DWORD /d 0 /f >/dev/null 2>&1
  "$wine" reg add "$key" /v VideoResolution /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$wine" reg add "$key" /v VideoDepth /t REG_DWORD /d 32 /f >/dev/null 2>&1
}

# prepare <setup>: sets options and overrides for the run.
prepare() {
  options="--test-frames $frames --message-boxes" overrides=${WINEDLLOVERRIDES:-}
  local one offset art=$game_dir/packs/duskrun2_art.pak
  for one in ${1//+/ }; do
    case $one in
      stored-1600x1200) store_mode 0x064004B0 ;;
      stored-800x600) store_mode 0x03200258 ;;
      refuse-full-screen) options+=" --refuse-full-screen" ;;
      no-scene-pack) rm "$game_dir/packs/duskrun2_scene.pak"; options+=" --windowed" ;;
      cut-art-pack) truncate -s 20 "$art"; options+=" --windowed" ;;
      damage-directory)  # a byte of the directory, just after the 16-byte header
        printf '\xff' | dd of="$art" bs=1 seek=20 conv=notrunc status=none; options+=" --windowed" ;;
      damage-crest)
        printf '%s\n' textures/crest.tga >"$work/names.txt"
        offset=$("$pakforge" list "$art" --names "$work/names.txt" --long | awk '$NF == "textures/crest.tga" {print $5}')
        printf 'DAMAGED!DAMAGED!' | dd of="$art" bs=1 seek="$((offset + 8))" conv=notrunc status=none
        options+=" --windowed" ;;
      readonly) chattr +i "$game_dir" "$game_dir/packs"; options+=" --windowed" ;;
      no-d3d8) overrides="d3d8=;$overrides" ;;
    esac
  done
}

# run_with_box <row> <LC_ALL>: the game on the test's desktop; its box is read
# (box_text, box_buttons), saved, answered; then the game's exit status (status)
# and its log (game_log, wherever it went).
run_with_box() {
  local name=$1 language=$2 setup answer
  IFS='|' read -r _ setup answer _ <<<"$(row_fields "$name")"
  fresh_game_folder
  prepare "$setup"
  export DUSKRUN_DESKTOP=boxes-$$-$name-${language%%.*}
  (cd "$game_dir" && DUSKRUN2_OPTIONS="$options" LC_ALL=$language WINEDLLOVERRIDES="$overrides" \
    "$root/scripts/wine-desktop-run.sh" "$game_dir/Duskrun2.exe" >/dev/null 2>&1
  echo $? >"$work/status") &
  local game_pid=$!
  box_text=$(probe message $((120 * patience)))
  box_buttons=$(probe buttons | paste -sd '|')
  if [[ -n $screenshots && $box_text != "no message box" ]]; then
    mkdir -p "$screenshots"
    import -window "$(xdotool search --onlyvisible --name '^Duskrun 2$' 2>/dev/null | tail -1)" \
      "$screenshots/game-box-$name-${language%%.*}.png" 2>/dev/null
  fi
  case $answer in
    ok) probe dismiss >/dev/null ;;
    *) probe answer "$answer" >/dev/null ;;
  esac
  wait "$game_pid"
  status=$(cat "$work/status" 2>/dev/null)
  game_log=$(cat "$game_dir/Duskrun2.log" "$WINEPREFIX"/drive_c/users/*/AppData/Local/Duskrun2/Duskrun2.log \
    2>/dev/null | tr -d '\r')
}

# launcher_shows <what> <resolution list> <depth list>: duskgate's lists after
# the game, closed with Escape (which writes nothing).
launcher_shows() {
  local before state
  before=$(registry)
  "$root/scripts/wine-desktop-run.sh" "$game_dir/duskgate.exe" >/dev/null 2>&1 &
  local launcher_pid=$!
  if probe wait $((90 * patience)) >/dev/null; then
    state=$(probe state)
    check "$1: duskgate shows the stored choice" "$2 $3" \
      "$(sed -n 's/^resolution: //p' <<<"$state") $(sed -n 's/^depth: //p' <<<"$state")"
    probe close >/dev/null
  else
    check "$1: duskgate opens" "found" "no dialog"
  fi
  wait "$launcher_pid"
  check "$1: the stored choice is unchanged" "$before" "$(registry)"
}

selected=(${DUSKRUN_BOX_ROWS:-})
if ((${#selected[@]} == 0)); then
  mapfile -t selected < <(sed -n 's/^\([^ |]\+\) .*/\1/p' <<<"$rows")
  selected+=(one-game)
fi
for name in "${selected[@]}"; do
  [[ -n $(row_fields "$name") ]] || continue
  IFS='|' read -r _ setup answer expected_status log_line pt_first other_language other_first subject \
    <<<"$(row_fields "$name")"
  for language in pt_BR "$other_language"; do
    first=$pt_first
    [[ $language == pt_BR ]] || first=$other_first
    first=${first//GAME/$game_win}
    echo "== $name ($language)"
    run_with_box "$name" "$language.UTF-8"
    check "$name ($language): first line" "$first" "$(head -1 <<<"$box_text")"
    if [[ $subject != - ]]; then
      check "$name ($language): the file's full path" "yes" \
        "$([[ $box_text == *"$game_win\\$subject"* ]] && echo yes || echo "no: $box_text")"
    fi
    check "$name ($language): the log's place in the same language" "yes" \
      "$([[ $box_text == *"${log_words[$language]}"* ]] && echo yes || echo "no: $box_text")"
    if [[ $setup == readonly ]]; then
      check "$name ($language): the log went to the user's folder" "yes" \
        "$([[ $(tail -1 <<<"$box_text") == 'C:\users\'*'\AppData\Local\Duskrun2\Duskrun2.log' ]] && echo yes ||
          echo "no: $(tail -1 <<<"$box_text")")"
    else
      check "$name ($language): the log beside the game" "$game_win\\Duskrun2.log" "$(tail -1 <<<"$box_text")"
    fi
    expected_buttons=ok
    [[ $answer == ok ]] || expected_buttons='yes|no'
    check "$name ($language): buttons" "$expected_buttons" "$box_buttons"
    check "$name ($language): the game's exit status" "$expected_status" "$status"
    check "$name ($language): the game's log" "yes" \
      "$(grep -qF -- "$log_line" <<<"$game_log" && echo yes || echo "no: $(tail -3 <<<"$game_log")")"
  done
  case $name in
    stored-mode-gone) launcher_shows "$name" "640x480|768x576|800x600|1024x768|1152x864|1280x960|1280x1024" "" ;;
    window-instead) launcher_shows "$name" "640x480|768x576|[800x600]|1024x768|1152x864|1280x960|1280x1024" \
      "16bit|[32bit]" ;;
  esac
done

if [[ " ${selected[*]} " == *" one-game "* ]]; then
  echo "== one game at a time: a second start ends at once and leaves the first one's log alone"
  fresh_game_folder
  export DUSKRUN_DESKTOP=boxes-$$-twice
  (cd "$game_dir" && DUSKRUN2_OPTIONS="--windowed --test-frames $((frames * 15))" \
    "$root/scripts/wine-desktop-run.sh" "$game_dir/Duskrun2.exe" >/dev/null 2>&1
  echo $? >"$work/first-status") &
  first_pid=$!
  for _ in $(seq $((300 * patience))); do grep -q '^screen ' "$game_dir/Duskrun2.log" 2>/dev/null && break; sleep 0.2; done
  DUSKRUN2_OPTIONS="--windowed --test-frames 1 --screenshot second.bmp" \
    "$root/scripts/wine-desktop-run.sh" "$game_dir/Duskrun2.exe" >/dev/null 2>&1
  check "the second start ends at once, without error" "0" "$?"
  check "the second start drew nothing" "absent" "$([[ -e $game_dir/second.bmp ]] && echo present || echo absent)"
  check "the first game is still running" "running" "$(kill -0 "$first_pid" 2>/dev/null && echo running)"
  wait "$first_pid"
  check "the first game ends well" "0" "$(cat "$work/first-status")"
  check "the first game's log is whole" "log|mounted|mounted|screen|screenshot|sample game OK" \
    "$(tr -d '\r' <"$game_dir/Duskrun2.log" | grep -oE '^(log|mounted|screen|screenshot|sample game OK)\b' |
      paste -sd '|')"
fi

echo "$failures failure(s)"
((failures == 0)) && echo "player boxes wine test OK"
exit $((failures == 0 ? 0 : 1))
