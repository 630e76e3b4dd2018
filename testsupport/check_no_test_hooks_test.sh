#!/usr/bin/env bash
# The check for test hooks finds a test-only name in a file's narrow and UTF-16
# strings, among others and at a string's start or end, and passes a file
# with names that shipped programs may read.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/testsupport/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | bytes (printf format) | expected result
while IFS='|' read -r name bytes expected; do
  printf "$bytes" >"$work/$name"
  if "$root/testsupport/check-no-test-hooks.sh" "$work/$name" >"$work/$name.out"; then result=passes; else result=fails; fi
  check "$name: $(tr '\n' ' ' <"$work/$name.out")" "$expected" "$result"
done <<'CASES'
narrow-hook|\x7fELF\0\0getenv\0PAKFORGE_TEST_BEFORE_RENAME\0usage\0|fails
wide-hook|MZ\0\0D\0U\0S\0K\0R\0U\0N\0_\0T\0E\0S\0T\0_\0M\0O\0D\0E\0\0\0|fails
name-ending-in-test|\0\0\0DUSKRUN_SELF_TEST\0\0|fails
run-under|\0\0\0DUSKRUN_RUN_UNDER\0\0|fails
shipped-names|\0\0DUSKRUN_MACHINE_PROFILE\0DUSKRUN2_OPTIONS\0testing the latest\0|passes
CASES
"$root/testsupport/check-no-test-hooks.sh" "$work/no-such-file" >/dev/null && missing=passes || missing=fails
check "a missing file fails" fails "$missing"
echo "failed checks: $failures"
