#!/usr/bin/env bash
# Installs the DuckDB Node.js client that the bench pins
# (bench/duckdb-package.txt) into MODULES with npm, unless it is there.
# Usage: install_duckdb.sh MODULES
set -euo pipefail
modules=$1
package=$(cat "$(dirname "$0")/../../bench/duckdb-package.txt")
if [ "$(cat "$modules/installed" 2>/dev/null)" != "$package" ]; then
  npm install --no-audit --no-fund --prefix "$modules" "$package" >"$modules/npm.log" 2>&1 ||
    { cat "$modules/npm.log"; exit 1; }
  echo "$package" >"$modules/installed"
fi
