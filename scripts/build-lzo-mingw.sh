#!/usr/bin/env bash
# Builds static LZO libraries for the two mingw-w64 targets from Debian's own
# lzo2 source package. The deb-src list is derived from the machine's apt
# sources at run time, so no package host is named in the repository.
# Output: .deps/lzo/{include,x86_64,i686}/ (git-ignored). Idempotent.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/.deps/lzo"
if [[ -f "$out/x86_64/liblzo2.a" && -f "$out/i686/liblzo2.a" && -f "$out/include/lzo/lzo1x.h" ]]; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/src"

# Turn every "Types: deb" stanza of the machine's deb822 sources into deb-src;
# one-line sources.list entries are converted the same way.
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f $f ]] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$work/sources.list.d/$(basename "$f")"
done
if [[ -f /etc/apt/sources.list ]]; then
  grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' >"$work/sources.list.d/main.list" || true
fi

apt_opts=(-o "Dir::Etc::SourceParts=$work/sources.list.d" -o "Dir::Etc::SourceList=/dev/null"
  -o "Dir::State::Lists=$work/lists" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update -qq
(cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only -qq lzo2 >/dev/null)
tarball=$(ls "$work"/src/lzo2_*.orig.tar.* | head -n 1)
tar -xf "$tarball" -C "$work/src"
srcdir=$(find "$work/src" -maxdepth 1 -type d -name 'lzo-*' | head -n 1)

mkdir -p "$out/include"
cp -r "$srcdir/include/lzo" "$out/include/"
for target in x86_64 i686; do
  obj="$work/obj-$target"
  mkdir -p "$obj" "$out/$target"
  for c in "$srcdir"/src/*.c; do
    "$target-w64-mingw32-gcc-posix" -O2 -I "$srcdir/include" -I "$srcdir" -c "$c" -o "$obj/$(basename "$c" .c).o" &
  done
  wait
  rm -f "$out/$target/liblzo2.a"
  "$target-w64-mingw32-ar" rcs "$out/$target/liblzo2.a" "$obj"/*.o
done
echo "build-lzo-mingw: built $(basename "$srcdir") for x86_64 and i686 in $out"
