#!/usr/bin/env bash
# Runs one Windows executable under wine64 in the project's shared prefix.
# scripts/wine-session.sh prepares the prefix (and a display) once per test run.
export WINEPREFIX=${WINEPREFIX:-${DUSKRUN_WINEPREFIX:-${HOME:-/root}/.wine-duskrun}}
export WINEDEBUG=${WINEDEBUG:--all}
exec /usr/lib/wine/wine64 "$@"
