# Shared by the test scripts: check compares an expected text with the actual
# one, prints "ok: ..." or "FAILED: ..." with a diff, and counts failures.
failures=0

check() {  # check <what> <expected> <actual>
  if [[ $2 == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}
