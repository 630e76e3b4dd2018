#!/usr/bin/env bash
# Installs every system package the project needs (idempotent) and builds the
# static LZO libraries for the two Windows targets from Debian's lzo2 source.
#   scripts/setup.sh           everything: native and Windows builds, wine tests, benchmarks, analysis, fuzzing
#   scripts/setup.sh --native  only what the native build (tools, libraries) and its tests need
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
native_only=false
case ${1:-} in
  --native) native_only=true ;;
  "") ;;
  *)
    echo "usage: scripts/setup.sh [--native]" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake ninja-build ccache clang-14 libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev liblzo2-dev lzop hyperfine
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  wine64 xvfb xdotool imagemagick dpkg-dev
  libstb-dev  # stb_image: the sample game decodes its art
  libimgui-dev  # the 2D batch benchmark records the same quads with ImDrawList
  unzip  # the package test unpacks the game ZIP
  libgl1-mesa-dri  # softpipe: the GL driver whose front buffer GetFrontBuffer can read
  strace
  locales  # the wine tests' languages, each with its real ANSI code page
  clang-tidy-14 cppcheck valgrind
  pkg-config python3  # the SDK guide builds with pkg-config; the C library is tried from Python
  python3-venv  # the Python package is pip-installed from the SDK into a new environment
  llvm-14  # llvm-dlltool: the SDK check makes an MSVC-format import library from duskrun.def
)

# The native preset: compilers, GoogleTest, LZO and stb_image (the sample game's
# portable logic). The benchmarks are built when Google Benchmark is there.
native_packages=(build-essential cmake ninja-build ccache libgtest-dev libgmock-dev liblzo2-dev libstb-dev)
if $native_only; then
  packages=("${native_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! $native_only; then
  # wine takes the system language and its ANSI code page from the Unix locale:
  # the wine tests run under these (a folder "Ação" must reach a program as
  # code page 1252 spells it, "Игры" as 1251, "表" as 932).
  wanted_locales=(pt_BR de_DE fr_FR it_IT es_ES ru_RU ja_JP en_US)
  missing_locales=()
  have_locales=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
  for l in "${wanted_locales[@]}"; do
    grep -qx "$(tr '[:upper:]' '[:lower:]' <<<"$l").utf8" <<<"$have_locales" || missing_locales+=("$l")
  done
  if ((${#missing_locales[@]})); then
    echo "setup: generating the locales ${missing_locales[*]}"
    for l in "${missing_locales[@]}"; do
      grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "$l.UTF-8 UTF-8" >>/etc/locale.gen
    done
    locale-gen >/dev/null
  fi

  # What the Windows builds and tests need besides packages (LZO for mingw, the
  # i386 wine runtime) is built once per machine into the user's cache
  # directory; a clone's .deps links there unless it holds a folder of its own.
  # One set-up at a time writes into it.
  deps=${DUSKRUN_DEPS_DIR:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/duskrun/deps}
  mkdir -p "$deps"
  [[ -e $here/.deps || -L $here/.deps ]] || ln -s "$deps" "$here/.deps"
  exec 9>"$deps/.setup.lock"
  flock 9
  "$here/scripts/build-lzo-mingw.sh"
  "$here/scripts/setup-wine32.sh"
  exec 9>&-
fi
