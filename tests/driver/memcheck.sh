#!/usr/bin/env bash
# valgrind memcheck over a complete run of every bundled example: no error
# and no leak. Usage: memcheck.sh RELALG SOURCE_DIR
set -euo pipefail
relalg=$1
source_dir=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for input in "$source_dir"/examples/*/input.txt; do
  valgrind --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all "$relalg" "$input" "$out"
  cmp -s "$out" "$(dirname "$input")/expected.txt" || { echo "unexpected output for $input"; exit 1; }
  echo "memcheck clean: $input"
done
