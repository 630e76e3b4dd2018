# Sourced by the wine scripts: picks the wine loader and prefix for
# DUSKRUN_WINE_ARCH and exports what that loader needs.
#   win64 (default)  /usr/lib/wine/wine64, prefix DUSKRUN_WINEPREFIX
#                    (default ~/.wine-duskrun) unless WINEPREFIX is set
#   win32            the i386 wine of scripts/setup-wine32.sh under qemu-i386,
#                    served by the 64-bit wineserver of the same version;
#                    prefix DUSKRUN_WINE32PREFIX (default ~/.wine32-duskrun)
# Sets wine_loader (the program to run) and exports WINEPREFIX and WINEDEBUG.
duskrun_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
if [[ ${DUSKRUN_WINE_ARCH:-win64} == win32 ]]; then
  export QEMU_LD_PREFIX=$duskrun_root/.deps/wine32/root
  export WINESERVER=/usr/lib/wine/wineserver64
  export WINEARCH=win32
  export DUSKRUN_WINE32PREFIX=${DUSKRUN_WINE32PREFIX:-${HOME:-/root}/.wine32-duskrun}
  export WINEPREFIX=$DUSKRUN_WINE32PREFIX
  wine_loader=$QEMU_LD_PREFIX/usr/lib/wine/wine
else
  export WINEPREFIX=${WINEPREFIX:-${DUSKRUN_WINEPREFIX:-${HOME:-/root}/.wine-duskrun}}
  wine_loader=/usr/lib/wine/wine64
fi
