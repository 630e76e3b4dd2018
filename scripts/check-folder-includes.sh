#!/usr/bin/env bash
# Checks that the source folders stand on each other one way: no folder includes
# (through its #include "folder/file.h" lines) a folder that includes it back,
# directly or round a longer loop.
#   - between the top-level folders every source counts, tests too;
#   - between the parts of the renderer and of the launcher (the folder and its
#     subfolders) the product sources count: tests, fuzzers and testing/ may use
#     any part;
#   - fuzz targets drive libraries from outside wherever they sit: they count
#     for no folder.
# Also checks that the engine (the folders whose libraries hosts link) never
# stands on the tools' code in packtools/: only its tests and test helpers may
# build packs with it.
# Names the loop and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# "<including file> <included folder>" for every include of a project path:
# "folder/file.h", or <duskrun/folder/file.h> as the public headers write it.
includes=$(find . \( -path ./build -o -path ./.deps -o -path ./.git \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print | sed 's|^\./||' | sort |
  xargs grep -H -E '^#include ("[a-z_0-9]+/[^"]+"|<duskrun/[a-z_0-9]+/[^>]+>)' |
  sed -E -e 's|^([^:]*):#include <duskrun/(.*)>.*$|\1:#include "\2"|' -e 's|^([^:]*):#include "(.*)/[^/]+".*$|\1 \2|')

# Fails, naming the loop, when the "<from> <to>" edges (self-edges dropped) hold one.
check() {
  local what=$1 edges=$2 loop
  loop=$(awk '$1 != $2' <<<"$edges" | sort -u | tsort 2>&1 >/dev/null) || true
  if [[ -n $loop ]]; then
    echo "check-folder-includes: $what include each other:" $(sed -e "s/^tsort: //" -e "/input contains a loop/d" <<<"$loop")
    return 1
  fi
}

fuzz_target='(^|/)fuzz_[^/]*\.cpp$|_fuzz\.cpp$'
test_source='_test\.cpp$|/testing/'

status=0
check "top-level folders" "$(awk -v fuzz="$fuzz_target" '$1 !~ fuzz {
    split($1, a, "/"); split($2, b, "/"); print a[1], b[1] }' <<<"$includes")" || status=1
engine_on_tools=$(awk -v fuzz="$fuzz_target" -v test="$test_source" '$1 ~ /^(base|packformat|filelayer|renderer)\// &&
    $2 ~ /^packtools(\/|$)/ && $1 !~ fuzz && $1 !~ test { print $1 }' <<<"$includes" | sort -u)
if [[ -n $engine_on_tools ]]; then
  echo "check-folder-includes: the engine includes the tools' code in packtools/:" $engine_on_tools
  status=1
fi
for subsystem in renderer launcher; do
  check "$subsystem parts" "$(awk -v top="$subsystem" '$1 ~ "^" top "/" && $2 ~ "^" top "(/|$)" &&
      $1 !~ /(_test|_fuzz)\.cpp$/ && $1 !~ "^" top "/testing/" {
      sub(/\/[^\/]+$/, "", $1); print $1, $2 }' <<<"$includes")" || status=1
done
((status == 0)) && echo "check-folder-includes: one way"
exit $status
