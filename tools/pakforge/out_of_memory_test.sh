#!/usr/bin/env bash
# Edits under a small address space (ulimit -v): several files that together
# pass it are added, since an edit holds one file in memory at a time; one
# file larger than it makes the edit say so and exit 1, leaving the pack as it
# was and no lock or temporary file beside it.
#   tools/pakforge/out_of_memory_test.sh <pakforge>
set -uo pipefail
pakforge=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=$((failed + 1)); fi
}

mkdir tree big
echo small >tree/a.txt
"$pakforge" build tree game.pak >/dev/null || exit 1
cp game.pak before.pak
mkdir several
for name in a b c; do truncate -s 60M "several/$name.bin"; done
output=$( (ulimit -v 130000 && "$pakforge" add game.pak several) 2>&1)
status=$?
echo "$output"
check "180 MB in three files added under a 130 MB limit" '((status == 0))'
check "the pack holds them" '"$pakforge" verify game.pak | grep -q "ok: 6 entries"'
check "nothing left beside the pack after it" '[[ -z $(ls -A | grep -v -x -e tree -e big -e several -e game.pak -e before.pak) ]]'
cp before.pak game.pak
truncate -s 300M big/textures.bin  # read whole into memory by add
output=$( (ulimit -v 200000 && "$pakforge" add game.pak big) 2>&1)
status=$?
echo "$output"
check "exit status 1" '((status == 1))'
check "the message names memory" '[[ $output == *"out of memory"* ]]'
check "the pack is as it was" 'cmp -s game.pak before.pak'
check "nothing left beside the pack" '[[ -z $(ls -A | grep -v -x -e tree -e big -e several -e game.pak -e before.pak) ]]'
echo "failed checks: $failed"
