#!/usr/bin/env bash
# Kills pakmill /P with SIGKILL at random moments while it groups a large pack,
# and checks the pack after every kill:
#   - its header and directory are the old ones or the new ones, byte for byte
#     ("torn" otherwise, which only a kill inside the directory write may give);
#   - `pakforge verify` accepts it (unless torn);
#   - `pakmill /E` still expands it, with exit status 0 and one file per file
#     entry.
# The pack: CRASH_BIG_FILES (24) files of CRASH_BIG_MIB (8) MiB and
# CRASH_SMALL_FILES (20000) files of 1 KiB, so that the directory (about
# 480 KB) takes a measurable time to write. CRASH_KILLS (100) kills, each at a
# uniformly random moment within the time a whole run takes. Then CRASH_AIMED
# (6) aimed kills: strace delivers SIGKILL at each of the last write system
# calls of a run, the directory write among them. Prints every round and the
# count of each outcome; exits 1 when a check failed.
#   CRASH_KILLS=10 CRASH_SMALL_FILES=2000 scripts/crash-group.sh   # a quick run
#   CRASH_KILLS=0 CRASH_PAKMILL=/other/pakmill scripts/crash-group.sh  # aimed kills of another build
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kills=${CRASH_KILLS:-100}
big_files=${CRASH_BIG_FILES:-24}
big_mib=${CRASH_BIG_MIB:-8}
small_files=${CRASH_SMALL_FILES:-20000}

cmake --build --preset native --target pakmill pakforge make_bench_tree >/dev/null
bin=$here/build/native
pakmill=${CRASH_PAKMILL:-$bin/pakmill/pakmill}  # another build of pakmill to compare
pakforge=$bin/tools/pakforge/pakforge

work=$(mktemp -d "${TMPDIR:-/tmp}/crash-group.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "crash-group: $big_files x $big_mib MiB + $small_files x 1 KiB in $work"
mkdir -p tree/small
"$bin/bench/make_bench_tree" tree/big "$big_files" "$big_mib" >/dev/null
head -c $((small_files * 1024)) /dev/urandom | (cd tree/small && split -b 1024 -a 6 - f)
"$pakforge" build tree crash.pak --compress >/dev/null
"$pakmill" /E crash.pak data >/dev/null
pack_length=$(stat -c %s crash.pak)
entry_count=$(od -An -tu4 -j8 -N4 crash.pak | tr -d ' ')
directory_length=$((16 + 24 * entry_count))
file_entries=$(ls data | wc -l)
head -c "$directory_length" crash.pak >old.dir

restore() {
  truncate -s "$pack_length" crash.pak
  dd if=old.dir of=crash.pak conv=notrunc status=none
}

# One whole run gives the new directory and the length of a run.
start=$(date +%s%N)
"$pakmill" /P crash.pak data >/dev/null
run_ns=$(($(date +%s%N) - start))
head -c "$directory_length" crash.pak >new.dir
cmp -s old.dir new.dir && { echo "a whole run left the directory unchanged" >&2; exit 1; }
echo "entries $entry_count (directory $directory_length bytes), file entries $file_entries," \
  "whole run $((run_ns / 1000000)) ms"

declare -A outcomes=([old]=0 [new]=0 [torn]=0 [finished]=0)
failures=0

# check_pack <label> <exit status of the run>: classifies the pack's
# directory, verifies and expands the pack, and prints one line.
check_pack() {
  local label=$1 status=$2 outcome outcome_run verify expand expanded verdict
  head -c "$directory_length" crash.pak >now.dir
  if cmp -s now.dir old.dir; then
    outcome=old
  elif cmp -s now.dir new.dir; then
    outcome=new
  else
    outcome=torn
  fi
  # Killed runs end with 137 (128 + SIGKILL); a run that ended first with 0.
  [[ $status == 0 ]] && outcome_run=finished || outcome_run=killed
  [[ $outcome_run == finished ]] && outcomes[finished]=$((outcomes[finished] + 1))
  outcomes[$outcome]=$((outcomes[$outcome] + 1))

  verify=ok
  "$pakforge" verify crash.pak >verify.txt 2>&1 || verify=refused
  rm -rf out
  expand=ok
  "$pakmill" /E crash.pak out >expand.txt || expand="exit $?"
  expanded=$(ls out 2>/dev/null | wc -l)
  [[ $expanded == "$file_entries" ]] || expand="$expand, $expanded of $file_entries files"

  verdict=ok
  if [[ $expand != ok || ($outcome != torn && $verify != ok) ]]; then
    verdict=FAILED
    failures=$((failures + 1))
    head -n 3 verify.txt
  fi
  printf '%-28s (%s), directory %-4s verify %-7s expand %-20s %s\n' "$label" "$outcome_run" "$outcome," \
    "$verify," "$expand" "$verdict"
}

for ((round = 1; round <= kills; ++round)); do
  # No sync: a killed process leaves its writes in the page cache, which is
  # what every later reader sees.
  restore
  delay_ns=$(((RANDOM * 32768 + RANDOM) % run_ns))
  "$pakmill" /P crash.pak data >/dev/null &
  pid=$!
  sleep "$(printf '%d.%09d' $((delay_ns / 1000000000)) $((delay_ns % 1000000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
  check_pack "$(printf 'round %3d: kill at %4d ms' "$round" $((delay_ns / 1000000)))" "$status"
done
random_summary="directory old ${outcomes[old]}, new ${outcomes[new]} (of which the run had finished before the kill:"
random_summary+=" ${outcomes[finished]}), torn ${outcomes[torn]}"

# Aimed kills: SIGKILL on entry to each of the last write system calls of a
# run (the same count every run: same files, same buffering).
aimed=${CRASH_AIMED:-6}
outcomes=([old]=0 [new]=0 [torn]=0 [finished]=0)
restore
strace -f -qq -e trace=write -o writes.txt "$pakmill" /P crash.pak data >/dev/null
writes=$(grep -c 'write(' writes.txt)
directory_write=$(grep 'write(' writes.txt | grep -n "= $directory_length\$" | tail -n 1 | cut -d: -f1 || true)
echo "a whole run makes $writes write calls; the directory goes out whole in call ${directory_write:-none}"
for ((when = writes - aimed + 1; when <= writes; ++when)); do
  restore
  status=0
  { strace -qq -o /dev/null -e trace=write -e inject=write:signal=KILL:when=$when \
    "$pakmill" /P crash.pak data >/dev/null; } 2>/dev/null || status=$?
  check_pack "$(printf 'aimed: kill at write %d' "$when")" "$status"
done

echo
echo "crash-group: pakmill /P on $entry_count entries, whole run $((run_ns / 1000000)) ms"
echo "  $kills random kills: $random_summary"
echo "  $aimed aimed kills at the last write calls: directory old ${outcomes[old]}, new ${outcomes[new]}," \
  "torn ${outcomes[torn]}"
echo "  failed checks: $failures"
[[ $failures == 0 ]]
