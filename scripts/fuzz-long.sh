#!/usr/bin/env bash
# Long fuzzing, outside the test command: runs the libFuzzer targets one after
# the other at the lowest priority, each until FUZZ_RUNS executions or
# FUZZ_SECONDS seconds (whichever comes first), on a corpus that grows from run
# to run in build/fuzz-long/corpus/<name>/ (the seeds in fuzz/corpus/ are read,
# never written). Appends one line per run to build/fuzz-long/figures.tsv:
#   date  target  executions  seconds  coverage(edges)  features  corpus  result
# Findings are kept as build/fuzz-long/<name>/crash-* (leak-, oom-, timeout-);
# the run stops at the first. An interrupted target is recorded as "stopped".
#
#   scripts/fuzz-long.sh                  every target
#   scripts/fuzz-long.sh group mount      the named ones
#   FUZZ_RUNS=10000000 FUZZ_SECONDS=3600 scripts/fuzz-long.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
runs=${FUZZ_RUNS:-10000000}
seconds=${FUZZ_SECONDS:-3600}
out=build/fuzz-long
mkdir -p "$out"
[[ -f $out/figures.tsv ]] ||
  printf 'date\ttarget\texecutions\tseconds\tcoverage\tfeatures\tcorpus\tresult\n' >"$out/figures.tsv"

cmake --preset fuzz >/dev/null
nice -n 19 cmake --build --preset fuzz -j1

names=("$@")
if ((${#names[@]} == 0)); then
  for target in build/fuzz/fuzzers/fuzz_*; do names+=("$(basename "$target" | sed 's/^fuzz_//')"); done
fi

status=0
for name in "${names[@]}"; do
  target=build/fuzz/fuzzers/fuzz_$name
  corpus=$out/corpus/$name
  work=$out/$name
  mkdir -p "$corpus" "$work"
  log=$work/$(date +%Y%m%d-%H%M%S).log
  echo "fuzz-long: $name, up to $runs executions or ${seconds}s; log $log"
  result=ok
  code=0
  started=$SECONDS
  (cd "$work" && exec nice -n 19 "$here/$target" -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -print_final_stats=1 "$here/$corpus" "$here/fuzz/corpus/$name") >"$log" 2>&1 || code=$?
  # libFuzzer exits with 72 when interrupted (Ctrl-C): the figures so far still count.
  if ((code == 72)); then result=stopped; elif ((code != 0)); then result=finding; fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  # libFuzzer prints no "Done" line when interrupted: then the wall time counts.
  elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  elapsed=${elapsed:-$((SECONDS - started))}
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  coverage=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  units=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$name" "${executions:-?}" "${elapsed:-?}" \
    "${coverage:-?}" "${features:-?}" "${units:-?}" "$result" >>"$out/figures.tsv"
  tail -n 1 "$out/figures.tsv"
  if [[ $result == finding ]]; then
    tail -n 40 "$log"
    status=1
    break
  fi
  [[ $result == stopped ]] && break
done
exit $status
