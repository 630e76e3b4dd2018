#!/usr/bin/env bash
# Builds docs/EMBEDDING.md's code as a reader would: installs the SDK of a
# build into a temporary prefix, writes every ```lang file=NAME block of the
# guide into a new folder (blocks of one name joined in order), builds it with
# CMake's find_package and (natively) with the guide's pkg-config commands,
# and runs the programs on a small pack. A cross build (win64) builds with its
# toolchain and runs the programs under wine. A C, C++, CMake or Python block
# without a file name fails the check: the guide shows only code that is built.
# Natively the Python blocks run with the SDK's package used in place.
# The host's include path also holds folders base/ and renderer/ of its own
# whose headers fail to compile: the engine's headers must not reach them.
#   scripts/check-embedding-guide.sh <build-dir>
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")

cmake --install "$build" --prefix "$work/sdk" --component sdk >/dev/null
mkdir -p "$work/guide" "$work/clash/base" "$work/clash/renderer" "$work/run"
for header in base/owned_list.h renderer/renderer.h renderer/renderer_types.h; do
  echo '#error "the host'"'"'s own header was included"' >"$work/clash/$header"
done
cp "$root/capi/testdata/sample.pak" "$work/run/sample.pak"

python3 - "$root/docs/EMBEDDING.md" "$work/guide" <<'PY'
import re, sys, pathlib
text = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")
files, untagged = {}, []
for match in re.finditer(r"^```(\w*)([^\n]*)\n(.*?)^```$", text, re.S | re.M):
    lang, info, body = match.groups()
    name = re.search(r"file=(\S+)", info)
    if name:
        files.setdefault(name.group(1), []).append(body)
    elif lang in ("c", "cpp", "cmake", "python"):
        untagged.append(body.splitlines()[0] if body else lang)
for name, bodies in files.items():
    pathlib.Path(sys.argv[2], name).write_text("".join(bodies), encoding="utf-8")
print("guide files:", " ".join(sorted(files)))
if untagged:
    sys.exit("blocks without file=: " + "; ".join(untagged))
PY

cmake_args=(-S "$work/guide" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/sdk"
  -DCMAKE_CXX_FLAGS="-I$work/clash" -DCMAKE_C_FLAGS="-I$work/clash")
if [[ -n $toolchain ]]; then
  cmake_args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
else
  cmake_args+=(-DCMAKE_CXX_COMPILER="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")")
fi
cmake "${cmake_args[@]}" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/cmake-build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
builds=("$work/cmake-build")

if [[ -z $toolchain ]]; then
  mkdir -p "$work/pkg-config-build"
  cp "$work/guide"/* "$work/pkg-config-build/"
  (cd "$work/pkg-config-build" && CPATH="$work/clash" SDK="$work/sdk" bash -e build-with-pkg-config.sh) ||
    { echo "the pkg-config build failed"; exit 1; }
  builds+=("$work/pkg-config-build")
fi

run() {
  if [[ -n $toolchain ]]; then
    (cd "$work/run" && "$root/scripts/wine-run.sh" "$1.exe" "${@:2}") | tr -d '\r'
  else
    (cd "$work/run" && "$@") | tr -d '\r'
  fi
}
expect() {
  local output=$1 line=$2
  grep -qxF -- "$line" <<<"$output" || { printf '%s\n' "$output"; echo "missing line: $line"; exit 1; }
}

for dir in "${builds[@]}"; do
  echo "== ${dir##*/}"
  output=$(run "$dir/read_pack" sample.pak)
  printf '%s\n' "$output"
  expect "$output" "data/text: hello.txt (CRC 1260CEBB), 28 bytes"
  expect "$output" "data/text: long.txt (CRC 25EFCDBC), 6240 bytes, compressed"
  expect "$output" "data/text/long.txt: 6240 bytes, 681 stored, from a pack"
  expect "$output" "data/text/hello.txt: 28 bytes: Hello from inside the pack"
  expect "$output" "data/text/long.txt: 6240 bytes: Line 001 of a text that the pack stores compressed."
  expect "$output" "data/text/texte_été.txt: 8 bytes: accents"
  expect "$output" "data/text: not opened, error 2006 (the name is a folder, not a file)"
  expect "$output" "unmounted 'data'"

  output=$(run "$dir/read_pack_c" sample.pak)
  printf '%s\n' "$output"
  expect "$output" "data/text: hello.txt, 28 bytes"
  expect "$output" "data/text/hello.txt: 28 bytes: Hello from inside the pack"
  expect "$output" "data/missing.txt: error 2002 (not found in the mounted packs or on disk)"

  output=$(DUSKRUN_MACHINE_PROFILE="$work/sdk/share/duskrun/sample-machine.profile" run "$dir/list_devices")
  printf '%s\n' "$output"
  if [[ -z $toolchain ]]; then
    grep -q '^renderer: [1-9][0-9]* device descriptions$' <<<"$output" || { echo "no device from the profile"; exit 1; }
  else
    grep -q '^renderer: [0-9]* device descriptions$' <<<"$output" || { echo "list_devices did not run"; exit 1; }
  fi
done

# The guide's Python, natively: the SDK's package used in place finds the SDK's
# library by itself and walks the SDK's sample pack.
if [[ -z $toolchain ]]; then
  echo "== python"
  output=$(cd "$work/guide" && env -u DUSKRUN_LIBRARY PYTHONPATH="$work/sdk/share/duskrun/python" \
    python3 walk_pack.py "$work/sdk/share/duskrun/sample.pak" "$work/sdk/share/duskrun/sample-names.txt")
  printf '%s\n' "$output"
  expect "$output" "3 names, 7 entries"
  expect "$output" "8480D21D: 4 bytes: b'\\x01\\x02\\x03\\x04'"
  expect "$output" "text/hello.txt: 28 bytes: b'Hello from insid'"
  expect "$output" "text/long.txt: 6240 bytes: b'Line 001 of a te'"
  expect "$output" "text/texte_été.txt: 8 bytes: b'accents\\n'"
  expect "$output" "data/missing.txt: error 2002 (not found in the mounted packs or on disk)"
fi

# The SDK's three version records agree.
version=$(sed -n 's/^#define DUSKRUN_VERSION_STRING "\(.*\)"$/\1/p' "$work/sdk/include/duskrun/version.h")
pc_version=$(PKG_CONFIG_PATH="$work/sdk/lib/pkgconfig" pkg-config --modversion duskrun-filelayer)
cmake_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$work/sdk/lib/cmake/DuskrunEngine/DuskrunEngineConfigVersion.cmake")
[[ -n $version && $version == "$pc_version" && $version == "$cmake_version" ]] ||
  { echo "versions differ: header '$version', pkg-config '$pc_version', CMake '$cmake_version'"; exit 1; }
# Test helpers and the other platform's headers stay out of the SDK.
leaked=$(cd "$work/sdk/include/duskrun" && find . -name 'test_*.h' -o -name '*test_support*' -o -path '*/testing/*' \
  -o -path "./renderer/$([[ -n $toolchain ]] && echo native || echo windows)/*" | sort)
[[ -z $leaked ]] || { echo "installed but not for hosts: $leaked"; exit 1; }
echo "guide OK: version $version, every block built and run"
