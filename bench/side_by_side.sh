# Sourced by the bench scripts: times a tool's command against a plain peer,
# side by side, and keeps one result line per pair in the array `results`.
# Needs `here` (the source tree), `runs` (rounds per pair) and `only` (a word
# picking pairs, or empty).

results=()

# bench_workspace <name> [build target...]: builds pakmill, pakforge, the tree
# maker and the extra targets of the native preset, sets bin, pakmill and
# pakforge, and moves into a new temporary folder (work) removed on exit.
bench_workspace() {
  local name=$1
  shift
  cmake --build --preset native --target pakmill pakforge make_bench_tree "$@" >/dev/null
  bin=$here/build/native
  pakmill=$bin/pakmill/pakmill
  pakforge=$bin/tools/pakforge/pakforge
  work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# compare <label> <goal> <prepare> <our command> <peer command>
# Each round times both commands once, back to back, so that both see the
# same load on a shared machine, in turns first; the result is the median of
# the rounds' ratios (ours / peer).
compare() {
  local label=$1 goal=$2 prepare=$3 ours=$4 peer=$5
  local round ratios=()
  [[ -z $only || $label =~ $only ]] || return 0  # a word, or words as in "update|extract"
  echo "$label"
  for ((round = 1; round <= runs; ++round)); do
    # Alternate which command goes first, so that neither always pays for
    # what the other left behind (dirty pages, freed blocks).
    if ((round % 2)); then
      hyperfine --style none --runs 1 --prepare "$prepare" --export-csv round.csv \
        -n ours "$ours" -n peer "$peer"
    else
      hyperfine --style none --runs 1 --prepare "$prepare" --export-csv round.csv \
        -n peer "$peer" -n ours "$ours"
    fi
    ratios+=("$(awk -F, 'NR > 1 { time[$1] = $2 }
      END { printf "%.3f %.3f %.2f", time["ours"], time["peer"], time["ours"] / time["peer"] }' round.csv)")
    printf '  round %d: ours %s s, peer %s s, ratio %s\n' "$round" ${ratios[-1]}
  done
  local ratio
  ratio=$(printf '%s\n' "${ratios[@]}" | awk '{ print $3 }' | sort -n | awk '{ r[NR] = $1 }
    END { printf "%.2f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
  local verdict=met
  awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r <= g) }' || verdict=missed
  results+=("$(printf '%-44s %6s   goal <= %-5s %s' "$label" "$ratio" "$goal" "$verdict")")
}
