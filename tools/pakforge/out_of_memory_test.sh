#!/usr/bin/env bash
# An edit that runs out of memory says so and exits 1, leaving the pack as it
# was and no lock or temporary file beside it: pakforge add of a file larger
# than the address space it is given (ulimit -v).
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
truncate -s 300M big/textures.bin  # read whole into memory by add
output=$( (ulimit -v 200000 && "$pakforge" add game.pak big) 2>&1)
status=$?
echo "$output"
check "exit status 1" '((status == 1))'
check "the message names memory" '[[ $output == *"out of memory"* ]]'
check "the pack is as it was" 'cmp -s game.pak before.pak'
check "nothing left beside the pack" '[[ -z $(ls -A | grep -v -x -e tree -e big -e game.pak -e before.pak) ]]'
echo "failed checks: $failed"
