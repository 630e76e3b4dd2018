#!/usr/bin/env bash
# Builds the runtime that runs the 32-bit Windows programs on this x86-64
# machine, whose kernel refuses i386 code: Debian's i386 wine32 unpacked into a
# sysroot and run by qemu-i386 (user-mode emulation) through a binfmt_misc
# entry. Idempotent; every step is skipped when its result is there.
#
#   .deps/wine32/root/       i386 sysroot (wine32, Mesa, X and font libraries)
#   .deps/wine32/qemu-i386   static emulator from the backports suite
#
# The packages are fetched with a private apt configuration (its own lists,
# cache and an empty dpkg status) and unpacked with dpkg-deb -x, so the
# machine's dpkg state and its installed wine64 stay untouched. The archive
# URIs are those of the machine's own apt sources.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# The real path: the binfmt entry names the emulator by it, and .deps may be a
# link into the user's cache directory that other clones share.
out="$(realpath -m "$here/.deps")/wine32"
root="$out/root"
qemu="$out/qemu-i386"
binfmt=/proc/sys/fs/binfmt_misc

# The wine32 build must match the installed wine64: the 64-bit wineserver
# serves the 32-bit processes.
wine_version=$(dpkg-query -W -f='${Version}' libwine:amd64)
i386_packages=(
  "wine32=$wine_version" "libwine=$wine_version"
  libgl1-mesa-dri libgl1 libglx-mesa0 libx11-6 libxrender1 libxext6 libxrandr2 libxi6
  libxcursor1 libxinerama1 libxcomposite1 libfreetype6 libfontconfig1
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

codename=$(. /etc/os-release && echo "$VERSION_CODENAME")

# A private apt configuration for one architecture and a list of suites, made
# from the machine's sources: every stanza whose suites name this release (the
# main archive, not the security one) is kept with its URIs and keyring.
private_apt() {
  local name=$1 arch=$2 suites=$3 dir="$work/apt-$1"
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  : >"$dir/status"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    awk -v codename="$codename" -v suites="$suites" '
      function flush() {
        if (stanza != "" && keep) printf "%s", stanza "Suites: " suites "\nArchitectures: '"$arch"'\n\n"
        stanza = ""; keep = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == codename) keep = 1; next }
      /^Architectures:/ { next }
      { stanza = stanza $0 "\n" }
      END { flush() }' "$f" >"$dir/sources.list.d/$(basename "$f")"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    local uri
    for uri in $(awk -v codename="$codename" '$1 == "deb" && $3 == codename { print $2 }' /etc/apt/sources.list); do
      for s in $suites; do echo "deb [arch=$arch] $uri $s main"; done
    done >"$dir/sources.list.d/main.list"
  fi
  printf '%s\n' -o "Dir::Etc::SourceParts=$dir/sources.list.d" -o "Dir::Etc::SourceList=/dev/null" \
    -o "Dir::State::Lists=$dir/lists" -o "Dir::State::status=$dir/status" -o "Dir::Cache=$dir/cache" \
    -o "Dir::Cache::archives=$dir/cache/archives" -o "APT::Architecture=$arch" \
    -o "APT::Architectures::=$arch" -o "APT::Sandbox::User=root" >"$dir/options"
}

apt_private() {
  local name=$1
  shift
  local -a opts
  mapfile -t opts <"$work/apt-$name/options"
  apt-get "${opts[@]}" "$@"
}

# The marker holds the wine version the sysroot was made for.
if [[ $(cat "$root/.complete" 2>/dev/null) != "$wine_version" ]]; then
  echo "setup-wine32: fetching i386 wine32 $wine_version and its libraries"
  private_apt i386 i386 "$codename $codename-updates"
  apt_private i386 update -qq
  apt_private i386 install -y -qq --download-only --no-install-recommends "${i386_packages[@]}" >/dev/null
  rm -rf "$root"
  mkdir -p "$root"
  count=0
  for deb in "$work"/apt-i386/cache/archives/*.deb; do
    dpkg-deb -x "$deb" "$root"
    count=$((count + 1))
  done
  echo "setup-wine32: unpacked $count packages into $root"
  echo "$wine_version" >"$root/.complete"
fi

if [[ ! -x $qemu ]]; then
  # The release's own qemu 7.2 runs wine about a hundred times slower.
  echo "setup-wine32: fetching qemu-user from $codename-backports"
  private_apt qemu amd64 "$codename-backports"
  apt_private qemu update -qq
  (cd "$work" && apt_private qemu download -qq "qemu-user/$codename-backports" >/dev/null)
  mkdir -p "$work/qemu-user"
  dpkg-deb -x "$work"/qemu-user_*.deb "$work/qemu-user"
  install -m 0755 "$work/qemu-user/usr/bin/qemu-i386" "$qemu.tmp"
  mv "$qemu.tmp" "$qemu"
fi

# user32 needs zlib1.dll among wine's own i386 DLLs; the libwine package's
# install script, which does not run here, normally copies mingw's build and
# marks it as a builtin DLL (the marker sits right after the 64-byte DOS header).
zlib_dll="$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
if [[ ! -f $zlib_dll ]]; then
  if [[ ! -f /usr/i686-w64-mingw32/lib/zlib1.dll ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libz-mingw-w64 >/dev/null
  fi
  src=/usr/i686-w64-mingw32/lib/zlib1.dll
  {
    head -c 64 "$src"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$src"
  } >"$zlib_dll.tmp"
  mv "$zlib_dll.tmp" "$zlib_dll"
fi

# The i386 loader reads its library cache from the sysroot; without one of its
# own it would mix in the host's libraries.
if [[ ! -f $root/etc/ld.so.cache ]]; then
  mkdir -p "$root/etc"
  printf '%s\n' /lib/i386-linux-gnu /usr/lib/i386-linux-gnu >"$root/etc/ld.so.conf"
  ldconfig -r "$root"
fi

# Wine starts every child process through its i386 loader, so the kernel must
# hand i386 ELF files to qemu. Flag F opens the emulator now, which keeps it
# usable in other mount namespaces; the entry is replaced when it names
# another emulator.
[[ -f $binfmt/register ]] || mount -t binfmt_misc binfmt_misc "$binfmt"
entry="$binfmt/duskrun-i386"
if [[ -f $entry ]] && ! grep -qx "interpreter $qemu" "$entry"; then
  echo -1 >"$entry"
fi
if [[ ! -f $entry ]]; then
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":duskrun-i386:M::$magic:$mask:$qemu:F" >"$binfmt/register"
fi
