#!/usr/bin/env bash
# pakmill against a peer doing the same file work, side by side with hyperfine:
#   expand (/E) of a stored pack   vs  cp -r of the same files, and a Python
#                                      loop writing each file from a mapping
#   group (/P) of the same files   vs  a Python loop reading each file whole
#                                      and appending it to the pack
# The peers do the same file work without checksums or directory.
# Usage: bench/pakmill_bench.sh [file-count] [file-size-bytes]
# Needs the native build (cmake --build --preset native).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
pakmill=$here/build/native/pakmill/pakmill
count=${1:-2000}
size=${2:-32768}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A flat stored pack (root + count files) and the same files, numbered as
# expand names them. Written here from the format itself, independently of the
# code under test.
python3 - "$count" "$size" <<'PY'
import os, random, struct, sys, zlib
count, size = int(sys.argv[1]), int(sys.argv[2])
random.seed(7)
os.makedirs("files")
blobs = [random.randbytes(size) for _ in range(count)]
def summ(b):
    n = len(b) // 4
    return (sum(struct.unpack("<%dI" % n, b[:4 * n])) + sum(b[4 * n:])) & 0xFFFFFFFF
entries = [struct.pack("<IIIIII", 0, 4, 0, 0, count, 1)]
offset = 16 + 24 * (count + 1)
for i, blob in enumerate(blobs, start=1):
    entries.append(struct.pack("<IIIIII", zlib.crc32(b"f%d" % i), 0, summ(blob), len(blob), offset, len(blob)))
    offset += len(blob)
    with open("files/%08x.dat" % i, "wb") as f:
        f.write(blob)
directory = b"".join(entries)
with open("pack.orig", "wb") as f:
    f.write(struct.pack("<IIII", 0, 1, count + 1, zlib.crc32(directory)) + directory + b"".join(blobs))
PY
echo "pakmill bench: $count files of $size bytes ($(du -sh files | cut -f1) of data)"

cat >expand_peer.py <<'PY'
import mmap, os, struct
os.makedirs("out")
with open("pack.orig", "rb") as f:
    pack = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
count = struct.unpack_from("<I", pack, 8)[0]
for i in range(1, count):
    _, kind, _, size, offset, _ = struct.unpack_from("<IIIIII", pack, 16 + 24 * i)
    with open("out/%08x.dat" % i, "wb") as out:
        out.write(pack[offset:offset + size])
PY
cat >group_peer.py <<'PY'
import os
with open("pack", "r+b") as pack:
    for name in sorted(os.listdir("files")):
        with open("files/" + name, "rb") as f:
            data = f.read()
        pack.seek(0, 2)
        pack.write(data)
PY

# Each command's mean against pakmill's, from hyperfine's JSON.
ratios() {
  python3 - "$1" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
base = r[0]
for peer in r[1:]:
    print("  %-12s %.3f s   %-24s %.3f s   pakmill/peer %.2f" % (base["command"], base["mean"], peer["command"],
                                                             peer["mean"], base["mean"] / peer["mean"]))
PY
}

hyperfine -N --warmup 1 --runs 10 --prepare 'rm -rf out' --export-json expand.json \
  -n "pakmill /E" "$pakmill /E pack.orig out" \
  -n "cp -r" "cp -r files out" \
  -n "python mmap + write" "python3 expand_peer.py" >/dev/null
ratios expand.json

hyperfine -N --warmup 1 --runs 10 --prepare 'cp pack.orig pack' --export-json group.json \
  -n "pakmill /P" "$pakmill /P pack files" \
  -n "python read + append" "python3 group_peer.py" >/dev/null
ratios group.json
