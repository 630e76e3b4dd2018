#!/usr/bin/env bash
# Checks that the programs a build ships (given as paths) carry nothing of the
# tests: no environment variable through which a test steers a program, no
# test-only function. Such a hook belongs in a test build, never in what
# players and modders run.
#   scripts/check-shipped-programs.sh <program>...
# Names each program and word it finds and exits 1; exits 0 when all are clean.
set -uo pipefail

# The words only test builds and test support hold.
test_words=(
  PAKFORGE_TEST      # the race tests' command before an edit's rename (pakforge_race)
  RunTestHook        # the function that runs it
  DUSKRUN_RUN_UNDER  # the process runner's wrapper for the programs the tests start
)

status=0
for program in "$@"; do
  if [[ ! -f $program ]]; then
    echo "check-shipped-programs: $program: missing"
    status=1
    continue
  fi
  for word in "${test_words[@]}"; do
    if grep -q -a -F -- "$word" "$program"; then
      echo "check-shipped-programs: $program holds $word"
      status=1
    fi
  done
done
((status == 0)) && echo "check-shipped-programs: $# programs, no test hooks"
exit $status
