#!/usr/bin/env bash
# Sets up a fresh machine, builds all targets and runs every test: native unit
# and integration tests, the same again with AddressSanitizer and
# UndefinedBehaviorSanitizer, the programs under valgrind memcheck, clang-tidy
# and cppcheck, the Windows tests under wine64, the 32-bit build's tests under
# i386 wine in qemu-i386 (the game ZIP's programs included), the demo as a
# player's machine without a display runs it, and the fuzz targets for a
# bounded short time.
#   scripts/test.sh          everything (what CI runs)
#   scripts/test.sh --quick  the native build, its tests and the static analysis
#                            of what changed: the loop while working
#
# Work done before is reused, never a stale result: every compile goes through
# ccache and the static analysis replays stored results, both keyed on the
# preprocessed sources and kept in the user's cache directory
# (cmake/CompilerCache.cmake, scripts/analyze.sh).
#
# Every step is a phase: its wall time is printed when it ends and again in a
# table at the end. After the native build (the Windows builds pack their
# sample data with its pakforge) the steps run in lanes side by side, so that
# both cores stay busy while one lane waits on wine, the display or a
# single-threaded step:
#   native  the native tests, valgrind, the sanitizer build and its tests, the
#           fuzz targets
#   win64   the win64 build, its tests under wine64, then the demo
#   win32   the win32 build and its tests under i386 wine
#   analysis  clang-tidy and cppcheck, at the lowest priority, from the start
# Each lane's output is printed in one piece when it ends; the phase lines are
# also printed as they happen. The wine tests that show windows or write the
# registry run in a prefix and display of their own
# (scripts/wine-own-session.sh), so CTest runs them two at a time too.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
quick=false
case ${1:-} in
  --quick) quick=true ;;
  "") ;;
  *)
    echo "usage: scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac

run_start=$(date +%s.%N)
work=$(mktemp -d)
log=$work/ctest.log
touch "$log"
phases=$work/phases
exec 3>&1 # the terminal (or CI's log) while a lane's own output goes to its file
lane_pids=()
# Under set -e a failing command in the trap would replace the run's exit code:
# the lanes have normally ended by now, so their kill fails and is let pass.
trap 'kill "${lane_pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }'; }
mmss() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# Counts of this shell (a lane counts its own and hands them back in a file).
status=0
checks=0
checks_failed=0

# phase NAME COMMAND...: runs one step, prints its wall time and records it for
# the table. A failed step fails the run; the run goes on with the next.
phase() {
  local name=$1 start at rc=0 took line
  shift
  start=$(date +%s.%N)
  at=$(seconds_since "$run_start")
  echo "=== phase: $name"
  [[ -z ${lane:-} ]] || echo "=== $(mmss "$at") $lane: $name" >&3
  "$@" || rc=$?
  took=$(seconds_since "$start")
  line="=== phase: $name took $(mmss "$took")$( ((rc == 0)) || echo ", FAILED")"
  echo "$line"
  [[ -z ${lane:-} ]] || echo "$line" >&3
  printf '%s\t%s\t%s\t%s\n' "$name" "$at" "$took" "$( ((rc == 0)) && echo ok || echo FAILED)" >>"$phases"
  return $rc
}

# check NAME COMMAND...: a phase that counts as one test in the closing line.
check() {
  checks=$((checks + 1))
  phase "$@" || { status=1; checks_failed=$((checks_failed + 1)); }
}

# step NAME COMMAND...: a phase whose failure fails the run.
step() { phase "$@" || status=1; }

# A CTest run whose summary line feeds the closing line.
run_ctest() { ctest --preset "$1" | tee "$work/ctest-$1.log"; }

build() { cmake --build --preset "$1"; }

configure() {
  local preset
  for preset in "$@"; do cmake --preset "$preset" >/dev/null; done
}

# start_lane NAME FUNCTION: runs FUNCTION in the background with its output in
# the lane's log; its counts and status come back through files.
start_lane() {
  local name=$1 function=$2
  (
    lane=$name
    status=0 checks=0 checks_failed=0
    "$function" >"$work/lane-$name.log" 2>&1 || status=1
    echo "$checks $checks_failed $status" >"$work/lane-$name.counts"
    echo "=== lane $name ended" >&3
  ) &
  lane_pids+=($!)
}

