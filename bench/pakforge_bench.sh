#!/usr/bin/env bash
# pakforge's pack edits against cp of the same pack, each pair timed side by
# side by hyperfine, reported as the median ratio of times (pakforge / cp):
#   compact of a pack that is half dead space  vs  cp of that pack   goal <= 1.3
#   replace of one entry                       vs  cp of the pack    goal <= 1.3
#   replace of one entry                       vs  cp, sync, mv over goal <= 1.3
#   update of 10 changed files (one rewrite)   vs  cp, sync, mv over goal <= 1.3
#   ten replace runs (the way before update)   vs  cp, sync, mv over a figure
#   extract of one name by pattern             vs  unzip -p of one member of a
#                                                  ZIP of the same files  goal <= 1.5
# and the time of `pakforge names` over the sample game's packs.
# The data: PAKFORGE_BENCH_FILES files (32) of PAKFORGE_BENCH_MIB MiB (16)
# each, stored by pakforge build and grouped once by pakmill /P: a pack of
# 1 GiB with 50 % dead space for compact. Replace works on a pack of twice as
# many files, 1 GiB with no dead space; update and extract use that pack too
# (PAKFORGE_BENCH_FILES=64 makes it the 2 GiB of the figures). PAKFORGE_BENCH_RUNS
# (5) rounds per pair, PAKFORGE_BENCH_ONLY (all) picks pairs by a word:
# "compact", "replace", "update" or "extract".
# Everything lives in a temporary folder under TMPDIR and is removed.
#   PAKFORGE_BENCH_FILES=4 PAKFORGE_BENCH_MIB=1 bench/pakforge_bench.sh   # a quick run
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
files=${PAKFORGE_BENCH_FILES:-32}
mib=${PAKFORGE_BENCH_MIB:-16}
runs=${PAKFORGE_BENCH_RUNS:-5}
only=${PAKFORGE_BENCH_ONLY:-}

# shellcheck source=bench/side_by_side.sh
source "$here/bench/side_by_side.sh"
bench_workspace pakforge-bench sample_packs

echo "pakforge_bench: $files files of $mib MiB in $work"
"$bin/bench/make_bench_tree" tree "$files" "$mib"
"$pakforge" build tree half.pak >/dev/null
"$pakmill" /E half.pak data >/dev/null
# Every file grouped back once: the pack doubles, half of it unreferenced.
"$pakmill" /P half.pak data >/dev/null
# A pack of twice the files and no dead space, for replace.
"$bin/bench/make_bench_tree" tree2 $((2 * files)) "$mib"
"$pakforge" build tree2 full.pak >/dev/null
replacement=$(cd tree2 && ls | head -n 1)
cp "tree2/$replacement" new-contents
# The tree with 10 files changed (new bytes of the same size), for update.
cp -al tree2 tree-updated
changed=$(cd tree2 && ls | head -n 10)
for name in $changed; do
  rm "tree-updated/$name"
  head -c "$((mib << 20))" /dev/urandom >"tree-updated/$name"
done
# A ZIP of the same files (stored: the bytes do not compress) and the names.
(cd tree2 && ls) >names.txt
(cd tree2 && zip -q -0 ../all.zip ./*)
member=$(sed -n 2p names.txt)
cp full.pak original.pak
rm -rf tree tree2 data
echo "compact input: $(stat -c %s half.pak) bytes; replace input: $(stat -c %s full.pak) bytes"
sync

# Both start from the pack with dead space, restored before every run.
compact_peer='cp work.pak copy.pak'
compare "compact (1/2 dead space) vs cp of the pack" 1.3 "cp half.pak work.pak && rm -f copy.pak && sync" \
  "$pakforge compact work.pak > /dev/null" "$compact_peer"
compare "replace of one entry vs cp of the pack" 1.3 "rm -f copy.pak && sync" \
  "$pakforge replace full.pak $replacement new-contents > /dev/null" 'cp full.pak copy.pak'
# The same safe replacement done by hand: the copy synced to disk, then renamed
# over a pack of the same size (which frees the old one's blocks, as replace does).
compare "replace of one entry vs cp, sync and mv over" 1.3 "test -e peer.pak || cp full.pak peer.pak; sync" \
  "$pakforge replace full.pak $replacement new-contents > /dev/null" \
  'cp full.pak peer.new && sync peer.new && mv peer.new peer.pak'

# update's one rewrite against the safe copy by hand, and the ten replace runs
# it takes the place of.
# Both start from the pack as built, restored before every run.
restore='cp original.pak full.pak && (test -e peer.pak || cp full.pak peer.pak) && sync'
compare "update of 10 changed files vs cp, sync and mv over" 1.3 "$restore" \
  "$pakforge update full.pak tree-updated > /dev/null" \
  'cp full.pak peer.new && sync peer.new && mv peer.new peer.pak'
ten_replaces=""
for name in $changed; do ten_replaces+="$pakforge replace full.pak $name tree-updated/$name > /dev/null; "; done
compare "ten replace runs vs cp, sync and mv over" 1000 "$restore" \
  "$ten_replaces" 'cp full.pak peer.new && sync peer.new && mv peer.new peer.pak'
# One file out by a pattern, against unzip -p of one member.
compare "extract of one name by pattern vs unzip -p" 1.5 "rm -rf out" \
  "$pakforge extract full.pak out '${member%?}?' --names names.txt > /dev/null" \
  "unzip -p all.zip $member > /dev/null"

echo
echo "pakforge / cp, median of $runs rounds ($files x $mib MiB with as much dead space; $((2 * files)) x $mib MiB):"
printf '%s\n' "${results[@]}"

echo
echo "pakforge names over the sample game's packs (no names file):"
for pack in "$bin"/samples/packs/*.pak; do
  "$pakforge" names "$pack" 2>&1 >/dev/null | sed 's/^pakforge: //'
done
hyperfine --style basic --warmup 2 --runs 20 \
  "for p in $bin/samples/packs/*.pak; do $pakforge names \$p >/dev/null 2>&1; done" | grep -E 'Time|Range'
