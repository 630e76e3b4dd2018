#!/usr/bin/env bash
# Demo: pakmill expands a pack, an edited numbered file is grouped back, and the pack is expanded again (natively and under wine64)
# Uses build/native/pack-demo/sample.pak from the pakforge step when it is there.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"

sample=build/native/pack-demo/sample.pak
pakforge=build/native/tools/pakforge/pakforge
work=build/native/pakmill-demo
rm -rf "$work"
mkdir -p "$work"

if [[ ! -f $sample && -x $pakforge ]]; then
  sample=$work/sample.pak
  echo "\$ pakforge build samples/tree $sample --compress"
  "$pakforge" build samples/tree "$sample" --compress
fi
if [[ ! -f $sample ]]; then
  # A small pack made by the pack writer, committed as a fuzz seed.
  sample=fuzz/corpus/expand/compressed.pak
  echo "(no sample pack from pakforge yet: using $sample)"
fi

# run_cycle <label> <directory> <command...>: expand, edit, group, expand again,
# with the pack and data directories given relative to <directory>.
run_cycle() {
  local label=$1 dir=$2
  shift 2
  local -a pakmill=("$@")
  mkdir -p "$dir"
  cp "$sample" "$dir/demo.pak"
  local before
  before=$(stat -c %s "$dir/demo.pak")
  echo
  echo "--- $label: expand ($(basename "$sample"), $before bytes)"
  echo "\$ pakmill /E demo.pak data"
  local status=0
  (cd "$dir" && "${pakmill[@]}" /E demo.pak data </dev/null) || status=$?
  echo "exit status $status; data files: $(cd "$dir/data" && ls | tr '\n' ' ')"

  local edited
  edited=$(cd "$dir/data" && ls | head -n 1)
  printf 'edited by the %s demo\n' "$label" >>"$dir/data/$edited"
  echo
  echo "--- $label: appended a line to $edited ($(stat -c %s "$dir/data/$edited") bytes now), then group"
  echo "\$ pakmill /P demo.pak data"
  status=0
  (cd "$dir" && "${pakmill[@]}" /P demo.pak data </dev/null) || status=$?
  echo "exit status $status; the pack grew from $before to $(stat -c %s "$dir/demo.pak") bytes"

  echo
  echo "--- $label: expand the grouped pack again"
  echo "\$ pakmill /E demo.pak again"
  (cd "$dir" && "${pakmill[@]}" /E demo.pak again </dev/null)
  if cmp -s "$dir/data/$edited" "$dir/again/$edited" && diff -rq "$dir/data" "$dir/again" >/dev/null; then
    echo "every numbered file came back as grouped, $edited with the demo's line:"
    tail -n 1 "$dir/again/$edited"
  else
    echo "MISMATCH between $dir/data and $dir/again"
    exit 1
  fi
}

native=build/native/pakmill/pakmill
run_cycle native "$work/native" "$here/$native"

exe=build/win64/pakmill/pakmill.exe
if [[ -f $exe && -x /usr/lib/wine/wine64 ]]; then
  (
    source scripts/wine-session.sh
    run_cycle "pakmill.exe under wine64" "$work/wine" /usr/lib/wine/wine64 "$here/$exe"
  )
else
  echo
  echo "(no $exe or wine64: build the win64 preset to see pakmill.exe run)"
fi
