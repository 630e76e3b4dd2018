#!/usr/bin/env bash
# Runs the pakmill integration table and the hostile-input corpus with every
# program they start (pakmill, pakforge, packcat) under valgrind memcheck, on
# the native build. A memcheck report makes that program exit with 99, which
# fails its test; the script also counts the reports in the logs and fails
# unless there are none.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --preset native >/dev/null
cmake --build --preset native --target pakmill_integration_test hostile_corpus_test

logs=$(mktemp -d)
outputs=$(mktemp -d)
trap 'rm -rf "$logs" "$outputs"' EXIT
export DUSKRUN_RUN_UNDER="valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect --track-fds=no --log-file=$logs/%p.log"
status=0
# The two programs at once, one a core; each one's output is printed when both end.
build/native/pakmill/pakmill_integration_test >"$outputs/integration.out" 2>&1 &
integration=$!
build/native/hostile/hostile_corpus_test >"$outputs/hostile.out" 2>&1 || status=1
wait "$integration" || status=1
cat "$outputs/integration.out" "$outputs/hostile.out"

runs=$(ls "$logs" | wc -l)
reports=0
for log in "$logs"/*.log; do
  [[ -e $log ]] || continue
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
  if [[ ${errors:-1} != 0 ]]; then
    cat "$log"
    reports=$((reports + ${errors:-1}))
  fi
done
echo "valgrind: $runs program runs, $reports memcheck reports"
((runs > 0 && reports == 0)) || status=1
exit $status
