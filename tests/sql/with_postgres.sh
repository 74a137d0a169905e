#!/usr/bin/env bash
# Runs a test program against a throwaway PostgreSQL server, started in a
# new folder and, however the program ends, stopped and removed with the
# folder. The server listens on a Unix socket in that folder only; the
# program finds it through RELALG_PG_HOST. It holds two databases: "bytes"
# (SQL_ASCII, C locale), which stores any byte but NUL, and "words" (UTF-8,
# an ICU collation), which orders texts by language rather than by bytes.
# The server refuses to run as root, so under root it runs as the postgres
# user of Debian's package.
# Usage: with_postgres.sh PSQL PROGRAM [ARGUMENT...]
set -euo pipefail
psql=$1
shift
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
dir=$(mktemp -d)
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$dir"
  as_server=(setpriv --reuid=postgres --regid=postgres --init-groups --)
fi

server_started=no
cleanup() {
  if [ "$server_started" = yes ]; then
    "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    wait
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
# A signal ends the run through the exit, and so through the cleanup.
trap 'exit 1' INT TERM

"${as_server[@]}" "$bindir/initdb" -D "$dir/data" -E SQL_ASCII --locale=C -A trust -U postgres \
  >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
# Durability means nothing for a server thrown away after the run, and
# compiling deep plans just in time costs seconds without changing a row.
"${as_server[@]}" "$bindir/postgres" -D "$dir/data" -k "$dir" -c listen_addresses= \
  -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c jit=off \
  >"$dir/server.log" 2>&1 &
server_started=yes

sql() { "${as_server[@]}" "$psql" -X -q -h "$dir" -U postgres -d postgres -c "$1"; }
for _ in $(seq 100); do
  sql 'SELECT 1' >/dev/null 2>&1 && break
  sleep 0.1
done
sql 'SELECT 1' >/dev/null || { cat "$dir/server.log"; exit 1; }
sql "CREATE DATABASE bytes"
sql "CREATE DATABASE words TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C' LOCALE_PROVIDER icu ICU_LOCALE 'en'"

export RELALG_PG_HOST=$dir
"$@"
