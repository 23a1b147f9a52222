#!/usr/bin/env bash
# Soak: every committed page and fixture through the sanitizer build of
# tarvik, in all six output formats and once more with every verbose bit.
# Fails on any sanitizer report or crash; a status-1 ending with a message
# is a normal outcome for inputs that are not pages.
# Usage: tests/soak.sh [build dir with -DTARVIK_SANITIZE=ON]
set -uo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath -m "${1:-build-asan}")/tarvik"
[ -x "$bin" ] || { echo "soak: no $bin (build with tools/build build-asan -DTARVIK_SANITIZE=ON)" >&2; exit 2; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0 runs=0
check() {  # name, args...
  local log="$work/log"
  (cd "$work" && "$bin" "$@" >/dev/null 2>"$log")
  local rc=$?
  runs=$((runs + 1))
  if [ $rc -gt 1 ] || grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
    echo "soak: FAILED (status $rc): tarvik $*" >&2
    grep -m 5 -E 'Sanitizer|runtime error' "$log" >&2
    fail=$((fail + 1))
  fi
}
for page in "$PWD"/tests/data/dev/*.gz "$PWD"/tests/data/real/*.gz "$PWD"/tests/data/fixtures/*.p?m \
            "$PWD"/tests/data/fixtures/*.pcx "$PWD"/tests/data/fixtures/*.gz; do
  for fmt in ISO8859_1 TeX HTML SGML UTF8 ASCII; do check -f "$fmt" "$page"; done
  check -v 63 "$page"
done
echo "soak: $runs runs, $fail failed"
[ $fail -eq 0 ]
