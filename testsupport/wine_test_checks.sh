# Shared by the wine tests that drive duskgate.exe: source it after setting
# root (the repository), probe_exe (dialog_probe.exe) and key (the launcher's
# registry key). Counts failed checks in `failures`. `wine` is the wine loader
# of the session (wine64, or the 32-bit wine with DUSKRUN_WINE_ARCH=win32).
source "$root/scripts/wine-env.sh"
wine=$wine_loader
# Waits are multiplied by DUSKRUN_WINE_PATIENCE (default 1): under qemu-i386
# every wine process starts many times slower.
patience=${DUSKRUN_WINE_PATIENCE:-1}
source "$root/testsupport/checks.sh"

# The dialog probe on the test's wine desktop (DUSKRUN_DESKTOP).
probe() { "$root/scripts/wine-desktop-run.sh" "$probe_exe" "$@" | tr -d '\r'; }
# The launcher's three values as "name type data" lines, read with wine's own reg.
registry() { "$wine" reg query "$key" 2>/dev/null | tr -d '\r' | awk '/Video/ {print $1, $2, $3}' | sort; }
