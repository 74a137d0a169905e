#!/usr/bin/env bash
# Runs a test program with DuckDB's Node.js client at hand: the package
# the bench pins (bench/duckdb-package.txt) is installed with npm into
# MODULES the first time, and the program finds that folder through
# RELALG_DUCKDB_MODULES. Tests that run at the same time install it once.
# Usage: with_duckdb.sh MODULES PROGRAM [ARGUMENT...]
set -euo pipefail
modules=$1
shift
package=$(cat "$(dirname "$0")/../../bench/duckdb-package.txt")
mkdir -p "$modules"
(
  flock 9
  if [ "$(cat "$modules/installed" 2>/dev/null)" != "$package" ]; then
    npm install --no-audit --no-fund --prefix "$modules" "$package" >"$modules/npm.log" 2>&1 ||
      { cat "$modules/npm.log"; exit 1; }
    echo "$package" >"$modules/installed"
  fi
) 9>"$modules/lock"
export RELALG_DUCKDB_MODULES=$modules
"$@"
