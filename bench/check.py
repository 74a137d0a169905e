#!/usr/bin/env python3
"""Times relalg-check on four wrong queries over large tables, beside
relalg's own run on the same input. Not a test: it prints the figures that
docs/performance.md quotes."""

import argparse
import os
import random
import subprocess
import sys
import time

DIVISION = ("minus(project(enrolled,sid),project(minus(product(project(enrolled,sid),course),"
            "enrolled),sid))")
WRONG_DIVISION = ("minus(project(enrolled,sid),project(minus(enrolled,product(project(enrolled,"
                  "sid),course)),sid))")


def select_input(rng):
    # One row holds the constant, so the two differ on the given rows.
    rows = "50000,'v0'\n" + "".join(f"{rng.randrange(100000)},'v{rng.randrange(1000)}'\n"
                                    for _ in range(99999))
    return "select(t,GT(a,50000))\n\nt(a int, b char)\n" + rows, "select(t,GTE(a,50000))"


def join_input(rng):
    emp = "".join(f"{i},'e{i}',{rng.randrange(1000)}\n" for i in range(10000))
    dept = "".join(f"{i},'d{i}'\n" for i in range(1000))
    return ("project(product(emp,dept),name,title)\n\nemp(id int, name char, dept int)\n" + emp +
            "\ndept(no int, title char)\n" + dept,
            "project(select(product(emp,dept),EQ(dept,no)),name,title)")


def minus_input(rng):
    p = "".join(f"{i}\n" for i in range(0, 100000, 2))
    q = "".join(f"{i}\n" for i in range(0, 100000, 3))
    return "minus(q,p)\n\np(x int)\n" + p + "\nq(x int)\n" + q, "minus(p,q)"


def division_input(rng):
    courses = [f"'c{i}'" for i in range(10)]
    rows = []
    for sid in range(2000):
        taken = courses if sid % 10 == 0 else rng.sample(courses, rng.randrange(1, 10))
        rows += [f"{sid},{c}\n" for c in taken]
    return (WRONG_DIVISION + "\n\nenrolled(sid int, course char)\n" + "".join(rows) +
            "\ncourse(course char)\n" + "".join(c + "\n" for c in courses), DIVISION)


WORKLOADS = [
    ("C1", "100,000 rows, GT for GTE", select_input),
    ("C2", "10,000 x 1,000 rows, join without its condition", join_input),
    ("C3", "50,000 and 33,334 rows, minus operands swapped", minus_input),
    ("C4", "division of 10,000 rows by 10, inner minus swapped", division_input),
]


def timed(args):
    start = time.perf_counter()
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return time.perf_counter() - start, done


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build", help="the build directory (default: build)")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each program (default: 3)")
    a = parser.parse_args()
    data = os.path.join(a.build, "bench-check")
    os.makedirs(data, exist_ok=True)
    relalg = os.path.join(a.build, "relalg")
    check = os.path.join(a.build, "check", "relalg-check")
    print("| workload | input | relalg s | relalg-check s | counterexample |")
    print("|---|---|---|---|---|")
    failed = False
    for name, what, make in WORKLOADS:
        contents, reference = make(random.Random(name))
        path = os.path.join(data, name + ".txt")
        with open(path, "w") as f:
            f.write(contents)
        output = os.path.join(data, name + "-output.txt")
        base = min(timed([relalg, path, output])[0] for _ in range(a.repeat))
        runs = [timed([check, "--expect", reference, path]) for _ in range(a.repeat)]
        took = min(t for t, _ in runs)
        report = runs[0][1]
        found = next((l for l in report.stdout.splitlines() if "ounterexample:" in l), "none")
        if report.returncode != 3:
            failed = True
            found = f"status {report.returncode}: {report.stderr.strip()}"
        print(f"| {name} | {what} | {base:.3f} | {took:.3f} | {found} |")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
