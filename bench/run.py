#!/usr/bin/env python3
"""Times relalg against the sqlite3 shell and DuckDB doing the same whole job.

For every workload each program loads all tables, writes them sorted and
without duplicate rows, evaluates the query and writes its result, into a
file of relalg's layout. The files must be byte-identical, or the run fails:
a fast wrong answer proves nothing. See bench/README.md.
"""

import argparse
import json
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import gen

ROOT = Path(__file__).resolve().parent.parent
SHAPES = list(gen.SHAPES)
KEEPING = ["W9p", "W9s", "W9u"]
MAIN = ["W1", "W2", "W3", "W4", "W5u", "W5m", "W6", "W7"] + SHAPES + KEEPING
SCALING = ["W1-10000", "W1-100000", "W1", "W1-4000000"]
SIZES = [10**4, 10**5, 4 * 10**6]
# The scaling runs of the new shapes; only asked for by --only.
SHAPE_SCALING = [f"{w}-{n}" for w in SHAPES for n in SIZES]
EVERYTHING = MAIN + ["W1-10000", "W1-100000", "W1-4000000", "W3-base"] + [
    f"{w}-base" for w in KEEPING]
# The new input shapes, each against W1 per row.
SHAPE_TIME, SHAPE_MEMORY = 1.3, 1.2
# An operator that keeps every row, against loading the same rows.
KEEPING_TIME = 1.5
# Workloads DuckDB is left out of: W7's 10,000 tables, which it loads one
# statement at a time, took it six minutes a run.
NO_DUCKDB = {"W7"}
# Workloads also run as relalg-sql --csv scripts on DuckDB and PostgreSQL
# (bench/sql_csv.py), the engines a user whose tables outgrow relalg moves to.
SQL_CSV = ["W1", "W2"]
# W1 has a tighter memory target of its own (below).
MEMORY_TARGET = ["W2", "W4", "W5u", "W5m"]
# The largest share of sqlite3's time each workload may take.
TIME_TARGET = {"W1": 0.25, "W2": 0.25, "W4": 0.25, "W5u": 0.25, "W5m": 0.25, "W3": 0.3,
               "W7": 0.3, "W6": 0.5, **{w: 0.25 for w in SHAPES}}


class Failure(Exception):
    pass


def options():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--only", help="comma-separated workloads, e.g. W1,W3 (default: all of "
                   + ",".join(EVERYTHING) + ")")
    p.add_argument("--repeat", type=int, default=3, help="runs of each program (default 3)")
    p.add_argument("--quick", action="store_true", help="one run of each, same as --repeat 1")
    p.add_argument("--timeout", type=float, default=600, help="seconds per run (default 600)")
    p.add_argument("--relalg", type=Path, default=ROOT / "build" / "relalg")
    p.add_argument("--floor", type=Path, default=ROOT / "build" / "bench" / "relalg_floor",
                   help="the floor program, run beside relalg on the W1 workloads")
    p.add_argument("--data", type=Path, default=ROOT / "build" / "bench",
                   help="cache of generated inputs and outputs (default build/bench)")
    p.add_argument("--no-duckdb", dest="duckdb", action="store_false",
                   help="leave DuckDB out (it needs node and npm, which installs it the first time)")
    p.add_argument("--duckdb-threads", default="all",
                   help="DuckDB's threads in its second run: a number, or all (default), one "
                   "per core")
    p.add_argument("--relalg-sql", type=Path, default=ROOT / "build" / "sql" / "relalg-sql",
                   help="relalg-sql, whose --csv scripts for " + " and ".join(SQL_CSV)
                   + " run on DuckDB and PostgreSQL")
    p.add_argument("--no-sql", dest="sql", action="store_false",
                   help="leave out the relalg-sql --csv scripts on DuckDB and PostgreSQL")
    p.add_argument("--core", help="run relalg, sqlite3, the floor and DuckDB's one-thread run "
                   "on this core alone (with taskset), so that they move to no other core")
    args = p.parse_args()
    if args.quick:
        args.repeat = 1
    args.only = args.only.split(",") if args.only else EVERYTHING
    unknown = [w for w in args.only if w not in gen.WORKLOADS]
    if unknown:
        p.error(f"unknown workload {', '.join(unknown)}; known: {', '.join(gen.WORKLOADS)}")
    if args.repeat < 1:
        p.error("--repeat must be at least 1")
    # The programs run inside each workload's directory.
    args.relalg, args.data = args.relalg.resolve(), args.data.resolve()
    args.floor = args.floor.resolve() if os.access(args.floor, os.X_OK) else None
    args.relalg_sql = args.relalg_sql.resolve()
    if args.sql and not os.access(args.relalg_sql, os.X_OK):
        p.error(f"no relalg-sql at {args.relalg_sql}; build it with `make all`, or pass --no-sql")
    if not os.access(args.relalg, os.X_OK):
        p.error(f"no relalg binary at {args.relalg}; build it with `make all`")
    return args


