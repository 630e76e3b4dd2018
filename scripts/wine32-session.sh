#!/usr/bin/env bash
# Source this file to get one win32 wine prefix and one Xvfb display for a
# whole test run of the 32-bit programs:  source scripts/wine32-session.sh
# The i386 wine runs under qemu-i386 (scripts/setup-wine32.sh builds it); the
# prefix is DUSKRUN_WINE32PREFIX (default ~/.wine32-duskrun). Everything else
# is scripts/wine-session.sh, with DUSKRUN_WINE_ARCH=win32 exported so that the
# wine scripts the tests call pick the same wine.
export DUSKRUN_WINE_ARCH=win32
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
# Every process start under emulation is slow, and a cold one (wineserver and
# wine's own services started again) takes seconds more: keep the server, and
# with it the services, up until wine_session_stop.
"$WINESERVER" -p
"$wine_loader" wineboot >/dev/null 2>&1 || true
