#!/usr/bin/env bash
# Builds the fuzz targets with clang under ASan and UBSan and runs each for
# SECONDS seconds (default 30), starting from the committed corpus and the
# inputs of the end-to-end cases. New inputs go to build-fuzz/corpus-*, and
# a failing input to build-fuzz/artifacts/; the script fails if one is found.
# Usage: fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-fuzz

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRELALG_FUZZ=ON -DRELALG_TESTS=OFF -DRELALG_WERROR=ON >/dev/null
# Only the fuzz targets: the other programs are not run here. Under a make
# jobserver, shared with other builds, the build takes its jobs from it.
jobs="-j $(nproc 2>/dev/null || echo 2)"
if [[ "${MAKEFLAGS-}" == *jobserver* ]]; then jobs=""; fi
# shellcheck disable=SC2086 # $jobs is an option and its count, or nothing
cmake --build "$build" $jobs --target run_fuzzer tree_fuzzer >/dev/null

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/run" "$seeds/tree" "$build/artifacts"
for input in tests/cases/*/input.txt examples/*/input.txt; do
  name=$(basename "$(dirname "$input")")
  cp "$input" "$seeds/run/$name"
  head -n 1 "$input" >"$seeds/tree/$name"
done

for target in run tree; do
  work="$build/corpus-$target"
  mkdir -p "$work"
  echo "fuzzing ${target}_fuzzer for ${seconds}s"
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=4096 -dict=fuzz/relalg.dict -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/${target}-" \
    "$work" "fuzz/corpus/$target" "$seeds/$target" 2>&1 | grep -E '^(stat::number_of_executed_units|stat::new_units_added|==|SUMMARY|property|unstable)' || true
  if ls "$build/artifacts/${target}-"* >/dev/null 2>&1; then
    echo "${target}_fuzzer found a failing input:"; ls "$build/artifacts/${target}-"*
    exit 1
  fi
done
