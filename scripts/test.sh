#!/usr/bin/env bash
# Sets up a fresh machine, builds all three targets and runs every test:
# native unit and integration tests, the same again with AddressSanitizer and
# UndefinedBehaviorSanitizer, the programs under valgrind memcheck, clang-tidy
# and cppcheck, the import checks of the 32-bit build, the Windows tests under
# wine64 (one shared prefix and display), the demo as a player's machine
# without a display runs it, and the fuzz targets for a bounded short time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh"

for preset in native native-asan win64 win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

status=0
log=$(mktemp)
trap 'rm -f "$log" "$log.valgrind" "$log.demo"' EXIT
ctest --preset native | tee -a "$log" || status=1
ctest --preset native-asan | tee -a "$log" || status=1
# The 32-bit build under i386 wine in qemu-i386, in its own prefix and display.
(
  source "$here/scripts/wine32-session.sh"
  ctest --preset win32
) | tee -a "$log" || status=1

checks_failed=0
if ! "$here/scripts/valgrind-pakmill.sh" >"$log.valgrind" 2>&1; then
  tail -n 80 "$log.valgrind"
  status=1
  checks_failed=$((checks_failed + 1))
fi
tail -n 1 "$log.valgrind"
"$here/scripts/analyze.sh" || { status=1; checks_failed=$((checks_failed + 1)); }

(
  source "$here/scripts/wine-session.sh"
  ctest --preset win64
) | tee -a "$log" || status=1

# The demo command, headless (no DISPLAY: Xvfb, the launcher driven
# automatically); the builds are there already, so it costs about a minute.
if env -u DISPLAY "$here/scripts/demo.sh" >"$log.demo" 2>&1; then
  echo "demo: OK (screenshots in build/demo/)"
else
  tail -n 60 "$log.demo"
  echo "demo: FAILED"
  status=1
  checks_failed=$((checks_failed + 1))
fi

fuzz_failed=0
"$here/scripts/fuzz.sh" || { status=1; fuzz_failed=1; }

# One closing line over the CTest runs, valgrind, the analysis, the demo and the fuzz targets.
read -r passed failed < <(awk '/tests passed, .* tests failed out of/ {
    total += $NF; failed += $4 } END { print total - failed, failed }' "$log")
fuzzers=$(ls build/fuzz/fuzzers 2>/dev/null | grep -c '^fuzz_' || true)
passed=$((passed + fuzzers - fuzz_failed + 3 - checks_failed))
failed=$((failed + fuzz_failed + checks_failed))
((status == 0 || failed > 0)) || failed=1
echo "${passed} passed, ${failed} failed"
exit $status
