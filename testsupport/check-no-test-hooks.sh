#!/usr/bin/env bash
# Checks that programs and libraries made for players and modders carry no
# test hook: no environment name that only tests set, in the narrow or the
# UTF-16 strings of the file (a Windows program reads wide names too).
#   testsupport/check-no-test-hooks.sh <file>...
# Test-only names: any name with a TEST word (PAKFORGE_TEST_BEFORE_RENAME,
# DUSKRUN_TEST_...), and DUSKRUN_RUN_UNDER, with which the test support runs a
# program under a checking tool. Names a shipped program may read:
# DUSKRUN_MACHINE_PROFILE (the native renderer's devices) and DUSKRUN2_OPTIONS
# (the sample game's switches, as the launcher passes none).
# Prints one line per finding and exits 1 when there is one.
set -uo pipefail
test_only='(^|[^A-Za-z0-9])[A-Z0-9_]*(_TEST_|_TEST$|^TEST_)[A-Z0-9_]*|DUSKRUN_RUN_UNDER'
status=0
for file in "$@"; do
  if [[ ! -f $file ]]; then
    echo "check-no-test-hooks: $file: no such file"
    status=1
    continue
  fi
  found=$({ strings -a "$file"; strings -a -e l "$file"; } | grep -E -o "$test_only" | sed 's/^[^A-Z0-9_]//' | sort -u)
  if [[ -n $found ]]; then
    echo "check-no-test-hooks: $(basename "$file") holds test-only names:" $found
    status=1
  fi
done
((status == 0)) && echo "check-no-test-hooks: no test hooks in $#" "$( (($# == 1)) && echo file || echo files)"
exit $status
