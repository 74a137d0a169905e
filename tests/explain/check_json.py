#!/usr/bin/env python3
"""Checks the report relalg-explain --json writes for every end-to-end case.

Runs the program over every case folder of tests/explain/cases (with the
folder's arguments), tests/cases and examples (with the input alone), once
drawing the tree as text and once with --json added, each time also with
--rows all when the arguments give no --rows. The report must be valid
JSON whose first member is its version; its steps must agree, in order,
with the lines of the drawing: the same states, row counts, condition
counts and runs of elided nodes, and under each table the same header line
and rows; every table's sample and "more" must add up to its rows; its
error and warnings must be the text written to standard error, which must
be the text the drawing's run wrote.

Usage: check_json.py RELALG_EXPLAIN SOURCE_DIR [STACK_MIB]
"""

import json
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_pages import cases, check_all  # noqa: E402

STATE = [
    (re.compile(r"  (\d+) rows?  "), "yielded"),
    (re.compile(r"  held for (\d+) of (\d+) rows?( before the error)?$"), "held"),
    (re.compile(r"  FAILED$"), "failed"),
    (re.compile(r"  not finished$"), "unfinished"),
    (re.compile(r"  not evaluated$"), "unevaluated"),
    (re.compile(r"  ignored$"), "ignored"),
]
ELIDED = re.compile(r"\.\.\. (\d+) nodes? not shown, on levels (\d+) to (\d+)$")


def node_blocks(drawing):
    """Per node line of a text drawing: its state, its counts and the lines
    of rows written under it."""
    blocks = []
    for line in drawing.split("\n")[1:]:
        if not line:
            continue
        elided = ELIDED.search(line)
        if elided:
            blocks.append(("elided", tuple(int(g) for g in elided.groups()), []))
            continue
        for pattern, state in STATE:
            m = pattern.search(line)
            if m:
                counts = tuple(int(g) for g in m.groups()[:2] if g and g.isdigit())
                blocks.append((state, counts, []))
                break
        else:
            if blocks:
                blocks[-1][2].append(line)
    return blocks


def step_state(step):
    if step["state"] == "elided":
        return ("elided", (step["nodes"], step["from"], step["to"]))
    if step["state"] == "yielded":
        return ("yielded", (step["table"]["rows"],))
    if step["state"] == "held":
        return ("held", (step["held"], step["tested"]))
    return (step["state"], ())


def rows_wanted(args):
    if "--rows" not in args:
        return 0
    value = args[args.index("--rows") + 1]
    return float("inf") if value == "all" else int(value)


def check(problems, name, drawing, report_text, err, args):
    def problem(text):
        problems.append(f"{name} {' '.join(args)}: {text}")

    try:
        report = json.loads(report_text)
    except json.JSONDecodeError as e:
        problem(f"the report is no JSON: {e}")
        return
    if list(report)[:1] != ["version"] or report["version"] != 1:
        problem(f"the report does not start with its version: {list(report)[:3]}")
    told = "".join(w["text"] for w in report["warnings"])
    if report["error"] is not None:
        told += report["error"]["text"]
    if told != err:
        problem(f"the report tells {told!r}, standard error {err!r}")
    steps = report["steps"]
    blocks = node_blocks(drawing) if drawing else []
    if [step_state(s) for s in steps] != [(state, counts) for state, counts, _ in blocks]:
        problem(f"the report's steps {[step_state(s) for s in steps]} differ from the drawing's "
                f"{[(state, counts) for state, counts, _ in blocks]}")
        return
    wanted = rows_wanted(args)
    for s, (_, _, lines) in zip(steps, blocks):
        if s["state"] != "yielded" or wanted == 0:
            if lines:
                problem(f"{s['label']}: rows drawn under a step that shows none: {lines}")
            continue
        t = s["table"]
        shown = t["sample"][: int(min(wanted, len(t["sample"])))]
        expected = [t["heading"]] + [",".join(values) for values in shown]
        if len(shown) < t["rows"]:
            expected.append(f"... and {t['rows'] - len(shown)} more")
        if len(lines) != len(expected) or any(not line.endswith(" " + e)
                                              for line, e in zip(lines, expected)):
            problem(f"{s['label']}: the drawing shows {lines}, the report {expected}")
    for t in [s["table"] for s in report["steps"] if "table" in s] + report["tables"]:
        if len(t["sample"]) + t["more"] != t["rows"]:
            problem(f"{t['heading']}: {len(t['sample'])} rows shown and {t['more']} more make "
                    f"no {t['rows']}")
        if any(len(values) != len(t["columns"]) for values in t["sample"]):
            problem(f"{t['heading']}: a row's values do not match its columns")
    failed = [i for i, s in enumerate(report["steps"]) if s["state"] == "failed"]
    if report["failedStep"] is None and failed or \
            report["failedStep"] is not None and failed != [report["failedStep"]]:
        problem(f"the failed step is {report['failedStep']}, the failed steps are {failed}")
    if (report["result"] is None) != (report["error"] is not None):
        problem("a report has a result exactly when it has no error")


def main():
    program, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    stack = int(sys.argv[3]) if len(sys.argv) > 3 else 8

    def limit_stack():
        resource.setrlimit(resource.RLIMIT_STACK, (stack << 20, resource.RLIM_INFINITY))

    def run(args, scratch):
        return subprocess.run([program] + args, cwd=scratch, capture_output=True, timeout=120,
                              check=False, preexec_fn=limit_stack)

    def check_case(case):
        """The problems of one case's reports, and how many were checked."""
        name, folder, args = case
        problems, reports = [], 0
        variants = [args] if "--rows" in args else [args, ["--rows", "all"] + args]
        for variant in variants:
            with tempfile.TemporaryDirectory() as scratch:
                shutil.copy(os.path.join(folder, "input.txt"), scratch)
                drawn = run(variant, scratch)
                reported = run(["--json"] + variant, scratch)
            if reported.returncode != drawn.returncode or b"Sanitizer" in reported.stderr:
                problems.append(f"{name}: status {reported.returncode} with --json, "
                                f"{drawn.returncode} without: {reported.stderr[-2000:]!r}")
                continue
            if reported.stderr != drawn.stderr:
                problems.append(f"{name}: --json changes what goes to standard error")
            if not reported.stdout:
                continue
            reports += 1
            check(problems, name, drawn.stdout.decode("utf-8", "replace"),
                  reported.stdout.decode("utf-8"), reported.stderr.decode("utf-8", "replace"),
                  variant)
        return problems, reports

    # Notation is written instead of the drawing, and with --json refused.
    checked = [c for c in cases(source) if os.path.exists(os.path.join(c[1], "input.txt"))
               and not {"--html", "--help", "--unicode", "--latex"} & set(c[2])]
    problems, reports = check_all(check_case, checked)
    for p in problems:
        print(p, file=sys.stderr)
    if reports == 0:
        problems.append("no report was written")
    print(f"check_json: {reports} reports checked, {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
