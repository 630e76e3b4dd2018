#!/usr/bin/env bash
# Names by evidence on a pack of high-entropy media, as a real game's is:
# GUESS_BENCH_MIB MiB (1024) in GUESS_BENCH_FILES files (3000) of random bytes
# (textures, sounds, video, maps), 30 config/*.ini files no other file names, and
# a scene.txt that names 50 of the media files. Measured, each run once with
# /usr/bin/time (wall and CPU time, peak RSS):
#   names without the tree   names given, names that are not the tree's (the
#                            goal is 0), against `verify`, which reads every
#                            byte too (the floor of a scan): ratio of CPU times
#   names with the tree      the tree is hashed first: no byte of the pack read
#   extract of one plain name   against the same extract with a names file
#   remove '**/*.ini'        without names: refused, the pack untouched
# Everything lives in a temporary folder under TMPDIR and is removed.
#   GUESS_BENCH_MIB=64 GUESS_BENCH_FILES=300 bench/guess_bench.sh   # a quick run
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mib=${GUESS_BENCH_MIB:-1024}
files=${GUESS_BENCH_FILES:-3000}

# shellcheck source=bench/side_by_side.sh
source "$here/bench/side_by_side.sh"
bench_workspace guess-bench

python3 - "$mib" "$files" <<'PY'
import os, random, sys
chance = random.Random(30)
total, count = int(sys.argv[1]) << 20, int(sys.argv[2])
kinds = {"textures": ".dds", "sounds": ".wav", "video": ".bik", "maps": ".map"}
size = total // count
media = []
for index in range(count):
    folder = chance.choice(sorted(kinds))
    path = f"{folder}/\u00fcber_{index:04d}{kinds[folder]}"
    media.append(path)
    os.makedirs(os.path.join("tree", folder), exist_ok=True)
    with open(os.path.join("tree", path), "wb") as out:
        out.write(os.urandom(size))
os.makedirs("tree/config", exist_ok=True)
for index in range(30):
    with open(f"tree/config/opt{index:02d}.ini", "w") as out:
        out.write(f"[opt]\nvalue={index}\n")
with open("tree/scene.txt", "w", encoding="cp1252") as out:
    out.write("\n".join(chance.sample(media, 50)) + "\n")
with open("one.txt", "w") as out:
    out.write(media[count // 2])
PY
"$pakforge" build tree game.pak >/dev/null
"$pakforge" list game.pak --names tree --json |
  python3 -c 'import json, sys; print("\n".join(r["path"] for r in json.load(sys.stdin) if r["path"] not in (None, "/")))' >truth.txt
one=$(cat one.txt)
sync

# Runs a command under /usr/bin/time; leaves wall, cpu (user + system) and rss (KiB).
measure() {
  /usr/bin/time -f '%e %U %S %M' -o usage.txt "$@" >out.txt 2>err.txt || true
  # A failing command's first line says so; the figures are the last.
  read -r wall user system rss < <(tail -n 1 usage.txt)
  cpu=$(python3 -c "print('%.2f' % ($user + $system))")
}

measure "$pakforge" verify game.pak
verifyWall=$wall
verifyCpu=$cpu
verifyRss=$rss
measure "$pakforge" names game.pak --out names.txt
namesWall=$wall
namesCpu=$cpu
given=$(grep -c . names.txt || true)
false=$(grep -cvxFf truth.txt names.txt || true)
echo "pack: $(stat -c %s game.pak) bytes, $(grep -c . truth.txt) names"
echo
echo "| run | result | wall | CPU | peak RSS |"
echo "|---|---|---|---|---|"
echo "| verify (reads every byte) | | ${verifyWall} s | ${verifyCpu} s | $((verifyRss / 1024)) MiB |"
echo "| names, no tree | $given names, $false not the tree's | ${namesWall} s | ${namesCpu} s | $((rss / 1024)) MiB |"
measure "$pakforge" names game.pak --names tree --out tree-names.txt
echo "| names with the tree | $(grep -c . tree-names.txt) names | ${wall} s | ${cpu} s | $((rss / 1024)) MiB |"
measure "$pakforge" extract game.pak out1 "$one"
echo "| extract one plain name | $(find out1 -type f | wc -l) file | ${wall} s | ${cpu} s | $((rss / 1024)) MiB |"
measure "$pakforge" extract game.pak out2 "$one" --names truth.txt
echo "| the same with --names | $(find out2 -type f | wc -l) file | ${wall} s | ${cpu} s | $((rss / 1024)) MiB |"
before=$(sha256sum game.pak)
measure "$pakforge" remove game.pak '**/*.ini'
status="refused"
[ "$before" = "$(sha256sum game.pak)" ] || status="PACK CHANGED"
echo "| remove '**/*.ini', no names | $status | ${wall} s | ${cpu} s | $((rss / 1024)) MiB |"
echo
echo "names / verify: wall $(python3 -c "print('%.1f' % ($namesWall / max($verifyWall, 0.01)))"), CPU $(python3 -c "print('%.1f' % ($namesCpu / max($verifyCpu, 0.01)))")"
echo "names without the tree, per source:"
"$pakforge" names game.pak --out /dev/null | sed 's/^/    /'
