#!/usr/bin/env bash
# Shows that the compiler cache and the clang-tidy result cache reuse exactly
# what is unchanged and nothing stale, on a three-unit project laid out like
# ours (the project's own cmake/CompilerCache.cmake and .clang-tidy):
#   a.cpp, b.cpp include a.h; c.cpp includes c.h; a test executable of two
#   files compiled as one unit (cmake/Testing.cmake, as the asan and win32
#   presets compile theirs), whose assertions name their files (__FILE__).
# 1. Built and analysed once, then copied to another path and built there in a
#    new build folder (a new clone): all four objects and the three results
#    come from the caches, the results found by their files' hashes (no unit is
#    preprocessed again), and no object names the first clone's path.
# 2. a.h changes: in a new build folder exactly a.cpp and b.cpp are compiled and
#    analysed again, c.cpp comes from the caches.
# 3. A finding is planted in c.h, the header of the cached c.cpp: the analysis
#    fails, and fails again when its result is replayed from the cache.
# 4. c.h goes back to its first text: the clean result is found again.
# Exits 77 (skipped) when ccache or clang-tidy is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in ccache clang-tidy-14 clang++-14; do
  command -v "$tool" >/dev/null || { echo "analysis cache check: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$work/project
export CCACHE_DIR=$work/ccache DUSKRUN_TIDY_CACHE=$work/tidy-cache
mkdir -p "$project/packformat" "$project/cmake" "$project/tests"
cp "$here/.clang-tidy" "$project/"
cp "$here/cmake/CompilerCache.cmake" "$here/cmake/Testing.cmake" "$project/cmake/"
cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(cache_check CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(DUSKRUN_CCACHE_DIR "$CCACHE_DIR" CACHE PATH "")
include(cmake/CompilerCache.cmake)
add_library(units STATIC packformat/a.cpp packformat/b.cpp packformat/c.cpp)
target_include_directories(units PRIVATE \${PROJECT_SOURCE_DIR})
find_package(GTest REQUIRED)
set(DUSKRUN_UNITY_TESTS ON)
include(cmake/Testing.cmake)
duskrun_add_gtest(unity_test SOURCES tests/one_test.cpp tests/two_test.cpp LIBS units)
EOF
printf '#include <gtest/gtest.h>\nint UnitC();\nTEST(One, Holds) { EXPECT_EQ(9, UnitC()); }\n' >"$project/tests/one_test.cpp"
printf '#include <gtest/gtest.h>\nint UnitA();\nTEST(Two, Holds) { EXPECT_EQ(2, UnitA()); }\n' >"$project/tests/two_test.cpp"
printf '#pragma once\ninline int Twice(int value) { return 2 * value; }\n' >"$project/packformat/a.h"
printf '#pragma once\ninline int Thrice(int value) { return 3 * value; }\n' >"$project/packformat/c.h"
printf '#include "packformat/a.h"\nint UnitA() { return Twice(1); }\n' >"$project/packformat/a.cpp"
printf '#include "packformat/a.h"\nint UnitB() { return Twice(2); }\n' >"$project/packformat/b.cpp"
printf '#include "packformat/c.h"\nint UnitC() { return Thrice(3); }\n' >"$project/packformat/c.cpp"

failures=0
expect() { # expect WHAT WANTED GOT
  if [[ $2 == "$3" ]]; then echo "ok: $1: $3"; else echo "FAILED: $1: wanted $2, got $3"; failures=$((failures + 1)); fi
}

builds=0
# Builds in a new folder; ccache's "hits misses" of that build go to $work/hits.
build_fresh() {
  builds=$((builds + 1))
  local build=$project/build/$builds
  ccache --zero-stats >/dev/null
  cmake -S "$project" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" >/dev/null
  ccache --print-stats | awk -F'\t' '$1 ~ /^(direct|preprocessed)_cache_hit$/ { hits += $2 }
    $1 == "cache_miss" { misses = $2 } END { print hits + 0, misses + 0 }' >"$work/hits"
  last_build=$build
}

# Analyses the last build; prints "status from-cache found-by-hashes analysed"
# and keeps the log.
analyse() {
  local status=0
  "$here/scripts/tidy_cached.py" -p "$last_build" --root "$project" --include /packformat/ >"$work/tidy.log" 2>&1 ||
    status=$?
  sed -n 's/^clang-tidy: [0-9]* units, \([0-9]*\) from the cache (\([0-9]*\) found by .*), \([0-9]*\) analysed.*/\1 \2 \3/p' \
    "$work/tidy.log" | sed "s/^/$status /"
}

build_fresh
expect "first build: hits misses" "0 4" "$(<"$work/hits")"
expect "first analysis: status cached by-hashes analysed" "0 0 0 3" "$(analyse)"
# The same sources at another path, as a new clone of the repository; one with
# a space, which the compile commands quote.
cp -r "$project" "$work/new clone"
rm -rf "$work/new clone/build"
project="$work/new clone"
build_fresh
expect "new clone: hits misses" "4 0" "$(<"$work/hits")"
expect "new clone: objects naming the first clone's path" "0" \
  "$(grep -rl --include='*.o' "$work/project" "$last_build" | wc -l)"
expect "new clone analysis: status cached by-hashes analysed" "0 3 3 0" "$(analyse)"

printf 'inline int Half(int value) { return value / 2; }\n' >>"$project/packformat/a.h"
build_fresh
expect "a.h changed: hits misses" "2 2" "$(<"$work/hits")"
expect "a.h changed analysis: status cached by-hashes analysed" "0 1 1 2" "$(analyse)"
expect "a.h changed: units with findings" "0" "$(grep -c 'findings in' "$work/tidy.log" || true)"

# A function defined in a header (misc-definitions-in-headers, an error here).
cp "$project/packformat/c.h" "$work/c.h.clean"
printf 'int Planted(int value) { return value + 1; }\n' >>"$project/packformat/c.h"
build_fresh
expect "finding planted in c.h: status cached by-hashes analysed" "1 2 2 1" "$(analyse)"
expect "the finding names c.h" "1" "$(grep -c 'packformat/c.h:.*misc-definitions-in-headers' "$work/tidy.log")"
expect "finding replayed from the cache: status cached by-hashes analysed" "1 3 3 0" "$(analyse)"
expect "the replayed finding names c.h" "1" "$(grep -c 'packformat/c.h:.*misc-definitions-in-headers' "$work/tidy.log")"

cp "$work/c.h.clean" "$project/packformat/c.h"
expect "c.h back to its first text: status cached by-hashes analysed" "0 3 3 0" "$(analyse)"

((failures == 0)) || { cat "$work/tidy.log"; exit 1; }
echo "analysis cache check: all reuse and invalidation cases hold"
