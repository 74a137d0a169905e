#!/usr/bin/env bash
# Runs make targets that do not depend on each other at the same time, each
# with its output in LOGS/TARGET.log, then prints one line per target (passed
# or failed, its time and the CPU time it took) and the log of each that
# failed, without the lines that only tell of progress (files compiled,
# tests passed).
# Exits 0 when every target passed.
#
# At most half as many targets run at once as there are cores (at least
# two). Their builds share one make jobserver with a job for each core, so
# that a build that runs on alone gets every core while a small machine is
# not swamped with compilers; the tests and other tools of each target run
# with a share of the cores. PARALLEL, CORES and JOBS override the counts.
# Usage: tests/pipelines.sh LOGS TARGET...
set -uo pipefail
cd "$(dirname "$0")/.."
logs=$1
shift
targets=("$@")

cores=${CORES:-$(nproc 2>/dev/null || echo 2)}
parallel=${PARALLEL:-$((cores / 2 > 2 ? cores / 2 : 2))}
jobs=${JOBS:-$((2 * cores / parallel > 2 ? 2 * cores / parallel : 2))}

# The jobserver: a pipe holding a token for each job beyond the one that
# every make may always run, named to each make through MAKEFLAGS.
fifo=$(mktemp -u)
mkfifo "$fifo"
exec {tokens}<>"$fifo"
rm "$fifo"
printf "%$((cores - 1))s" "" | tr ' ' '+' >&"$tokens"
export MAKEFLAGS="-j --jobserver-auth=$tokens,$tokens"
shown_lines=${SHOWN_LINES:-400}

rm -rf "$logs"
mkdir -p "$logs"
echo "make check: ${#targets[@]} pipelines, $parallel at a time, their builds sharing $cores" \
  "jobs, their tests with $jobs each; logs in $logs/"

start=$(date +%s)
declare -A began
running=0
launch() {
  local target=$1
  began[$target]=$(date +%s)
  (
    TIMEFORMAT='%0U %0S'
    { time make --no-print-directory "$target" JOBS="$jobs" >"$logs/$target.log" 2>&1; } \
      2>"$logs/$target.cpu"
    echo $? >"$logs/$target.status"
    date +%s >"$logs/$target.end"
  ) &
  running=$((running + 1))
  echo "  started $target"
}

for target in "${targets[@]}"; do
  while [ "$running" -ge "$parallel" ]; do
    wait -n
    running=$((running - 1))
  done
  launch "$target"
done
wait

failed=()
total_cpu=0
echo
printf '%-22s %-7s %8s %12s\n' pipeline result seconds "CPU seconds"
for target in "${targets[@]}"; do
  status=$(cat "$logs/$target.status" 2>/dev/null || echo 1)
  end=$(cat "$logs/$target.end" 2>/dev/null || date +%s)
  if [ "$status" -eq 0 ]; then
    result=passed
  else
    result=FAILED
    failed+=("$target")
  fi
  read -r user system <"$logs/$target.cpu" 2>/dev/null || { user=0; system=0; }
  cpu=$((user + system))
  total_cpu=$((total_cpu + cpu))
  printf '%-22s %-7s %8s %12s\n' "$target" "$result" $((end - ${began[$target]})) "$cpu"
done
echo "make check: $(($(date +%s) - start)) seconds in all, $total_cpu seconds of CPU time"

for target in "${failed[@]}"; do
  echo
  echo "==== $target failed; its log ($logs/$target.log) without progress lines, at most" \
    "the last $shown_lines:"
  grep -Ev '^\[ *[0-9]+%\] (Building|Linking|Built target)|^Scanning dependencies|^Consolidate compiler|Test +#[0-9]+: .* Passed' \
    "$logs/$target.log" | tail -n "$shown_lines"
done
[ ${#failed[@]} -eq 0 ]
