#!/usr/bin/env bash
# Edits under a small address space (ulimit -v): several files that together
# pass it are added, since an edit holds one file in memory at a time; one
# file larger than it makes the edit say so and exit 1, leaving the pack as it
# was and no lock or temporary file beside it.
#   tools/pakforge/tests/out_of_memory_test.sh <pakforge>
set -uo pipefail
pakforge=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=$((failed + 1)); fi
}

# add_limited KB FOLDER: pakforge add of FOLDER under an address space of KB
# kilobytes; its output in output, its exit status in status.
add_limited() {
  output=$( (ulimit -v "$1" && "$pakforge" add game.pak "$2") 2>&1)
  status=$?
  echo "$output"
}
# Nothing but the test's own files beside the pack: no lock, temporary or scratch file.
only_own_files() { [[ -z $(ls -A | grep -v -x -e tree -e big -e several -e game.pak -e before.pak) ]]; }

mkdir tree big several
echo small >tree/a.txt
"$pakforge" build tree game.pak >/dev/null || exit 1
cp game.pak before.pak
for name in a b c; do truncate -s 60M "several/$name.bin"; done
add_limited 130000 several
check "180 MB in three files added under a 130 MB limit" '((status == 0))'
check "the pack holds them" '"$pakforge" verify game.pak | grep -q "ok: 6 entries"'
check "nothing left beside the pack after it" only_own_files
cp before.pak game.pak
truncate -s 300M big/textures.bin  # read whole into memory by add
add_limited 200000 big
check "exit status 1" '((status == 1))'
check "the message names memory" '[[ $output == *"out of memory"* ]]'
check "the pack is as it was" 'cmp -s game.pak before.pak'
check "nothing left beside the pack" only_own_files
echo "failed checks: $failed"
