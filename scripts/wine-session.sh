#!/usr/bin/env bash
# Source this file to get one shared wine prefix and one Xvfb display for a
# whole test or demo run:  source scripts/wine-session.sh
# Exports WINEPREFIX, WINEDEBUG and DISPLAY; the display and wineserver are
# stopped when the sourcing shell exits (wine_session_stop).
export WINEPREFIX=${DUSKRUN_WINEPREFIX:-${HOME:-/root}/.wine-duskrun}
export DUSKRUN_WINEPREFIX=$WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine64=/usr/lib/wine/wine64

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
  "$wine64" wineboot --init >/dev/null 2>&1 || true
  # No window manager here: without this wine waits 2 s on every window close.
  "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
fi

wine_session_stop() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [[ -n ${DUSKRUN_XVFB_PID:-} ]] && kill "$DUSKRUN_XVFB_PID" 2>/dev/null || true
}
trap wine_session_stop EXIT
