#!/usr/bin/env bash
# valgrind memcheck over the pooled blocks: the MemcheckSeesPools tests
# misuse pooled blocks and expect memcheck to count every error and leak.
# Usage: memcheck_pools.sh RELALG_TESTS
set -euo pipefail
tests=$1
log=$(mktemp)
out=$(mktemp)
trap 'rm -f "$log" "$out"' EXIT
status=0
valgrind --log-file="$log" "$tests" --gtest_filter='MemcheckSeesPools.*' >"$out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q '^\[  SKIPPED \]' "$out" || ! grep -q '^\[  PASSED  \]' "$out"; then
  cat "$out" "$log"
  exit 1
fi
echo "memcheck sees the pooled blocks"
