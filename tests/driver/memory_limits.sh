#!/usr/bin/env bash
# Runs that run out of real memory, under address-space limits: whatever the
# limit, a run either completes as it does without one, or ends with status
# 2, "relalg: out of memory" (after any warnings), and the output file untouched or
# holding exactly the query line, the empty line and every loaded table.
# Usage: memory_limits.sh RELALG PART, where PART is copy, wide-query,
# wide-header, deep or long-name: each part runs as a test of its own, so
# that they run at the same time.
set -euo pipefail
relalg=$1
part=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
before="previous content of the output file"

fail() { echo "FAIL: $*"; exit 1; }

# Whether the run just made ended with the message, after whatever
# warnings the input earned before memory ran out.
out_of_memory_reported() {
  [ "$(tail -n 1 "$dir/err")" = "relalg: out of memory" ] &&
    ! head -n -1 "$dir/err" | grep '^relalg: ' | grep -qv ': warning: '
}

# run LIMIT_KB INPUT: one run into $dir/out, status in $status.
run() {
  echo "$before" >"$dir/out"
  status=0
  prlimit --as=$(($1 * 1024)) "$relalg" "$2" "$dir/out" 2>"$dir/err" || status=$?
}

# expected INPUT: the output of an unlimited run, and what the output holds
# once the tables are loaded (the same input with a query naming no table).
expected() {
  "$relalg" "$1" "$dir/full" 2>/dev/null || true
  { echo nosuchtable; tail -n +2 "$1"; } >"$dir/probe-in"
  "$relalg" "$dir/probe-in" "$dir/probe" 2>/dev/null || true
  { head -n 1 "$1" | tr -d '\n'; echo; tail -n +2 "$dir/probe"; } >"$dir/head"
}

# check NAME LIMIT_KB: the run just made is one of the allowed outcomes.
check() {
  if [ "$status" -eq 0 ]; then
    cmp -s "$dir/out" "$dir/full" || fail "$1 at $2 KB: complete but different output"
    return
  fi
  [ "$status" -eq 2 ] || fail "$1 at $2 KB: status $status: $(head -c 300 "$dir/err")"
  out_of_memory_reported || fail "$1 at $2 KB: $(head -c 300 "$dir/err")"
  [ "$(cat "$dir/out")" = "$before" ] || cmp -s "$dir/out" "$dir/head" ||
    fail "$1 at $2 KB: the output holds neither nothing new nor the query and the tables"
}

# around NAME INPUT HIGH_MB: finds the smallest limit, to two megabytes, at
# which the run completes (it must at HIGH_MB), checking each run on the
# way, then checks the runs at the six limits below it, a megabyte apart,
# where memory runs out in the last steps of the run.
around() {
  local name=$1 input=$2 low=1024 high=$(($3 << 10))
  expected "$input"
  while [ $((high - low)) -gt 2048 ]; do
    local middle=$(((low + high) / 2))
    run "$middle" "$input"
    check "$name" "$middle"
    if [ "$status" -eq 0 ]; then high=$middle; else low=$middle; fi
  done
  for step in 1 2 3 4 5 6; do
    run $((high - step * 1024)) "$input"
    check "$name" $((high - step * 1024))
  done
  echo "ok: $name completes from about $((high / 1024)) MiB of address space"
}

# within NAME INPUT MB...: checks the runs under each of the given limits.
within() {
  local name=$1 input=$2
  shift 2
  expected "$input"
  for mb in "$@"; do
    run $((mb << 10)) "$input"
    check "$name" $((mb << 10))
  done
  echo "ok: $name under $* MiB"
}

# A query that names a table of two million rows copies the whole table.
copy() {
  {
    echo t
    echo
    echo "t(a int, b char)"
    seq 1 2000000 | sed 's/.*/&,value&/'
  } >"$dir/copy.txt"
  around "copy of a large table" "$dir/copy.txt" 1024
}

# A query of five million items: a large tree, released without allocating.
wide_query() {
  {
    printf 'rename(t,r('
    head -c 10000000 /dev/zero | sed 's/\x0\x0/a,/g'
    echo '))'
    echo
    echo 't(a int)'
    echo 1
  } >"$dir/wide-query.txt"
  within "query of five million items" "$dir/wide-query.txt" 100 150 200 250 300
}

# A header line of five million columns; and one of a million, written
# within 512 MiB, since a table without rows holds little per column.
wide_header() {
  # header COLUMNS: an input whose one table has COLUMNS int columns and no
  # rows, and whose query names it.
  header() {
    echo t
    echo
    printf 't('; seq 1 "$1" | awk '{ printf "c%d int,", $1 }'; echo ')'
  }
  header 5000000 >"$dir/wide-header.txt"
  within "header of five million columns" "$dir/wide-header.txt" 100 200 300 600 900
  header 1000000 >"$dir/million-columns.txt"
  expected "$dir/million-columns.txt"
  run $((512 << 10)) "$dir/million-columns.txt"
  [ "$status" -eq 0 ] || fail "header of a million columns: status $status under 512 MiB: $(head -c 300 "$dir/err")"
  check "header of a million columns" $((512 << 10))
  echo "ok: a header of a million columns is written within 512 MiB"
}

# Memory runs out while the query's tree is built, after the tables are
# loaded: the output still gets the query line and every table.
deep() {
  {
    head -c 20000000 /dev/zero | tr '\0' '('
    echo
    echo
    echo "t(a int)"
    echo 1
  } >"$dir/deep.txt"
  expected "$dir/deep.txt"
  run $((300 << 10)) "$dir/deep.txt"
  [ "$status" -eq 2 ] && out_of_memory_reported ||
    fail "deep query: status $status: $(head -c 300 "$dir/err")"
  cmp -s "$dir/out" "$dir/head" || fail "deep query: the output does not hold the query and the table"
  echo "ok: a query too deep for memory still gets the query line and the tables written"
}

# A message names a long item by its start and its size.
long_name() {
  { head -c 50000000 /dev/zero | tr '\0' 's'; echo; } >"$dir/long-name.txt"
  status=0
  "$relalg" "$dir/long-name.txt" "$dir/out" 2>"$dir/err" || status=$?
  [ "$status" -eq 2 ] || fail "long name: status $status"
  [ "$(head -n 1 "$dir/err")" = "relalg: $dir/long-name.txt:1:1: unknown table: $(printf 's%.0s' {1..60})... (50000000 bytes)" ] ||
    fail "long name: $(head -c 300 "$dir/err")"
  echo "ok: a 50 MB name is shown by its first 60 bytes"
}

for known in copy wide-query wide-header deep long-name; do
  if [ "$part" = "$known" ]; then
    "${part//-/_}"
    exit 0
  fi
done
fail "no part named $part"
