#!/usr/bin/env python3
"""Times relalg-check --grade on a class of 1,000 submissions over three
table files of 1,000 rows each, on one core; with --set, 1,000 submission
folders to an exercise set of three tasks over the same files. Not a test:
it prints the figure that docs/performance.md quotes, and fails when the
grading does not end with status 0 or grades a submission other than its
kind expects."""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import time

REFERENCE = "project(select(product(emp,dept),AND(EQ(dept,no),GT(salary,3000))),name,title)"

# What students hand in, as (verdict, query); blanks are put in at random so
# that equal answers are seldom equal texts.
ANSWERS = [
    ("correct", REFERENCE),
    ("correct", "project(select(product(emp,dept),AND(GT(salary,3000),EQ(dept,no))),name,title)"),
    ("correct", "project(select(select(product(emp,dept),EQ(dept,no)),GT(salary,3000)),name,title)"),
    ("wrong", "project(select(product(emp,dept),GT(salary,3000)),name,title)"),
    ("wrong", "project(select(product(emp,dept),AND(EQ(dept,no),GTE(salary,3000))),name,title)"),
    ("wrong", "project(select(product(emp,dept),AND(EQ(dept,no),LT(salary,3000))),name,title)"),
    ("wrong", "project(select(product(emp,dept),EQ(dept,no)),name,title)"),
    ("wrong", "project(select(product(emp,dept),AND(EQ(dept,no),GT(salary,3000))),name)"),
    ("failed", "project(select(product(emps,dept),AND(EQ(dept,no),GT(salary,3000))),name,title)"),
    ("failed", "project(select(product(emp,dept),AND(EQ(dept,no),GT(salary,3000))),title,name)"),
    ("not gradable", "I do not know"),
]


# The set's other two tasks and what students hand in for them.
TASKS = [
    ("Rich staff and their departments", REFERENCE, ANSWERS),
    ("Who earns more than 3000", "project(select(emp,GT(salary,3000)),name)", [
        ("correct", "project(select(emp,GT(salary,3000)),name)"),
        ("correct", "project(select(emp,LT(3000,salary)),name)"),
        ("wrong", "project(select(emp,GTE(salary,3000)),name)"),
        ("wrong", "project(emp,name)"),
        ("wrong", "project(select(emp,GT(salary,3000)),id)"),
        ("failed", "project(select(emp,GT(salary,3000)),title)"),
        ("not gradable", "SELECT name FROM emp WHERE salary > 3000"),
    ]),
    ("Departments without a rich employee",
     "minus(project(dept,no),project(select(emp,GT(salary,3900)),dept))", [
        ("correct", "minus(project(dept,no),project(select(emp,GT(salary,3900)),dept))"),
        ("correct", "minus(project(dept,no),project(select(emp,LT(3900,salary)),dept))"),
        ("wrong", "minus(project(select(emp,GT(salary,3900)),dept),project(dept,no))"),
        ("wrong", "project(dept,no)"),
        ("failed", "minus(project(dept,no),project(select(emps,GT(salary,3900)),dept))"),
    ]),
]


def table_file(rng, label):
    # 900 employees over 100 departments: 1,000 rows, salaries around 3000.
    # Employee 0 earns exactly 3000, where GT and GTE part.
    emp = "".join(f"{i},'e{i}',{rng.randrange(100)},{3000 if i == 0 else rng.randrange(2000, 4000)}\n"
                  for i in range(900))
    dept = "".join(f"{i},'d{i}'\n" for i in range(100))
    return (f"{label}\n\nemp(id int, name char(20), dept int, salary int)\n" + emp +
            "\ndept(no int, title char(20))\n" + dept + "\n")


def spaced(rng, query):
    # A blank after some commas changes the text, not the query.
    return "".join(c + (" " if c == "," and rng.random() < 0.3 else "") for c in query)


