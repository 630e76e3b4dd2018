#!/usr/bin/env bash
# Static analysis of every native translation unit: clang-tidy with the checks
# in .clang-tidy, then cppcheck with the suppressions in .cppcheck-suppressions.
# Both must be clean. Uses the native build's compile_commands.json.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${ANALYZE_JOBS:-2}
cmake --preset native >/dev/null

status=0
# --cppcheck-only: the quick half, for the test command (clang-tidy over the
# whole tree takes about a quarter of an hour on two cores).
if [[ ${1:-} == --cppcheck-only ]]; then
  echo "analyze: clang-tidy skipped"
else
  echo "analyze: clang-tidy"
  # Our own folders only: the build also compiles GoogleTest from its sources.
  # Benchmarks are left to cppcheck: the analyzer takes Google Benchmark's
  # `for (auto _ : state)` loop for a dead store.
  folders='/(packformat|pakmill|filelayer|renderer|launcher|tools|hostile)/'
  if ! run-clang-tidy-14 -p build/native -j "$jobs" -quiet "$here$folders" >build/native/clang-tidy.log 2>&1; then
    grep -E '(warning|error):' build/native/clang-tidy.log | sort -u | head -n 60
    echo "analyze: clang-tidy found problems (build/native/clang-tidy.log)"
    status=1
  fi
fi

echo "analyze: cppcheck"
mkdir -p build/native/cppcheck
filters=()
for folder in packformat pakmill filelayer renderer launcher tools hostile bench; do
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
((status == 0)) && echo "analyze: clean"
exit $status
