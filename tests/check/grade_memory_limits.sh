#!/usr/bin/env bash
# Grading under address-space limits from too little to load the table file
# to enough for every submission: at each limit it either grades the whole
# class, each submission with its own line, or ends with status 2 and a
# message on standard error; never an abort, a crash or a silent exit. Once
# a limit lets it grade the class, every larger one does too: a lack of
# memory while grading marks a submission, and grading goes on.
# Usage: grade_memory_limits.sh RELALG-CHECK
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

{
  echo tables
  echo
  echo "t(a int, b char)"
  for i in $(seq 1 100000); do echo "$i,'v$((i % 1000))'"; done
} >"$dir/tables.txt"
echo "select(t,GT(a,10))" >"$dir/reference.txt"
subs=()
for q in "select(t,GT(a,10))" "project(t,a)" "select(t,LT(a,50000))" "product(t,t)" \
         "select(t,GT(a,20))" "union(t,select(t,GT(a,5)))"; do
  n=${#subs[@]}
  echo "$q" >"$dir/sub$n.txt"
  subs+=("$dir/sub$n.txt")
done

graded=0
for mib in $(seq 12 2 64); do
  status=0
  prlimit --as=$((mib << 20)) "$check" --grade --tables "$dir/tables.txt" "$dir/reference.txt" \
    "${subs[@]}" >"$dir/stdout" 2>"$dir/stderr" || status=$?
  if [ "$status" -eq 0 ]; then
    if [ "$(wc -l <"$dir/stdout")" -ne $((${#subs[@]} + 1)) ]; then
      echo "$mib MiB: status 0 without a line per submission and the summary:"
      cat "$dir/stdout"; exit 1
    fi
    graded=$((graded + 1))
  elif [ "$status" -eq 2 ]; then
    if [ ! -s "$dir/stderr" ]; then
      echo "$mib MiB: status 2 with nothing on standard error"; exit 1
    fi
    if [ "$graded" -gt 0 ]; then
      echo "$mib MiB: status 2 where a smaller limit graded the class:"
      cat "$dir/stderr"; exit 1
    fi
  else
    echo "$mib MiB: status $status"; cat "$dir/stderr"; exit 1
  fi
done
if [ "$graded" -eq 0 ]; then
  echo "no limit up to 64 MiB graded the class"; exit 1
fi
echo "every limit graded the class or said why not ($graded graded)"
