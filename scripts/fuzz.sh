#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, ASan + UBSan) and runs each
# for a bounded time over its seed corpus in fuzz/corpus/<name>/, FUZZ_JOBS
# targets at a time (2: one a core). FUZZ_SECONDS (10) is a smoke run; the
# long runs are scripts/fuzz-long.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
export FUZZ_SECONDS=${FUZZ_SECONDS:-10}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# One target; its lines are printed together when it ends.
run_target() {
  local target=$1 name work
  name=$(basename "$target")
  work=$(mktemp -d)
  if ! "$target" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 "$work" "fuzz/corpus/${name#fuzz_}" \
    >"$work.log" 2>&1; then
    printf 'fuzz: %s for %ss\n%s\nfuzz: %s found a failure\n' "$name" "$FUZZ_SECONDS" "$(tail -n 40 "$work.log")" "$name"
    return 1
  fi
  printf 'fuzz: %s for %ss\n%s\n' "$name" "$FUZZ_SECONDS" "$(tail -n 1 "$work.log")"
  rm -rf "$work" "$work.log"
}
export -f run_target

for target in build/fuzz/fuzzers/fuzz_*; do
  [[ -x $target ]] && echo "$target"
done | xargs -P "${FUZZ_JOBS:-2}" -I{} bash -c 'run_target "$1"' _ {}
