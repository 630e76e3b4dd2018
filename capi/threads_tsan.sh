#!/usr/bin/env bash
# Builds the C library and the threaded host with ThreadSanitizer, every
# source instrumented, in a build tree of their own, and runs the host: any
# data race ends it with a report and a failure.
#   threads_tsan.sh <source folder> <build folder> <sample.pak>
set -euo pipefail
source=$1 build=$2 pack=$3
flags="-fsanitize=thread -fno-omit-frame-pointer -g"
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target capi_threads_test -j2 >"$build.build.log" 2>&1 || { tail -40 "$build.build.log"; exit 1; }
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" "$build/capi/capi_threads_test" "$pack" 300
