#!/usr/bin/env bash
# Pictures of the dialog at 96 and 144 DPI (wine's LogPixels), for docs/:
#   scripts/wine-own-session.sh launcher/wine_test/dpi_screenshots.sh duskgate.exe dialog_probe.exe out-dir
# Writes out-dir/duskgate-96dpi.png and out-dir/duskgate-144dpi.png. Needs the
# session of scripts/wine-session.sh.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
launcher_exe=$(realpath -e "$1") || exit 2
probe_exe=$(realpath -e "$2") || exit 2
out=$3
key='HKCU\Software\QUINTAVOX\Duskrun2\Release'
source "$root/testsupport/wine_test_checks.sh"
mkdir -p "$out"
for dpi in 96 144; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$wine" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
    /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "${WINESERVER:-/usr/lib/wine/wineserver}" -k  # the next start reads the new value
  export DUSKRUN_DESKTOP=dpi-$$-$dpi
  LC_ALL=pt_BR.UTF-8 "$root/scripts/wine-desktop-run.sh" "$launcher_exe" >/dev/null 2>&1 &
  pid=$!
  if probe wait 90 >/dev/null; then
    probe activate >/dev/null
    sleep 1
    import -window "$(xdotool search --onlyvisible --name '^Duskrun 2$' | head -1)" "$out/duskgate-${dpi}dpi.png"
    echo "duskgate-${dpi}dpi.png: $(identify -format '%wx%h' "$out/duskgate-${dpi}dpi.png")"
    probe close >/dev/null
  fi
  wait "$pid"
done
