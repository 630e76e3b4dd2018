#!/usr/bin/env bash
# Checks that every C++ snippet of docs/EMBEDDING.md stands word for word in
# the compiled sources it is taken from, so that the guide shows code that builds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sources=$(cat "$root"/examples/host/host.cpp "$root"/samples/game/*.cpp)
status=0
block=""
inside=0
while IFS= read -r line; do
  if ((inside)); then
    if [[ $line == '```' ]]; then
      inside=0
      if [[ $sources != *"$block"* ]]; then
        echo "not in the sources:"
        printf '%s' "$block"
        status=1
      fi
    else
      block+="$line"$'\n'
    fi
  elif [[ $line == '```cpp' ]]; then
    inside=1
    block=""
  fi
done <"$root/docs/EMBEDDING.md"
((status == 0)) && echo "snippets OK"
exit $status