def timed(args, repeat):
    """The best time of `repeat` runs of `args`, and the last run; exits
    when a run ends with a status other than 0."""
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
        if done.returncode != 0:
            sys.exit(f"status {done.returncode}: {done.stderr.strip()}")
    return best, done


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build", help="the build directory (default: build)")
    parser.add_argument("--repeat", type=int, default=3, help="runs (default: 3)")
    parser.add_argument("--core", default="0", help="the core to run on (default: 0)")
    parser.add_argument("--distinct", action="store_true",
                        help="every submission a different select against select(emp,GT(salary,3000))")
    parser.add_argument("--submissions", type=int, default=1000,
                        help="submissions in the class (default: 1000)")
    parser.add_argument("--set", action="store_true",
                        help="a folder per submission to a set of three tasks")
    a = parser.parse_args()
    if a.set:
        return set_bench(a)
    data = os.path.join(a.build, "bench-grade")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(os.path.join(data, "subs"))
    rng = random.Random("grade")
    tables = []
    for i, flag in enumerate(["--tables", "--tables", "--hidden"]):
        path = os.path.join(data, f"tables{i + 1}.txt")
        with open(path, "w") as f:
            f.write(table_file(rng, f"table file {i + 1}"))
        tables += [flag, path]
    reference = os.path.join(data, "reference.txt")
    with open(reference, "w") as f:
        f.write(("select(emp,GT(salary,3000))" if a.distinct else REFERENCE) + "\n")
    expected = {}
    subs = []
    for n in range(a.submissions):
        if a.distinct:
            # A different constant each time: no two submissions share a
            # tree, so none reuses another's evaluation.
            kind = "correct" if n == 0 else "wrong"
            query = f"select(emp,GT(salary,{3000 + n}))"
        else:
            kind, query = ANSWERS[rng.randrange(len(ANSWERS))]
        path = os.path.join(data, "subs", f"s{n:04}.txt")
        with open(path, "w") as f:
            f.write(spaced(rng, query) + "\n")
        expected[path] = kind
        subs.append(path)
    check = os.path.join(a.build, "check", "relalg-check")
    args = ["taskset", "-c", a.core, check, "--grade", "--format", "csv"] + tables + [reference]
    best, done = timed(args + subs, a.repeat)
    graded = {}
    for line in done.stdout.splitlines()[1:]:
        file, verdict = line.split(",")[:2]
        graded[file] = verdict
    wrong = [f for f in subs if graded.get(f) != expected[f]]
    if wrong:
        sys.exit(f"{len(wrong)} submissions graded otherwise than expected, first {wrong[0]}")
    counts = {}
    for v in graded.values():
        counts[v] = counts.get(v, 0) + 1
    print(("different selects: " if a.distinct else "a class of 11 answers: ") +
          f"{a.submissions:,} submissions, three table files of 1,000 rows, one core: {best:.3f} s "
          f"(best of {a.repeat}); " + ", ".join(f"{n} {v}" for v, n in sorted(counts.items())))


def set_bench(a):
    data = os.path.join(a.build, "bench-grade-set")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(os.path.join(data, "subs"))
    rng = random.Random("grade set")
    for i in range(3):
        with open(os.path.join(data, f"tables{i + 1}.txt"), "w") as f:
            f.write(table_file(rng, "" if i < 2 else "salaries around 3000"))
    tasks = [{"title": title, "text": title + ".", "reference": reference, "file": f"q{n + 1}.txt"}
             for n, (title, reference, _) in enumerate(TASKS)]
    with open(os.path.join(data, "set.json"), "w") as f:
        json.dump({"version": 2, "title": "The bench's set", "tables files": ["tables1.txt", "tables2.txt"],
                   "hidden": ["tables3.txt"], "tasks": tasks}, f)
    expected = {}
    folders = []
    for n in range(a.submissions):
        folder = os.path.join(data, "subs", f"s{n:04}")
        os.makedirs(folder)
        for t, (_, _, answers) in enumerate(TASKS):
            kind, query = answers[rng.randrange(len(answers))]
            with open(os.path.join(folder, f"q{t + 1}.txt"), "w") as f:
                f.write(spaced(rng, query) + "\n")
            expected[(folder, str(t + 1))] = kind
        folders.append(folder)
    check = os.path.join(a.build, "check", "relalg-check")
    args = ["taskset", "-c", a.core, check, "--grade", "--format", "csv", "--set",
            os.path.join(data, "set.json")] + folders
    best, done = timed(args, a.repeat)
    graded = {}
    for line in done.stdout.splitlines()[1:]:
        folder, task, _, verdict = line.split(",")[:4]
        graded[(folder, task)] = verdict
    wrong = [k for k in expected if graded.get(k) != expected[k]]
    if wrong:
        sys.exit(f"{len(wrong)} answers graded otherwise than expected, first {wrong[0]}: "
                 f"{graded.get(wrong[0])}, not {expected[wrong[0]]}")
    counts = {}
    for v in graded.values():
        counts[v] = counts.get(v, 0) + 1
    print(f"a set of three tasks: {a.submissions:,} submission folders, three table files of "
          f"1,000 rows, one core: {best:.3f} s (best of {a.repeat}); " +
          ", ".join(f"{n} {v}" for v, n in sorted(counts.items())))


if __name__ == "__main__":
    main()
