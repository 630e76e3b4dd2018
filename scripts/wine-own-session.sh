#!/usr/bin/env bash
# Runs one test command with a wine prefix and an Xvfb display of its own, so
# that tests which show windows, read the screen or write the registry can run
# beside each other:
#
#   scripts/wine-own-session.sh command [argument...]
#
# Inside the session of scripts/wine-session.sh (or wine32-session.sh): the
# session's prefix, already made, is copied (a new prefix takes seconds, tens
# under qemu-i386), the copy gets a wineserver kept up for the whole command
# (wine's services then start once), and prefix, server and display are gone
# when the command ends. Exits with the command's exit code.
set -uo pipefail
if (($# < 1)); then
  echo "usage: $0 command [argument...]" >&2
  exit 2
fi
source "$(dirname "$0")/wine-env.sh"
template=$WINEPREFIX
if [[ ! -f $template/system.reg ]]; then
  echo "$0: no wine prefix at $template; source scripts/wine-session.sh first" >&2
  exit 2
fi

work=$(mktemp -d)
xvfb_pid=
stop() {
  WINEPREFIX=$work/prefix "${WINESERVER:-/usr/lib/wine/wineserver}" -k >/dev/null 2>&1 || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM INT

cp -a "$template" "$work/prefix"
export WINEPREFIX=$work/prefix DUSKRUN_WINEPREFIX=$work/prefix DUSKRUN_WINE32PREFIX=$work/prefix

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
if [[ ! -s $work/display ]]; then
  echo "$0: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

"${WINESERVER:-/usr/lib/wine/wineserver}" -p
"$@"
status=$?
exit $status
