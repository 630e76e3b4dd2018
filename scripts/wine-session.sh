#!/usr/bin/env bash
# Source this file to get one shared wine prefix and one Xvfb display for a
# whole test or demo run:  source scripts/wine-session.sh
# (scripts/wine32-session.sh does the same for the 32-bit programs.)
# Exports WINEPREFIX, WINEDEBUG and DISPLAY; the display and wineserver are
# stopped when the sourcing shell exits (wine_session_stop).
if [[ ${DUSKRUN_WINE_ARCH:-win64} == win64 ]]; then
  export WINEPREFIX=${DUSKRUN_WINEPREFIX:-${HOME:-/root}/.wine-duskrun}
  export DUSKRUN_WINEPREFIX=$WINEPREFIX
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

if [[ -z ${DISPLAY:-} || -z ${DUSKRUN_OWN_DISPLAY:-} ]]; then
  displayfd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfd_file" >/dev/null 2>&1 &
  DUSKRUN_XVFB_PID=$!
  for _ in $(seq 100); do [[ -s $displayfd_file ]] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$displayfd_file")"
  export DUSKRUN_OWN_DISPLAY=1
  rm -f "$displayfd_file"
fi

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  "$wine_loader" wineboot --init >/dev/null 2>&1 || true
  # No window manager here: without this wine waits 2 s on every window close.
  "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
fi

wine_session_stop() {
  "${WINESERVER:-/usr/lib/wine/wineserver}" -k >/dev/null 2>&1 || true
  [[ -n ${DUSKRUN_XVFB_PID:-} ]] && kill "$DUSKRUN_XVFB_PID" 2>/dev/null || true
}
trap wine_session_stop EXIT
