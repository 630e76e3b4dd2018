#!/usr/bin/env bash
# Static analysis of our own sources: clang-tidy with the checks in .clang-tidy
# over every native translation unit and every Windows-only one, then cppcheck
# with the suppressions in .cppcheck-suppressions over the native build. All
# must be clean. Uses the native and win64 builds' compile_commands.json.
#   scripts/analyze.sh [clang-tidy] [clang-tidy-windows] [cppcheck]
# runs the parts named (all three without arguments); --cppcheck-only is the
# quick one alone. DUSKRUN_CONFIGURED=1 skips configuring the native and win64
# builds (the test command has done it and may be building them).
#
# Results are reused while nothing that decides them has changed, from caches
# in the user's cache directory (DUSKRUN_ANALYSIS_CACHE, default
# ~/.cache/duskrun/analysis): clang-tidy's per unit by scripts/tidy_cached.py
# (the hash of the preprocessed unit, its flags, the tool's version and
# configuration), cppcheck's in its own build folder, whose per-file checksums
# cover the file, its headers, the tool's version and its settings. A unit
# analysed from nothing takes minutes of CPU (GoogleTest's headers); the
# first run on a machine takes about a quarter of an hour on two cores.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${ANALYZE_JOBS:-2}
parts=" ${*:-clang-tidy clang-tidy-windows cppcheck} "
parts=${parts/ --cppcheck-only / cppcheck }
wants() { [[ $parts == *" $1 "* ]]; }
configure() { [[ -n ${DUSKRUN_CONFIGURED:-} ]] || cmake --preset "$1" >/dev/null; }
configure native
cache=${DUSKRUN_ANALYSIS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/duskrun/analysis}
export DUSKRUN_TIDY_CACHE=$cache/clang-tidy

status=0
# Our own folders only: the build also compiles GoogleTest from its sources.
# Benchmarks are left to cppcheck: the analyzer takes Google Benchmark's
# `for (auto _ : state)` loop for a dead store.
folders='/(base|packformat|packtools|pakmill|filelayer|renderer|launcher|tools|hostile|samples)/'
if wants clang-tidy; then
  echo "analyze: clang-tidy"
  if ! scripts/tidy_cached.py -p build/native -j "$jobs" --root "$here" --include "^$here$folders" \
    >build/native/clang-tidy.log 2>&1; then
    grep '^clang-tidy:' build/native/clang-tidy.log
    grep -E '(warning|error):' build/native/clang-tidy.log | sort -u | head -n 60
    echo "analyze: clang-tidy found problems (build/native/clang-tidy.log)"
    status=1
  else
    grep '^clang-tidy:' build/native/clang-tidy.log
  fi
fi
if wants clang-tidy-windows; then
  # The Windows-only sources (Win32 seams, dialogs, the d3d8 device, the sample
  # game's window) are checked as the mingw build compiles them: clang aimed at
  # the mingw target, with the mingw g++ C++ headers.
  echo "analyze: clang-tidy, Windows sources"
  configure win64
  tidy_args=(-p build/win64 --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
  while read -r include; do
    [[ $include == */include/c++* ]] && tidy_args+=("--extra-arg=-isystem$include")
  done < <(x86_64-w64-mingw32-g++-posix -E -x c++ - -v </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search/s/^ //p')
  sources() { sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1/compile_commands.json" | sort -u; }
  comm -23 <(sources build/win64) <(sources build/native) | grep -E "$here$folders|$here/bench/launcher/" |
    grep '\.cpp$' >build/win64/clang-tidy.files
  if ! scripts/tidy_cached.py "${tidy_args[@]}" -j "$jobs" --root "$here" --files-from build/win64/clang-tidy.files \
    >build/win64/clang-tidy.log 2>&1; then
    grep '^clang-tidy:' build/win64/clang-tidy.log
    grep -E '(warning|error):' build/win64/clang-tidy.log | sort -u | head -n 60
    echo "analyze: clang-tidy found problems in the Windows sources (build/win64/clang-tidy.log)"
    status=1
  else
    grep '^clang-tidy:' build/win64/clang-tidy.log
  fi
fi

if wants cppcheck; then
  echo "analyze: cppcheck"
  # One build folder per clone path: cppcheck names its records by source path.
  cppcheck_dir=$cache/cppcheck/$(printf '%s' "$here" | sha256sum | cut -c1-16)
  mkdir -p "$cppcheck_dir"
  filters=()
  for folder in base packformat packtools pakmill filelayer renderer launcher tools hostile samples bench; do
    [[ -d $folder ]] && filters+=("--file-filter=$folder/*")
  done
  if ! cppcheck --project=build/native/compile_commands.json --cppcheck-build-dir="$cppcheck_dir" \
    "${filters[@]}" -j "$jobs" --quiet --enable=warning,performance,portability --std=c++20 --library=googletest \
    --inline-suppr --suppressions-list=.cppcheck-suppressions --error-exitcode=1 \
    --template='{file}:{line}: {severity} ({id}): {message}' 2>build/native/cppcheck.log; then
    cat build/native/cppcheck.log
    echo "analyze: cppcheck found problems (build/native/cppcheck.log)"
    status=1
  fi
fi
((status == 0)) && echo "analyze: clean"
exit $status
