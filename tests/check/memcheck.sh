#!/usr/bin/env bash
# valgrind memcheck over relalg-check's end-to-end cases that end with a
# verdict: no error and no leak, and the same status as without valgrind.
# Usage: memcheck.sh RELALG_CHECK SOURCE_DIR
set -euo pipefail
check=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for case in "$source_dir"/tests/check/cases/*/; do
  expected=$(cat "$case/status" 2>/dev/null || echo 0)
  [ "$expected" = 0 ] || [ "$expected" = 3 ] || continue
  rm -rf "${scratch:?}"/*
  cp "$case"/*.txt "$scratch"/
  args=$(cat "$case/args" 2>/dev/null || echo input.txt reference.txt)
  status=0
  # shellcheck disable=SC2086 # the arguments are split as the case runner splits them
  (cd "$scratch" && valgrind --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all "$check" $args >/dev/null) || status=$?
  [ "$status" = "$expected" ] || { echo "status $status instead of $expected for $case"; exit 1; }
  echo "memcheck clean: $case"
done
