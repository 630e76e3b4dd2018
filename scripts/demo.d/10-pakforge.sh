#!/usr/bin/env bash
# Demo: pakforge builds a compressed pack from samples/tree, lists and verifies it
# Leaves build/native/pack-demo/sample.pak for the steps that follow.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
pakforge=build/native/tools/pakforge/pakforge
out=build/native/pack-demo
mkdir -p "$out"
rm -f "$out/sample.pak"

echo "\$ pakforge build samples/tree $out/sample.pak --compress"
"$pakforge" build samples/tree "$out/sample.pak" --compress
echo
echo "\$ pakforge list $out/sample.pak --names samples/tree"
"$pakforge" list "$out/sample.pak" --names samples/tree
echo
echo "\$ pakforge verify $out/sample.pak"
"$pakforge" verify "$out/sample.pak"