def ensure_tools():
    """sqlite3 is the yardstick; GNU time measures each program's own peak memory."""
    missing = [package for package, tool in (("sqlite3", "sqlite3"), ("time", "/usr/bin/time"))
               if not shutil.which(tool)]
    if not missing:
        return
    print(f"installing Debian's {' and '.join(missing)}", flush=True)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-q"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-q"] + missing, check=True, env=env)


def ensure_duckdb(data):
    """The folder holding DuckDB's Node.js client, installed there the first time by the
    tests' own installer, which reinstalls it when the pinned package changes."""
    modules = data / "duckdb-node"
    if not shutil.which("node") or not shutil.which("npm"):
        raise Failure("DuckDB is run through node and npm, which are missing "
                      "(or pass --no-duckdb)")
    modules.mkdir(parents=True, exist_ok=True)
    subprocess.run([str(ROOT / "tests" / "sql" / "install_duckdb.sh"), str(modules)], check=True)
    return modules


def prepare(name, data):
    """The workload's directory, generated unless a matching one is cached."""
    directory = data / name
    stamp = directory / "made-by.json"
    if stamp.exists():
        facts = json.loads(stamp.read_text())
        if facts["generator"] == gen.fingerprint():
            return directory, facts
    print(f"  generating {name} (not timed) ...", flush=True)
    shutil.rmtree(directory, ignore_errors=True)
    w = gen.WORKLOADS[name]()
    gen.write(w, directory)
    facts = {"generator": gen.fingerprint(), "about": w.about,
             "rows_in": w.rows_in, "rows_out": w.rows_out}
    stamp.write_text(json.dumps(facts))
    return directory, facts


def measure(command, directory, stdin, timeout):
    """Runs one program; returns (seconds, peak RSS in bytes)."""
    log, peak = directory / "stderr.txt", directory / "peak-kib.txt"
    # The rusage of a child forked from Python starts at Python's own peak;
    # GNU time forks the program from a process of about 1 MiB instead.
    timed = ["/usr/bin/time", "-f", "%M", "-o", str(peak)] + command
    with open(stdin or os.devnull, "rb") as given, open(log, "wb") as err:
        start = time.perf_counter()
        proc = subprocess.Popen(timed, cwd=directory, stdin=given, stdout=subprocess.DEVNULL,
                                stderr=err, start_new_session=True)
        # Popen.wait(timeout) polls, sleeping up to 50 ms between looks,
        # which would add up to half a run's time to a run of tens of
        # milliseconds: the wait blocks, and a timer stops a run too long.
        stopped = threading.Event()

        def stop():
            stopped.set()
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        timer = threading.Timer(timeout, stop)
        timer.start()
        status = proc.wait()
        seconds = time.perf_counter() - start
        timer.cancel()
        if stopped.is_set():
            raise Failure(f"{command[0]} took longer than {timeout:g} s and was stopped")
    if status != 0:
        said = [f.read_text(errors="replace") for f in (log, peak) if f.exists()]
        raise Failure(f"{' '.join(command)} exited with status {status}:\n"
                      + "".join(said)[-2000:])
    return seconds, int(peak.read_text().split()[-1]) * 1024


def first_difference(a, b):
    with open(a, "rb") as x, open(b, "rb") as y:
        for number, (p, q) in enumerate(zip(x, y), 1):
            if p != q:
                return f"line {number}: relalg {p[:80]!r}, sqlite3 {q[:80]!r}"
    return "one output is a prefix of the other"


def same_bytes(a, b):
    if a.stat().st_size != b.stat().st_size:
        return False
    with open(a, "rb") as x, open(b, "rb") as y:
        while True:
            p, q = x.read(1 << 20), y.read(1 << 20)
            if p != q:
                return False
            if not p:
                return True


def pinned(args, command):
    """The command run on args.core alone, when a core is given."""
    return ["taskset", "-c", args.core] + command if args.core is not None else command


