#!/usr/bin/env bash
# Runs one Windows executable under wine in the project's shared prefix:
# wine64, or the 32-bit wine when DUSKRUN_WINE_ARCH=win32 (scripts/wine-env.sh).
# scripts/wine-session.sh (wine32-session.sh) prepares the prefix and a display
# once per test run.
source "$(dirname "$0")/wine-env.sh"
exec "$wine_loader" "$@"
