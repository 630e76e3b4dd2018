#!/usr/bin/env bash
# pakmill against plain peers on the same bytes, each pair timed side by side
# by hyperfine, reported as the median ratio of times (pakmill / peer):
#   /E of stored entries  vs  cat of the same bytes into files   goal <= 1.15
#   /E of LZO1X entries   vs  lzop -d of the same payload        goal <= 1.00
#   /P                    vs  cat file >> pack                   goal <= 1.00
# The data: PAKMILL_BENCH_FILES files (64) of PAKMILL_BENCH_MIB MiB (16) each,
# semi-compressible, packed by pakforge. PAKMILL_BENCH_RUNS (7) rounds per
# pair. PAKMILL_BENCH_ONLY (all) picks pairs by a word of their label:
# "stored", "LZO1X" or "/P". Everything lives in a temporary folder under
# TMPDIR and is removed.
#   PAKMILL_BENCH_FILES=4 PAKMILL_BENCH_MIB=1 bench/pakmill_bench.sh   # a quick run
#   PAKMILL_BENCH_ONLY=/P bench/pakmill_bench.sh                       # group only
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
files=${PAKMILL_BENCH_FILES:-64}
mib=${PAKMILL_BENCH_MIB:-16}
runs=${PAKMILL_BENCH_RUNS:-7}
only=${PAKMILL_BENCH_ONLY:-}

# shellcheck source=bench/side_by_side.sh
source "$here/bench/side_by_side.sh"
bench_workspace pakmill-bench

echo "pakmill_bench: $files files of $mib MiB in $work"
"$bin/bench/make_bench_tree" tree "$files" "$mib"
"$pakforge" build tree stored.pak >/dev/null
"$pakforge" build tree lzo.pak --compress >/dev/null
# lzop's own files from the same tree: LZO1X-1, as pakforge uses.
mkdir lzop
lzop -1 -q -plzop tree/*
# The numbered files that /P packs, and the pack they go into.
"$pakmill" /E stored.pak data >/dev/null
cp stored.pak grow.pak
pack_length=$(stat -c %s grow.pak)
sync

# Every prepare step ends with sync, so that no run pays for the write-back of
# the run before it.
compare "/E stored vs cat into files" 1.15 "rm -rf out && sync" \
  "$pakmill /E stored.pak out > /dev/null" \
  'mkdir out && for f in tree/*; do cat "$f" > "out/${f#tree/}"; done'
compare "/E LZO1X vs lzop -d" 1.00 "rm -rf out && sync" \
  "$pakmill /E lzo.pak out > /dev/null" \
  'mkdir out && lzop -d -q -f -pout lzop/*.lzo'
# Both append the same files to a pack that is cut back to its first length
# before every run.
compare "/P vs cat file >> pack" 1.00 "truncate -s $pack_length grow.pak && sync" \
  "$pakmill /P grow.pak data > /dev/null" \
  'for f in data/*.dat; do cat "$f" >> grow.pak; done'

echo
echo "pakmill / peer, median of $runs rounds ($files x $mib MiB):"
printf '%s\n' "${results[@]}"