def bench(name, args):
    directory, facts = prepare(name, args.data)
    relalg_out = directory / "relalg-output.txt"
    sqlite_out = directory / "sqlite-output.txt"
    # Read the inputs once so that neither program pays for the disk.
    for f in directory.iterdir():
        if f.suffix in (".txt", ".csv", ".sql") and "output" not in f.name:
            f.read_bytes()
    runs = {"relalg": [], "sqlite3": []}
    duckdb_runs = ({"duckdb1": "1", "duckdbN": args.duckdb_threads}
                   if args.duckdb and name not in NO_DUCKDB else {})
    for program in duckdb_runs:
        runs[program] = []
    floor_out = directory / "floor-output.txt"
    timed_floor = args.floor is not None and (name == "W1" or name.startswith("W1-"))
    if timed_floor:
        runs["floor"] = []
    for _ in range(args.repeat):
        for out in (relalg_out, sqlite_out):
            out.unlink(missing_ok=True)
        runs["relalg"].append(measure(pinned(args, [str(args.relalg), "input.txt",
                                                    relalg_out.name]),
                                      directory, None, args.timeout))
        runs["sqlite3"].append(measure(pinned(args, ["sqlite3", "-bail", ":memory:"]),
                                       directory, directory / "job.sql", args.timeout))
        for program, out in (("relalg", relalg_out), ("sqlite3", sqlite_out)):
            if not out.exists():
                raise Failure(f"{program} exited with status 0 but wrote no {out.name}")
        if not same_bytes(relalg_out, sqlite_out):
            raise Failure(f"outputs differ ({first_difference(relalg_out, sqlite_out)}); "
                          f"both are kept in {directory}")
        for program, threads in duckdb_runs.items():
            duckdb_out = directory / f"{program}-output.txt"
            duckdb_out.unlink(missing_ok=True)
            command = ["node", str(ROOT / "bench" / "duckdb.mjs"), str(args.duckdb_modules),
                       str(directory), duckdb_out.name, threads]
            runs[program].append(measure(pinned(args, command) if threads == "1" else command,
                                         directory, None, args.timeout))
            if not same_bytes(relalg_out, duckdb_out):
                raise Failure(f"DuckDB's output ({threads} threads) differs from relalg's "
                              f"({first_difference(relalg_out, duckdb_out)}); both are kept "
                              f"in {directory}")
        if timed_floor:
            runs["floor"].append(measure(pinned(args, [str(args.floor), "input.txt",
                                                       floor_out.name]),
                                         directory, None, args.timeout))
            if not same_bytes(relalg_out, floor_out):
                raise Failure(f"the floor's output differs from relalg's, kept in {directory}")
    result = dict(facts)
    for program, samples in runs.items():
        result[program] = {"seconds": statistics.median(s for s, _ in samples),
                           "rss": statistics.median(r for _, r in samples)}
    return result


