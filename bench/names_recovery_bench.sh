#!/usr/bin/env bash
# How many names `pakforge names` gives back, how fast, and at what peak
# memory, on a pack like the game's: NAMES_BENCH_MIB MiB (200) in 260 files,
# most with accented names in five languages, in folders that are accented
# too. Three runs:
#   no names file         the pack's own data: a script that names
#                         "maps/level%02d.map" and "sounds/track07.ogg"
#   with a program        a made-up game.exe: binary bytes with the accented
#                         names as UTF-16LE strings, as programs hold them
#   with the source tree  the tree the pack was built from
# Each is timed by hyperfine (NAMES_BENCH_RUNS rounds, 3); its CPU time
# (user + system, which a busy machine does not stretch as it does the wall
# time) and peak RSS are taken by /usr/bin/time. Everything lives in a temporary folder under
# TMPDIR and is removed.
#   NAMES_BENCH_MIB=20 bench/names_recovery_bench.sh   # a quick run
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mib=${NAMES_BENCH_MIB:-200}
runs=${NAMES_BENCH_RUNS:-3}
cmake --build --preset native --target pakforge >/dev/null
pakforge=$here/build/native/tools/pakforge/pakforge
work=$(mktemp -d "${TMPDIR:-/tmp}/names-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The tree and the program. File contents are random bytes (names in them
# would be found by chance); the sizes add up to the pack's size.
python3 - "$mib" <<'PY'
import os, random, sys
random.seed(7)
total = int(sys.argv[1]) << 20
folders = {
    "fr": ("données", ["été", "château", "forêt", "élève", "crème"]),
    "es": ("música", ["niño", "señal", "mañana", "corazón", "jalapeño"]),
    "de": ("straße", ["übung", "größe", "mädchen", "brücke", "schlüssel"]),
    "pt": ("ação", ["coração", "cidade", "pão", "irmã", "lição"]),
    "it": ("città", ["perché", "più", "caffè", "università", "virtù"]),
}
paths = []
for lang, (folder, words) in folders.items():
    for i in range(38):
        paths.append(f"{folder}/{words[i % 5]}_{lang}_{i:02d}.dat")
paths += [f"maps/level{i:02d}.map" for i in range(40)]
paths += [f"sounds/track{i:02d}.ogg" for i in range(29)]
script = b"load maps/level%02d.map\nplay sounds/track07.ogg\n"
size = total // (len(paths) + 1)
for path in paths:
    os.makedirs(os.path.join("tree", os.path.dirname(path)), exist_ok=True)
    with open(os.path.join("tree", path), "wb") as f:
        f.write(os.urandom(size))
os.makedirs("tree/scripts", exist_ok=True)
with open("tree/scripts/main.txt", "wb") as f:
    f.write(script)
# A program: binary bytes with every accented name among them as UTF-16LE.
with open("game.exe", "wb") as f:
    f.write(b"MZ\x90\x00" + os.urandom(1 << 20))
    for path in paths[:190]:
        f.write(b"\x00\x00" + path.replace("/", "\\").encode("utf-16-le") + b"\x00\x00" + os.urandom(random.randint(8, 64)))
    f.write(os.urandom(1 << 20))
print(f"tree: {len(paths) + 1} files of {size} bytes, game.exe {os.path.getsize('game.exe')} bytes")
PY
"$pakforge" build tree game.pak
packBytes=$(stat -c %s game.pak)

echo "| source given to \`names\` | names recovered | time | CPU time | peak RSS |"
echo "|---|---|---|---|---|"
for run in "no names file:" "the program (game.exe):game.exe" "the source tree:tree"; do
  label=${run%%:*}
  source=${run#*:}
  counted=$(/usr/bin/time -f '%U %S %M' -o usage.txt "$pakforge" names game.pak ${source:+--names $source} --out names.txt)
  read -r user system rss <usage.txt
  hyperfine --style none --runs "$runs" --export-json time.json "$pakforge names game.pak ${source:+--names $source} --out names.txt" >/dev/null
  mean=$(python3 -c 'import json; r = json.load(open("time.json"))["results"][0]; print("%.2f s ± %.2f s" % (r["mean"], r["stddev"] or 0))')
  echo "| $label | ${counted##*recovered } | $mean | $(python3 -c "print('%.1f s' % ($user + $system))") | $((rss / 1024)) MiB |"
done
echo "(pack: $packBytes bytes)"
