#!/usr/bin/env bash
# Peak resident memory and time of pakforge's commands on a 2 GiB pack,
# measured with /usr/bin/time (%M: the peak resident set in KiB, %e: seconds):
# build of the tree, then list, verify, names and extract of the pack it
# gives, and the edits compact and replace. The goal for build, list, verify,
# names and extract: at most 64 MiB plus the largest entry. names runs only
# with PAKFORGE_MEMORY_NAMES=1: its candidate set, not the pack, sets its peak,
# and on this data it runs for many minutes.
# The data: PAKFORGE_MEMORY_FILES files (128) of PAKFORGE_MEMORY_MIB MiB (16)
# from make_bench_tree, in a temporary folder under TMPDIR that is removed.
#   PAKFORGE_MEMORY_FILES=8 PAKFORGE_MEMORY_MIB=4 bench/pakforge_memory.sh   # a quick run
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
files=${PAKFORGE_MEMORY_FILES:-128}
mib=${PAKFORGE_MEMORY_MIB:-16}

cmake --build --preset native --target pakforge make_bench_tree >/dev/null
bin=$here/build/native
pakforge=$bin/tools/pakforge/pakforge
work=$(mktemp -d "${TMPDIR:-/tmp}/pakforge-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bin/bench/make_bench_tree" tree "$files" "$mib"
first=$(cd tree && ls | head -n 1)
cp "tree/$first" replacement
sync

goal_kib=$(((64 + mib) * 1024))
echo "| command | pack size | peak RSS | time | within 64 MiB + largest entry ($((64 + mib)) MiB) |"
echo "|---|---|---|---|---|"
measure() {  # measure <label> <pakforge arguments...>
  local label=$1
  shift
  # The page cache is shared: drop what the previous command left when allowed.
  sync
  if [[ -w /proc/sys/vm/drop_caches ]]; then echo 1 >/proc/sys/vm/drop_caches; fi
  /usr/bin/time -o time.txt -f '%M %e' "$pakforge" "$@" >/dev/null 2>err.txt || {
    echo "$label failed: $(cat err.txt)" >&2
    exit 1
  }
  local kib seconds size
  read -r kib seconds <time.txt
  size=$(stat -c %s big.pak)
  printf '| `%s` | %s MiB | %s MiB | %s s | %s |\n' "$label" "$((size >> 20))" "$((kib / 1024))" "$seconds" \
    "$( ((kib <= goal_kib)) && echo yes || echo no)"
}

measure "build" build tree big.pak
measure "list" list big.pak
measure "verify" verify big.pak
if [[ ${PAKFORGE_MEMORY_NAMES:-0} == 1 ]]; then measure "names" names big.pak --out big.names; fi
measure "extract" extract big.pak out
rm -rf out
measure "replace" replace big.pak "$first" replacement
# replace left no dead space; compact with dead space needs pakmill /P, see pakforge_bench.sh.
measure "compact (no dead space)" compact big.pak