def bench_sql(names, args):
    """relalg-sql --csv and the engine running its script, per workload and engine.

    PostgreSQL runs in a throwaway server that tests/sql/with_postgres.sh
    starts and stops around the runs, so that the server's start is not timed.
    """
    engines = ["duckdb"] if args.duckdb else []
    if shutil.which("psql"):
        engines.append("postgres")
    if not engines:
        return {}
    directories = [str(args.data / name) for name in names]
    command = [sys.executable, str(ROOT / "bench" / "sql_csv.py"), str(args.relalg_sql),
               str(getattr(args, "duckdb_modules", "")), str(args.repeat), ",".join(engines)]
    # Only PostgreSQL needs the server.
    if "postgres" in engines:
        command = [str(ROOT / "tests" / "sql" / "with_postgres.sh"), "psql"] + command
    done = subprocess.run(command + directories, capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure(f"the relalg-sql --csv runs failed:\n{done.stderr[-2000:]}")
    results = {}
    for line in done.stdout.splitlines():
        r = json.loads(line)
        results.setdefault(r["workload"], {})[r["engine"]] = r
    return results


def sql_report(sql, results):
    lines = ["", "relalg-sql --csv DIR, then the engine running its script (loading the CSV "
             "files, evaluating the query, printing the result's rows); seconds:", "",
             "| workload | relalg s | engine | relalg-sql s | engine s | together s "
             "| script lines |", "|---|---:|---|---:|---:|---:|---:|"]
    for name, engines in sql.items():
        relalg = results[name]["relalg"]["seconds"] if name in results else float("nan")
        for engine, r in engines.items():
            lines.append(f"| {name} | {relalg:.3f} | {engine} | {r['relalg_sql']:.3f} "
                         f"| {r['engine_seconds']:.3f} | {r['seconds']:.3f} "
                         f"| {r['script_lines']} |")
    return lines


def mib(n):
    return f"{n / 2**20:.1f}"


def report(results, failed, args, sql=None):
    lines = ["| workload | what | relalg s | sqlite3 s | relalg/sqlite3 | DuckDB 1 thread s "
             "| DuckDB all threads s | relalg MiB | sqlite3 MiB | RSS ratio | DuckDB MiB "
             "| floor s |", "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    targets = []
    for name in MAIN:
        if name not in results:
            continue
        r, s = results[name]["relalg"], results[name]["sqlite3"]
        ratio, memory = r["seconds"] / s["seconds"], r["rss"] / s["rss"]
        floor = results[name].get("floor")
        floor_cell = f"{floor['seconds']:.3f}" if floor else ""
        one, many = results[name].get("duckdb1"), results[name].get("duckdbN")
        duck = [f"{d['seconds']:.3f}" if d else "" for d in (one, many)]
        duck_mib = mib(one["rss"]) if one else ""
        lines.append(f"| {name} | {results[name]['about']} | {r['seconds']:.3f} "
                     f"| {s['seconds']:.3f} | {ratio:.2f} | {duck[0]} | {duck[1]} "
                     f"| {mib(r['rss'])} | {mib(s['rss'])} | {memory:.2f} | {duck_mib} "
                     f"| {floor_cell} |")
        if one:
            targets.append((f"{name} relalg faster than DuckDB with one thread",
                            r["seconds"] < one["seconds"], f"{r['seconds'] / one['seconds']:.2f}x"))
        if many and many["seconds"] < r["seconds"]:
            targets.append((f"{name}: DuckDB with {args.duckdb_threads} threads is faster",
                            None, f"{many['seconds'] / r['seconds']:.2f}x relalg's time"))
        if name in SHAPES and "W1" in results:
            w1 = results["W1"]["relalg"]
            per_row = (r["seconds"] / results[name]["rows_in"]) / (
                w1["seconds"] / results["W1"]["rows_in"])
            per_byte = (r["rss"] / results[name]["rows_in"]) / (w1["rss"] / results["W1"]["rows_in"])
            targets.append((f"{name} time per row at most {SHAPE_TIME:g}x W1's",
                            per_row <= SHAPE_TIME, f"{per_row:.2f}x"))
            targets.append((f"{name} memory per row at most {SHAPE_MEMORY:g}x W1's",
                            per_byte <= SHAPE_MEMORY, f"{per_byte:.2f}x"))
        if name in KEEPING and f"{name}-base" in results:
            base = results[f"{name}-base"]["relalg"]["seconds"]
            targets.append((f"{name} at most {KEEPING_TIME:g}x loading the same rows",
                            r["seconds"] <= KEEPING_TIME * base, f"{r['seconds'] / base:.2f}x"))
        if floor:
            targets.append(("W1 within 2 times the floor", r["seconds"] <= 2 * floor["seconds"],
                            f"{r['seconds'] / floor['seconds']:.2f}x"))
        share = TIME_TARGET.get(name)
        if share is not None:
            targets.append((f"{name} time at most {share:g} of sqlite3's", ratio <= share,
                            f"{ratio:.2f}"))
        if name in MEMORY_TARGET:
            targets.append((f"{name} peak memory at most 4x sqlite3's", memory <= 4,
                            f"{memory:.2f}x"))
        if name == "W1":
            per = r["rss"] / results[name]["rows_in"]
            targets.append(("W1 peak memory at most 100 bytes per loaded row", per <= 100,
                            f"{per:.0f}"))
            targets.append(("W1 peak memory at most 1.6x sqlite3's", memory <= 1.6,
                            f"{memory:.2f}x"))

    shaped = [w for w in SHAPES if any(f"{w}-{n}" in results for n in SIZES)]
    if shaped:
        lines += ["", "| shape | " + " | ".join(f"{n:,} rows us/row" for n in [10**4, 10**5, 10**6,
                                                                             4 * 10**6]) + " |",
                  "|---|" + "---:|" * 4]
        for w in shaped:
            cells = []
            for name, n in [(f"{w}-{SIZES[0]}", SIZES[0]), (f"{w}-{SIZES[1]}", SIZES[1]),
                            (w, 10**6), (f"{w}-{SIZES[2]}", SIZES[2])]:
                cells.append(f"{results[name]['relalg']['seconds'] / n * 1e6:.2f}"
                             if name in results else "")
            lines.append(f"| {w} | " + " | ".join(cells) + " |")

    scaled = [n for n in SCALING if n in results]
    if scaled:
        lines += ["", "| W1 rows | relalg s | relalg us/row | sqlite3 s | sqlite3 us/row |",
                  "|---:|---:|---:|---:|---:|"]
        per_row = {}
        for name in scaled:
            rows = results[name]["rows_in"]
            r, s = results[name]["relalg"]["seconds"], results[name]["sqlite3"]["seconds"]
            per_row[rows] = r / rows * 1e6
            lines.append(f"| {rows:,} | {r:.3f} | {per_row[rows]:.2f} | {s:.3f} "
                         f"| {s / rows * 1e6:.2f} |")
        sizes = sorted(per_row)
        for small, large in zip(sizes, sizes[1:]):
            growth = per_row[large] / per_row[small]
            # n log n lets the time per row grow by the ratio of the logarithms.
            allowed = math.log(large) / math.log(small)
            targets.append((f"time per row from {small:,} to {large:,} rows no worse than "
                            f"n log n (x{allowed:.2f})", growth <= allowed, f"x{growth:.2f}"))
        flat = [n for n in sizes if n >= 10**5]
        if len(flat) > 1:
            spread = max(per_row[n] for n in flat) / min(per_row[n] for n in flat)
            targets.append((f"time per row flat within 20 % from {flat[0]:,} to {flat[-1]:,} rows",
                            spread <= 1.2, f"x{spread:.2f}"))

    if "W3" in results and "W3-base" in results:
        extra = results["W3"]["relalg"]["rss"] - results["W3-base"]["relalg"]["rss"]
        per = extra / results["W3"]["rows_out"]
        lines += ["", f"W3: relalg peak RSS {mib(results['W3']['relalg']['rss'])} MiB, "
                      f"{mib(results['W3-base']['relalg']['rss'])} MiB when the query names l; "
                      f"{per:.0f} bytes per result row."]
        targets.append(("W3 at most 160 bytes per result row", per <= 160, f"{per:.0f}"))

    if sql:
        lines += sql_report(sql, results)

    if targets:
        lines += ["", "| target | measured | met |", "|---|---:|---|"]
        # None marks a finding that is no target.
        lines += [f"| {t} | {v} | {'yes' if ok else 'no' if ok is not None else 'not a target'} |"
                  for t, ok, v in targets]
    if failed:
        lines += ["", "FAILED: " + ", ".join(failed)]
    return "\n".join(lines) + "\n"


def main():
    args = options()
    ensure_tools()
    if args.duckdb:
        try:
            args.duckdb_modules = ensure_duckdb(args.data)
        except (Failure, subprocess.CalledProcessError) as e:
            print(f"DuckDB left out: {e}", flush=True)
            args.duckdb = False
    version = subprocess.run(["sqlite3", "-version"], capture_output=True, text=True).stdout
    pinning = f", single-threaded runs on core {args.core}" if args.core is not None else ""
    print(f"relalg: {args.relalg}\nsqlite3: {version.split()[0]}\nruns: {args.repeat} each, "
          f"interleaved, medians shown{pinning}\n", flush=True)
    args.data.mkdir(parents=True, exist_ok=True)
    results, failed = {}, []
    for name in args.only:
        print(f"{name}:", flush=True)
        try:
            results[name] = r = bench(name, args)
        except Failure as e:
            print(f"  FAILED: {e}", flush=True)
            failed.append(name)
            continue
        a, b = r["relalg"], r["sqlite3"]
        duck = "".join(f", {p} {r[p]['seconds']:.3f} s" for p in ("duckdb1", "duckdbN") if p in r)
        print(f"  relalg {a['seconds']:.3f} s {mib(a['rss'])} MiB, sqlite3 {b['seconds']:.3f} s "
              f"{mib(b['rss'])} MiB, ratio {a['seconds'] / b['seconds']:.2f}{duck}; "
              "outputs identical", flush=True)
    sql = {}
    sql_names = [n for n in SQL_CSV if n in results]
    if args.sql and sql_names:
        print(f"relalg-sql --csv on DuckDB and PostgreSQL: {', '.join(sql_names)}", flush=True)
        try:
            sql = bench_sql(sql_names, args)
        except Failure as e:
            print(f"  FAILED: {e}", flush=True)
            failed.append("relalg-sql --csv")
    summary = report(results, failed, args, sql)
    (args.data / "results.md").write_text(summary)
    print("\n" + summary + f"\n(also in {args.data / 'results.md'})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
