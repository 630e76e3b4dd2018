#!/usr/bin/env bash
# Runs one Windows program under wine (wine64, or the 32-bit wine when
# DUSKRUN_WINE_ARCH=win32: scripts/wine-env.sh) inside a wine virtual desktop
# (explorer /desktop=NAME,SIZE) and ends with the program's own exit code, its
# standard output on stdout and its standard error on stderr.
#
#   scripts/wine-desktop-run.sh program.exe [argument...]
#
# Needs the session of scripts/wine-session.sh or wine32-session.sh (WINEPREFIX
# and DISPLAY).
# Environment:
#   DUSKRUN_DESKTOP          desktop name; programs that must see each other's
#                            windows use the same name (default: a new one per run)
#   DUSKRUN_DESKTOP_SIZE     default 1280x1024
#   DUSKRUN_DESKTOP_TIMEOUT  seconds to wait for the program (default 240)
#
# explorer gives back neither the program's exit code nor, when the desktop
# already exists, waits for it. So the program runs from a batch file that
# stores its output and exit code in files, and this script waits for them.
set -uo pipefail

if (($# < 1)); then
  echo "usage: $0 program.exe [argument...]" >&2
  exit 2
fi
if [[ -z ${DISPLAY:-} ]]; then
  echo "$0: no DISPLAY; source scripts/wine-session.sh first" >&2
  exit 2
fi
program=$(realpath -e "$1") || exit 2
shift

source "$(dirname "$0")/wine-env.sh"
desktop=${DUSKRUN_DESKTOP:-duskrun-$$}
size=${DUSKRUN_DESKTOP_SIZE:-1280x1024}
timeout=${DUSKRUN_DESKTOP_TIMEOUT:-240}

# A crashing program must end with its exception code, not wait in wine's
# crash dialog on the desktop; set once per prefix.
if [[ ! -f $WINEPREFIX/.duskrun-no-crash-dialog ]]; then
  "$wine_loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 &&
    touch "$WINEPREFIX/.duskrun-no-crash-dialog"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Unix path to the same path on wine's drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Each argument in double quotes; cmd would expand a single %.
command_line="\"$(windows_path "$program")\""
for argument in "$@"; do
  if [[ $argument == *\"* ]]; then
    echo "$0: an argument with a double quote cannot pass through cmd: $argument" >&2
    exit 2
  fi
  command_line+=" \"${argument//%/%%}\""
done

# The exit code is written to a scratch file and then renamed, so that it
# appears whole.
{
  printf '@echo off\r\n'
  printf 'cd /d "%s"\r\n' "$(windows_path "$PWD")"
  printf '%s > "%s" 2> "%s"\r\n' "$command_line" "$(windows_path "$work/stdout")" "$(windows_path "$work/stderr")"
  printf '> "%s" echo %%ERRORLEVEL%%\r\n' "$(windows_path "$work/exitcode.tmp")"
  printf 'move /y "%s" "%s" > nul\r\n' "$(windows_path "$work/exitcode.tmp")" "$(windows_path "$work/exitcode")"
} >"$work/run.bat"

"$wine_loader" explorer "/desktop=$desktop,$size" cmd.exe /c "$(windows_path "$work/run.bat")" \
  >"$work/explorer.log" 2>&1 &
explorer_pid=$!

deadline=$((SECONDS + timeout))
while [[ ! -s $work/exitcode ]]; do
  if ((SECONDS >= deadline)); then
    echo "$0: $(basename "$program") gave no exit code within ${timeout} s" >&2
    cat "$work/stdout" "$work/explorer.log" >&2 2>/dev/null
    kill "$explorer_pid" 2>/dev/null
    exit 124
  fi
  sleep 0.1
done

cat "$work/stdout" 2>/dev/null
cat "$work/stderr" >&2 2>/dev/null

# The explorer that made the desktop ends once the desktop is idle; give it a
# moment so that no process of this run outlives it.
for _ in $(seq 150); do
  kill -0 "$explorer_pid" 2>/dev/null || break
  sleep 0.1
done

exit_code=$(tr -d '\r\n ' <"$work/exitcode")
[[ $exit_code =~ ^-?[0-9]+$ ]] || exit_code=1
status=$((exit_code & 255))
((exit_code != 0 && status == 0)) && status=1
exit "$status"
