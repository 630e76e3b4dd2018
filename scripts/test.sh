#!/usr/bin/env bash
# Sets up a fresh machine, builds all three targets and runs every test:
# native unit and integration tests, the same again with AddressSanitizer and
# UndefinedBehaviorSanitizer, the programs under valgrind memcheck, clang-tidy
# and cppcheck, the Windows tests under wine64 (one shared prefix and display),
# the 32-bit build's tests under i386 wine in qemu-i386 (its own prefix and
# display, the game ZIP's programs included), the demo as a player's machine
# without a display runs it, and the fuzz targets for a bounded short time.
#
# Every step is a phase: its wall time is printed when it ends and again in a
# table at the end. The static analysis needs only the configured builds, so it
# runs beside the other phases at the lowest priority and takes the cores they
# leave idle (tests waiting on wine and the display, single-threaded valgrind
# and link steps); it is awaited before the closing line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

status=0
checks=0
checks_failed=0
run_start=$(date +%s.%N)
work=$(mktemp -d)
log=$work/ctest.log
touch "$log"
phases=$work/phases
# Under set -e a failing command in the trap would replace the run's exit code:
# the analysis has normally ended by now, so its kill fails and is let pass.
trap 'kill "${analysis_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }'; }
mmss() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# phase NAME COMMAND...: runs one step, prints its wall time and records it for
# the table. A failed step fails the run; the run goes on with the next.
phase() {
  local name=$1 start at rc=0 took
  shift
  start=$(date +%s.%N)
  at=$(seconds_since "$run_start")
  echo "=== phase: $name"
  "$@" || rc=$?
  took=$(seconds_since "$start")
  echo "=== phase: $name took $(mmss "$took")$( ((rc == 0)) || echo ", FAILED")"
  printf '%s\t%s\t%s\t%s\n' "$name" "$at" "$took" "$( ((rc == 0)) && echo ok || echo FAILED)" >>"$phases"
  return $rc
}

# check NAME COMMAND...: a phase that counts as one test in the closing line.
check() {
  checks=$((checks + 1))
  phase "$@" || { status=1; checks_failed=$((checks_failed + 1)); }
}

# A CTest run whose summary line feeds the closing line.
run_ctest() { ctest --preset "$1" | tee -a "$log"; }

build() { cmake --build --preset "$1"; }

configure_all() {
  "$here/scripts/setup.sh"
  local preset
  for preset in native native-asan win64 win32 fuzz; do cmake --preset "$preset" >/dev/null; done
}

# The analysis phases, one after another at nice 19, output kept for the end.
static_analysis() {
  renice -n 19 -p "$BASHPID" >/dev/null
  export DUSKRUN_CONFIGURED=1
  check "clang-tidy native" "$here/scripts/analyze.sh" clang-tidy
  check "clang-tidy Windows" "$here/scripts/analyze.sh" clang-tidy-windows
  check "cppcheck" "$here/scripts/analyze.sh" cppcheck
  echo "$checks $checks_failed" >"$work/analysis.counts"
}

valgrind_programs() {
  if ! "$here/scripts/valgrind-pakmill.sh" >"$work/valgrind.log" 2>&1; then
    tail -n 80 "$work/valgrind.log"
    return 1
  fi
  tail -n 1 "$work/valgrind.log"
}

win64_tests() (
  source "$here/scripts/wine-session.sh"
  run_ctest win64
)

# The 32-bit build under i386 wine in qemu-i386, in its own prefix and display.
win32_tests() (
  source "$here/scripts/wine32-session.sh"
  run_ctest win32
)

# The demo command, headless (no DISPLAY: Xvfb, the launcher driven
# automatically); the builds are there already, so it does not build again.
demo() {
  if DUSKRUN_BUILT=1 env -u DISPLAY "$here/scripts/demo.sh" >"$work/demo.log" 2>&1; then
    echo "demo: OK (screenshots in build/demo/)"
  else
    tail -n 60 "$work/demo.log"
    echo "demo: FAILED"
    return 1
  fi
}

phase "setup and configure" configure_all

static_analysis >"$work/analysis.log" 2>&1 &
analysis_pid=$!

phase "build native" build native || status=1
phase "ctest native" run_ctest native || status=1
check "valgrind" valgrind_programs

phase "build native-asan" build native-asan || status=1
phase "ctest native-asan" run_ctest native-asan || status=1

phase "build win64" build win64 || status=1
phase "ctest win64 (wine)" win64_tests || status=1

phase "build win32" build win32 || status=1
phase "ctest win32 (i386 wine)" win32_tests || status=1

check "demo" demo

fuzz_failed=0
phase "fuzz (build and run)" "$here/scripts/fuzz.sh" || { status=1; fuzz_failed=1; }

echo "=== waiting for the static analysis"
wait "$analysis_pid" || true
cat "$work/analysis.log"
if read -r analysis_checks analysis_failed 2>/dev/null <"$work/analysis.counts"; then
  checks=$((checks + analysis_checks))
  checks_failed=$((checks_failed + analysis_failed))
  ((analysis_failed == 0)) || status=1
else
  echo "static analysis: did not finish"
  checks=$((checks + 1))
  checks_failed=$((checks_failed + 1))
  status=1
fi

total=$(seconds_since "$run_start")
echo
echo "Phase times (wall; start is minutes:seconds into the run; the three analysis phases run beside the others):"
printf '%-24s %7s %7s  %s\n' phase start took result
while IFS=$'\t' read -r name at took result; do
  printf '%-24s %7s %7s  %s\n' "$name" "$(mmss "$at")" "$(mmss "$took")" "$result"
done < <(sort -t$'\t' -k2,2n "$phases")
printf '%-24s %7s %7s\n' "whole run" "0:00" "$(mmss "$total")"

# One closing line over the CTest runs, valgrind, the analysis, the demo and the fuzz targets.
read -r passed failed < <(awk '/tests passed, .* tests failed out of/ {
    total += $NF; failed += $4 } END { print total - failed, failed }' "$log")
fuzzers=$(ls build/fuzz/fuzzers 2>/dev/null | grep -c '^fuzz_' || true)
passed=$((passed + fuzzers - fuzz_failed + checks - checks_failed))
failed=$((failed + fuzz_failed + checks_failed))
((status == 0 || failed > 0)) || failed=1
echo "${passed} passed, ${failed} failed"
exit $status
