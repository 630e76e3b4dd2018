#!/usr/bin/env bash
# Kills a pakforge command that rewrites a pack (SIGKILL at random moments of
# its run) and checks after every kill that the target is, byte for byte,
# either the old pack or the new one: never torn, never missing. Temporary
# files a kill leaves beside the target are counted and removed.
#   scripts/crash-pakforge.sh [command]     command: build (default), compact, replace
# Each command has a prepare_<command> function below that sets old.pak (the
# target before), new.pak (what one whole run leaves) and the run's arguments.
# CRASH_KILLS (40) kills; the pack: CRASH_BIG_FILES (12) files of CRASH_BIG_MIB
# (8) MiB plus 200 small ones. CRASH_PAKFORGE picks another pakforge binary
# (the CTest run passes its own).
#   CRASH_KILLS=5 CRASH_BIG_FILES=2 scripts/crash-pakforge.sh build   # a quick run
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
command=${1:-build}
kills=${CRASH_KILLS:-40}
big_files=${CRASH_BIG_FILES:-12}
big_mib=${CRASH_BIG_MIB:-8}
bin=$here/build/native
if [[ -z ${CRASH_PAKFORGE:-} ]]; then
  cmake --build --preset native --target pakforge >/dev/null
fi
pakforge=${CRASH_PAKFORGE:-$bin/tools/pakforge/pakforge}

work=$(mktemp -d "${TMPDIR:-/tmp}/crash-pakforge.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# make_tree <dir> <label>: big incompressible files and small text files.
make_tree() {
  local dir=$1 seed=$2 i
  mkdir -p "$dir/big" "$dir/small"
  for ((i = 0; i < big_files; ++i)); do
    head -c $((big_mib << 20)) /dev/urandom >"$dir/big/f$i.bin"
  done
  for ((i = 0; i < 200; ++i)); do echo "small file $i of $seed" >"$dir/small/s$i.txt"; done
}

prepare_build() {
  make_tree tree old
  "$pakforge" build tree old.pak --compress >/dev/null
  echo "changed" >tree/small/s7.txt
  "$pakforge" build tree new.pak --compress >/dev/null
  run_args=(build tree target.pak --compress --force)
}

# A pack with dead space: every big file grouped back once by hand (appended,
# its entry pointed at the copy), as pakmill /P leaves it.
prepare_compact() {
  make_tree tree old
  "$pakforge" build tree new.pak >/dev/null
  cp new.pak old.pak
  python3 - old.pak <<'PY'
import struct, sys, zlib
path = sys.argv[1]
pack = bytearray(open(path, 'rb').read())
count = struct.unpack_from('<I', pack, 8)[0]
for i in range(count):
    at = 16 + 24 * i
    kind, _, size, offset, stored = struct.unpack_from('<IIIII', pack, at + 4)
    if kind == 0 and size > 1 << 20:
        struct.pack_into('<I', pack, at + 16, len(pack))
        pack += pack[offset:offset + stored]
struct.pack_into('<I', pack, 12, zlib.crc32(bytes(pack[16:16 + 24 * count])))
open(path, 'wb').write(pack)
PY
  # Compact keeps the entries and writes a fresh directory CRC, so new.pak is
  # what it must give.
  run_args=(compact target.pak)
}

prepare_replace() {
  make_tree tree old
  "$pakforge" build tree old.pak --compress >/dev/null
  echo "replaced" >replacement.txt
  cp tree/small/s7.txt s7.orig
  cp replacement.txt tree/small/s7.txt
  "$pakforge" build tree new.pak --compress >/dev/null
  run_args=(replace target.pak small/s7.txt replacement.txt)
}

declare -F "prepare_$command" >/dev/null || { echo "crash-pakforge: unknown command '$command'" >&2; exit 2; }
"prepare_$command"
cmp -s old.pak new.pak && { echo "crash-pakforge: old and new packs are the same" >&2; exit 1; }

start=$(date +%s%N)
cp old.pak target.pak
"$pakforge" "${run_args[@]}" >/dev/null
run_ns=$(($(date +%s%N) - start))
cmp -s target.pak new.pak || { echo "crash-pakforge: a whole run does not give new.pak" >&2; exit 1; }
echo "crash-pakforge: $command on a $(stat -c %s old.pak)-byte pack, whole run $((run_ns / 1000000)) ms"

declare -A outcomes=([old]=0 [new]=0 [torn]=0 [missing]=0)
leftovers=0
failures=0
for ((round = 1; round <= kills; ++round)); do
  cp old.pak target.pak
  delay_ns=$((((RANDOM << 30) | (RANDOM << 15) | RANDOM) % run_ns))
  "$pakforge" "${run_args[@]}" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%09d' $((delay_ns / 1000000000)) $((delay_ns % 1000000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  { wait "$pid"; } 2>/dev/null || true
  if [[ ! -e target.pak ]]; then
    outcome=missing
  elif cmp -s target.pak old.pak; then
    outcome=old
  elif cmp -s target.pak new.pak; then
    outcome=new
  else
    outcome=torn
  fi
  outcomes[$outcome]=$((outcomes[$outcome] + 1))
  verdict=ok
  if [[ $outcome == torn || $outcome == missing ]]; then
    verdict=FAILED
    failures=$((failures + 1))
  fi
  temporary=(.target.pak.pakforge-*)
  [[ -e ${temporary[0]} ]] && leftovers=$((leftovers + 1)) && rm -f "${temporary[@]}"
  printf 'round %3d: kill at %5d ms: target %-7s %s\n' "$round" $((delay_ns / 1000000)) "$outcome" "$verdict"
done

echo
echo "crash-pakforge: $command, $kills kills: old ${outcomes[old]}, new ${outcomes[new]}," \
  "torn ${outcomes[torn]}, missing ${outcomes[missing]}; a temporary file left by $leftovers"
echo "  failed checks: $failures"
[[ $failures == 0 ]]
