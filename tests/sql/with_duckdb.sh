#!/usr/bin/env bash
# Runs a test program with DuckDB's Node.js client at hand: the client is
# installed into MODULES the first time (install_duckdb.sh), once for the
# tests that start at the same time, and the program finds that folder
# through RELALG_DUCKDB_MODULES.
# Usage: with_duckdb.sh MODULES PROGRAM [ARGUMENT...]
set -euo pipefail
modules=$1
shift
mkdir -p "$modules"
flock "$modules/lock" "$(dirname "$0")/install_duckdb.sh" "$modules"
export RELALG_DUCKDB_MODULES=$modules
"$@"