# finish_lanes: waits for every lane, prints its output and adds its counts.
finish_lanes() {
  local pid name lane_checks lane_failed lane_status
  for pid in "${lane_pids[@]}"; do wait "$pid" || true; done
  lane_pids=()
  for counts in "$work"/lane-*.counts; do
    name=$(basename "$counts" .counts)
    echo
    echo "===== ${name#lane-} ====="
    cat "$work/$name.log"
    read -r lane_checks lane_failed lane_status <"$counts"
    checks=$((checks + lane_checks))
    checks_failed=$((checks_failed + lane_failed))
    ((lane_status == 0)) || status=1
    rm -f "$counts"
  done
}

# The analysis phases, one after another at nice 19.
analysis_lane() {
  renice -n 19 -p "$BASHPID" >/dev/null
  export DUSKRUN_CONFIGURED=1
  check "clang-tidy native" "$here/scripts/analyze.sh" clang-tidy
  if ! $quick; then
    check "clang-tidy Windows" "$here/scripts/analyze.sh" clang-tidy-windows
  fi
  check "cppcheck" "$here/scripts/analyze.sh" cppcheck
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
# automatically); the builds are there already, so it does not build again. It
# has a wine prefix of its own, so that its dialog and registry never meet the
# win64 tests'.
demo() {
  if DUSKRUN_BUILT=1 DUSKRUN_WINEPREFIX="${HOME:-/root}/.wine-duskrun-demo" env -u DISPLAY -u WINEPREFIX \
    "$here/scripts/demo.sh" >"$work/demo.log" 2>&1; then
    echo "demo: OK (screenshots in build/demo/)"
  else
    tail -n 60 "$work/demo.log"
    echo "demo: FAILED"
    return 1
  fi
}

native_lane() {
  step "ctest native" run_ctest native
  check "valgrind" valgrind_programs
  step "build native-asan" build native-asan
  step "ctest native-asan" run_ctest native-asan
  phase "fuzz (build and run)" "$here/scripts/fuzz.sh" || { status=1; touch "$work/fuzz.failed"; }
}

win64_lane() {
  step "build win64" build win64
  step "ctest win64 (wine)" win64_tests
  check "demo" demo
}

win32_lane() {
  step "build win32" build win32
  step "ctest win32 (i386 wine)" win32_tests
}

# The set-up is the whole one in both modes: the analysis needs its tools.
setup_and_configure() {
  "$here/scripts/setup.sh"
  configure "$@"
}

if $quick; then
  step "setup and configure" setup_and_configure native
  start_lane analysis analysis_lane
  step "build native" build native
  step "ctest native" run_ctest native
else
  step "setup and configure" setup_and_configure native native-asan win64 win32 fuzz
  start_lane analysis analysis_lane
  step "build native" build native
  start_lane native native_lane
  start_lane win64 win64_lane
  start_lane win32 win32_lane
fi
finish_lanes

total=$(seconds_since "$run_start")
echo
echo "Phase times (wall; start is minutes:seconds into the run; lanes run side by side):"
printf '%-24s %7s %7s  %s\n' phase start took result
while IFS=$'\t' read -r name at took result; do
  printf '%-24s %7s %7s  %s\n' "$name" "$(mmss "$at")" "$(mmss "$took")" "$result"
done < <(sort -t$'\t' -k2,2n "$phases")
printf '%-24s %7s %7s\n' "whole run" "0:00" "$(mmss "$total")"

# One closing line over the CTest runs, valgrind, the analysis, the demo and the fuzz targets.
cat "$work"/ctest-*.log >"$log" 2>/dev/null || true
read -r passed failed < <(awk '/tests passed, .* tests failed out of/ {
    total += $NF; failed += $4 } END { print total - failed, failed }' "$log")
fuzzers=0 fuzz_failed=0
if ! $quick; then
  fuzzers=$(ls build/fuzz/fuzzers 2>/dev/null | grep -c '^fuzz_' || true)
  [[ ! -e $work/fuzz.failed ]] || { fuzzers=0; fuzz_failed=1; }
fi
passed=$((passed + fuzzers + checks - checks_failed))
failed=$((failed + fuzz_failed + checks_failed))
((status == 0 || failed > 0)) || failed=1
echo "${passed} passed, ${failed} failed"
exit $status
