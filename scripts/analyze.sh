#!/usr/bin/env bash
# Static analysis of our own sources: clang-tidy with the checks in .clang-tidy
# over every native translation unit and every Windows-only one, then cppcheck
# with the suppressions in .cppcheck-suppressions over the native build. All
# must be clean. Uses the native and win64 builds' compile_commands.json.
#   scripts/analyze.sh [clang-tidy] [clang-tidy-windows] [cppcheck]
# runs the parts named (all three without arguments); --cppcheck-only is the
# quick one alone (clang-tidy over the whole tree takes about a quarter of an
# hour on two cores). DUSKRUN_CONFIGURED=1 skips configuring the native and
# win64 builds (the test command has done it and may be building them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${ANALYZE_JOBS:-2}
parts=" ${*:-clang-tidy clang-tidy-windows cppcheck} "
parts=${parts/ --cppcheck-only / cppcheck }
wants() { [[ $parts == *" $1 "* ]]; }
configure() { [[ -n ${DUSKRUN_CONFIGURED:-} ]] || cmake --preset "$1" >/dev/null; }
configure native

status=0
# Our own folders only: the build also compiles GoogleTest from its sources.
# Benchmarks are left to cppcheck: the analyzer takes Google Benchmark's
# `for (auto _ : state)` loop for a dead store.
folders='/(base|packformat|pakmill|filelayer|renderer|launcher|tools|hostile|samples)/'
if wants clang-tidy; then
  echo "analyze: clang-tidy"
  if ! run-clang-tidy-14 -p build/native -j "$jobs" -quiet "$here$folders" >build/native/clang-tidy.log 2>&1; then
    grep -E '(warning|error):' build/native/clang-tidy.log | sort -u | head -n 60
    echo "analyze: clang-tidy found problems (build/native/clang-tidy.log)"
    status=1
  fi
fi
if wants clang-tidy-windows; then
  # The Windows-only sources (Win32 seams, dialogs, the d3d8 device, the sample
  # game's window) are checked as the mingw build compiles them: clang aimed at
  # the mingw target, with the mingw g++ C++ headers.
  echo "analyze: clang-tidy, Windows sources"
  configure win64
  tidy_args=(-p build/win64 -quiet --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
  while read -r include; do
    [[ $include == */include/c++* ]] && tidy_args+=("--extra-arg=-isystem$include")
  done < <(x86_64-w64-mingw32-g++-posix -E -x c++ - -v </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search/s/^ //p')
  sources() { sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1/compile_commands.json" | sort -u; }
  comm -23 <(sources build/win64) <(sources build/native) | grep -E "$here$folders|$here/bench/launcher/" |
    grep '\.cpp$' >build/win64/clang-tidy.files
  if ! xargs -P "$jobs" -n 1 clang-tidy-14 "${tidy_args[@]}" <build/win64/clang-tidy.files \
    >build/win64/clang-tidy.log 2>&1; then
    grep -E '(warning|error):' build/win64/clang-tidy.log | sort -u | head -n 60
    echo "analyze: clang-tidy found problems in the Windows sources (build/win64/clang-tidy.log)"
    status=1
  fi
fi

if wants cppcheck; then
  echo "analyze: cppcheck"
  mkdir -p build/native/cppcheck
  filters=()
  for folder in base packformat pakmill filelayer renderer launcher tools hostile samples bench; do
    [[ -d $folder ]] && filters+=("--file-filter=$folder/*")
  done
  if ! cppcheck --project=build/native/compile_commands.json --cppcheck-build-dir=build/native/cppcheck \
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
