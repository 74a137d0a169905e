#!/usr/bin/env python3
"""Times relalg-sql --csv and the engine that runs its script, for run.py.

For each workload directory given, relalg-sql writes the tables as CSV
files and the script that loads them and selects the query's result; the
engine (DuckDB through tests/sql/duckdb.mjs, PostgreSQL through psql)
runs the script and prints the result's rows, which must be exactly those
of relalg's output file, relalg-output.txt, already in the directory.
Prints one JSON line per workload and engine: the median seconds of
relalg-sql, of the engine, and of both.

    sql_csv.py RELALG_SQL DUCKDB_MODULES REPEAT ENGINE,... DIRECTORY...

PostgreSQL needs the server that tests/sql/with_postgres.sh starts (run.py
runs this script under it), found through RELALG_PG_HOST.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def result_rows(relalg_output):
    """The rows of the last table of relalg's output file, each ended by a line feed."""
    blocks = relalg_output.read_bytes().rstrip(b"\n").split(b"\n\n")
    rows = blocks[-1].split(b"\n", 1)
    return rows[1] + b"\n" if len(rows) > 1 else b""


def engine_command(engine, modules):
    if engine == "duckdb":
        return ["node", str(ROOT / "tests" / "sql" / "duckdb.mjs"), modules]
    # The server refuses to run as root, so under root psql runs as the
    # postgres user, as with_postgres.sh runs the server.
    as_server = (["setpriv", "--reuid=postgres", "--regid=postgres", "--init-groups", "--"]
                 if os.geteuid() == 0 else [])
    return as_server + ["psql", "-X", "-q", "-A", "-t", "-F,", "-v", "ON_ERROR_STOP=1",
                        "-h", os.environ["RELALG_PG_HOST"], "-U", "postgres", "-d", "bytes"]


def timed(command, directory, stdin, stdout):
    with open(stdin, "rb") as given, open(stdout, "wb") as out:
        start = time.perf_counter()
        done = subprocess.run(command, cwd=directory, stdin=given, stdout=out,
                              stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed in {directory}:\n"
                         + done.stderr.decode(errors="replace")[-2000:])
    return seconds


def run(relalg_sql, modules, repeat, engine, directory):
    dialect = {"duckdb": "duckdb", "postgres": "postgres"}[engine]
    folder = directory / f"csv-{engine}"
    script, rows = directory / f"{engine}-script.sql", directory / f"{engine}-rows.txt"
    expected = result_rows(directory / "relalg-output.txt")
    writing, running = [], []
    lines = 0
    for _ in range(repeat):
        shutil.rmtree(folder, ignore_errors=True)
        writing.append(timed([relalg_sql, "--dialect", dialect, "--csv", folder.name, "input.txt"],
                             directory, os.devnull, script))
        lines = script.read_bytes().count(b"\n")
        if engine == "postgres":
            # Each run loads the tables afresh, in a schema of its own.
            body = script.read_text()
            script.write_text("SET client_min_messages = warning;\nDROP SCHEMA IF EXISTS bench "
                              "CASCADE;\nCREATE SCHEMA bench;\nSET search_path TO bench;\n" + body)
        running.append(timed(engine_command(engine, modules), directory, script, rows))
        if rows.read_bytes() != expected:
            raise SystemExit(f"{engine}'s rows differ from relalg's result; both are kept in "
                             f"{directory}")
    return {"workload": directory.name, "engine": engine,
            "relalg_sql": statistics.median(writing), "engine_seconds": statistics.median(running),
            "seconds": statistics.median(w + r for w, r in zip(writing, running)),
            "script_lines": lines}


def main():
    relalg_sql, modules, repeat, engines, *directories = sys.argv[1:]
    for directory in directories:
        for engine in engines.split(","):
            print(json.dumps(run(relalg_sql, modules, int(repeat), engine, Path(directory))),
                  flush=True)


if __name__ == "__main__":
    main()
