#!/usr/bin/env bash
# From the first allocation on, a program that finds no memory ends with
# status 2 and "relalg: out of memory" alone, whatever the address-space
# limit, down to the limit at which the system's loader cannot even map the
# program (status 127, its own message). For each program, bisection finds
# the lowest limit at which a tiny run completes and the highest at which
# the loader fails, checking every run on the way, and then the limit walks
# down a page at a time over the last mebibyte above the loader's failure,
# where the C++ runtime itself starts without the memory it sets aside.
# Usage: start_up_memory.sh RELALG RELALG_EXPLAIN RELALG_SQL RELALG_CHECK
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 't\n\nt(a int)\n1\n' >"$dir/input.txt"
before="previous content of the output file"
page=4096

fail() { echo "FAIL: $*" >&2; exit 1; }

# run PROGRAM LIMIT: one run, its status in $status; relalg writes into
# $dir/out, the companions to $dir/stdout (relalg-check checks the query
# against itself).
run() {
  echo "$before" >"$dir/out"
  status=0
  if [ "$(basename "$1")" = relalg ]; then
    prlimit --as="$2" "$1" "$dir/input.txt" "$dir/out" >"$dir/stdout" 2>"$dir/err" || status=$?
  elif [ "$(basename "$1")" = relalg-check ]; then
    prlimit --as="$2" "$1" --expect t "$dir/input.txt" >"$dir/stdout" 2>"$dir/err" ||
      status=$?
  else
    prlimit --as="$2" "$1" "$dir/input.txt" >"$dir/stdout" 2>"$dir/err" || status=$?
  fi
}

# check PROGRAM LIMIT: the run just made is one of the allowed outcomes.
check() {
  if [ "$status" -eq 0 ]; then
    cmp -s "$dir/out" "$dir/full-out" && cmp -s "$dir/stdout" "$dir/full-stdout" ||
      fail "$1 at $2 bytes: complete but different output"
  elif [ "$status" -eq 2 ]; then
    [ "$(cat "$dir/err")" = "relalg: out of memory" ] ||
      fail "$1 at $2 bytes: status 2 with: $(head -c 300 "$dir/err")"
    [ "$(cat "$dir/out")" = "$before" ] || cmp -s "$dir/out" "$dir/tables" ||
      fail "$1 at $2 bytes: the output holds neither nothing new nor the query and the table"
  elif [ "$status" -eq 127 ]; then
    # The loader's own messages: "error while loading shared libraries:
    # ...", or "out of memory" alone when its own allocation fails.
    ! grep -q "^relalg: " "$dir/err" ||
      fail "$1 at $2 bytes: status 127 with: $(head -c 300 "$dir/err")"
  else
    fail "$1 at $2 bytes: status $status: $(head -c 300 "$dir/err")"
  fi
}

# bisect PROGRAM LOW HIGH OUTCOME: the lowest limit, to a page, between LOW
# and HIGH at which a run completes (OUTCOME "completes") or gets past the
# loader (OUTCOME "loads"), as the runs on the way tell, each one checked.
bisect() {
  local low=$2 high=$3
  while [ $((high - low)) -gt $page ]; do
    local middle=$(((low + high) / 2 / page * page))
    run "$1" $middle
    check "$(basename "$1")" $middle
    if { [ "$4" = completes ] && [ "$status" -eq 0 ]; } ||
      { [ "$4" = loads ] && [ "$status" -ne 127 ]; }; then
      high=$middle
    else
      low=$middle
    fi
  done
  echo $high
}

# What relalg's output file holds after memory runs out in the query.
printf 't\n\nt(a int)\n1\n\n' >"$dir/tables"

for program in "$@"; do
  name=$(basename "$program")
  run "$program" $((1 << 30))
  [ "$status" -eq 0 ] || fail "$name: status $status without a tight limit: $(cat "$dir/err")"
  cp "$dir/out" "$dir/full-out"
  cp "$dir/stdout" "$dir/full-stdout"

  complete=$(bisect "$program" $((1 << 20)) $((1 << 30)) completes)
  loads=$(bisect "$program" $((1 << 20)) "$complete" loads)

  limit=$((loads + (1 << 20)))
  [ $limit -lt "$complete" ] || limit=$((complete - page))
  runs=0
  while :; do
    run "$program" $limit
    check "$name" $limit
    [ "$status" -ne 127 ] || break
    [ "$status" -eq 2 ] && runs=$((runs + 1))
    limit=$((limit - page))
  done
  [ "$runs" -gt 0 ] || fail "$name: no run between the loader's failure and a complete run"
  [ "$limit" -lt "$loads" ] || fail "$name: the loader fails at $limit bytes, above $loads"
  echo "ok: $name completes from $complete bytes of address space, the loader fails from" \
    "$limit bytes, and the $runs runs a page apart above that say it is out of memory"
done
