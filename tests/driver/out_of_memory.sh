#!/usr/bin/env bash
# A product that cannot fit in memory ends with a message and status 2, and
# the output file holds the query line and the loaded tables, under an
# address-space limit. Usage: out_of_memory.sh RELALG
set -euo pipefail
relalg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

{
  echo "product(product(t,t),t)"
  echo
  echo "t(a int, b char)"
  for i in $(seq 1 2000); do echo "$i,value$i"; done
} >"$dir/input.txt"

status=0
prlimit --as=$((512 << 20)) "$relalg" "$dir/input.txt" "$dir/output.txt" 2>"$dir/stderr" || status=$?
if [ "$status" -ne 2 ]; then
  echo "expected status 2, got $status"; cat "$dir/stderr"; exit 1
fi
if [ "$(cat "$dir/stderr")" != "relalg: out of memory" ]; then
  echo "unexpected message:"; cat "$dir/stderr"; exit 1
fi
expected_lines=$((2 + 1 + 2000 + 1))
if [ "$(wc -l <"$dir/output.txt")" -ne "$expected_lines" ] || ! head -n 1 "$dir/output.txt" | grep -qx "product(product(t,t),t)"; then
  echo "output file does not hold the query and the loaded table"; exit 1
fi
echo "out of memory reported"
