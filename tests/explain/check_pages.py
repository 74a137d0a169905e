#!/usr/bin/env python3
"""Checks the page relalg-explain --html writes for every end-to-end case.

Runs the program over every case folder of tests/explain/cases (with the
folder's arguments), tests/cases and examples (with the input alone), each
time with --html added, and reads each page written with Python's HTML
parser: the page must be valid UTF-8, its tags must balance, it must load
nothing from elsewhere, the data in its script element must parse as JSON,
every box of the drawing must stand for one step of the data, no two boxes
may overlap, and the steps
must agree, in order, with the lines of the text drawing written at the same
time: the same states, row counts and condition counts.

The program runs in the 8 MiB stack a program gets by default, which holds
the deepest query within the limit in every build.

Usage: check_pages.py RELALG_EXPLAIN SOURCE_DIR
"""

import html.parser
import json
import os
import re
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}


class page(html.parser.HTMLParser):
    """The structure of a page: balanced tags, boxes, ids and the data."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.problems = []
        self.ids = set()
        self.boxes = []
        self.data_text = None
        self.in_data = False

    def attributes(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            if a["id"] in self.ids:
                self.problems.append(f"id {a['id']} is used twice")
            self.ids.add(a["id"])
        for name in ("src", "href"):
            if name in a:
                self.problems.append(f"<{tag}> loads {a[name]}")
        if tag == "g" and "step" in a.get("class", "").split():
            self.boxes.append(a)
        return a

    def handle_starttag(self, tag, attrs):
        a = self.attributes(tag, attrs)
        if tag in VOID:
            return
        self.open.append(tag)
        if tag == "script" and a.get("id") == "explain-data":
            self.in_data = True
            self.data_text = ""

    def handle_startendtag(self, tag, attrs):
        a = self.attributes(tag, attrs)
        if tag == "rect" and self.open and self.open[-1] == "g" and self.boxes:
            self.boxes[-1]["rect"] = tuple(float(a[k]) for k in ("x", "y", "width", "height"))

    def handle_endtag(self, tag):
        if tag in VOID:
            self.problems.append(f"</{tag}> closes a void element")
            return
        if not self.open or self.open[-1] != tag:
            self.problems.append(f"</{tag}> closes <{self.open[-1] if self.open else 'nothing'}>")
            return
        self.open.pop()
        self.in_data = False

    def handle_data(self, data):
        if self.in_data:
            self.data_text += data


STATE = [
    (re.compile(r"  (\d+) rows?  "), "yielded"),
    (re.compile(r"  held for (\d+) of (\d+) rows?( before the error)?$"), "held"),
    (re.compile(r"  FAILED$"), "failed"),
    (re.compile(r"  not finished$"), "unfinished"),
    (re.compile(r"  not evaluated$"), "unevaluated"),
    (re.compile(r"  ignored$"), "ignored"),
]
ELIDED = re.compile(r"\.\.\. \d+ nodes? not shown, on levels \d+ to \d+$")


def drawn_states(drawing):
    """The state and counts of each node line of a text drawing, in order."""
    states = []
    for line in drawing.split("\n")[1:]:
        if ELIDED.search(line):
            continue
        for pattern, state in STATE:
            m = pattern.search(line)
            if m:
                states.append((state, tuple(int(g) for g in m.groups()[:2] if g and g.isdigit())))
                break
    return states


def step_state(step):
    if step["state"] == "yielded":
        return ("yielded", (step["rows"],))
    if step["state"] == "held":
        return ("held", (step["held"], step["tested"]))
    return (step["state"], ())


def check(problems, name, drawing, html_bytes, page_rows):
    def problem(text):
        problems.append(f"{name}: {text}")

    try:
        text = html_bytes.decode("utf-8")
    except UnicodeDecodeError as e:
        problem(f"the page is no valid UTF-8: {e}")
        return
    p = page()
    p.feed(text)
    p.close()
    for text_problem in p.problems:
        problem(text_problem)
    if p.open:
        problem(f"tags left open: {p.open}")
    if p.data_text is None:
        problem("no script element holds the data")
        return
    try:
        data = json.loads(p.data_text)
    except json.JSONDecodeError as e:
        problem(f"the data is no JSON: {e}")
        return
    steps = data["steps"]
    if len(p.boxes) != len(steps):
        problem(f"{len(p.boxes)} boxes for {len(steps)} steps")
    for i, box in enumerate(p.boxes):
        if box.get("id") != f"step-{i}" or box.get("data-step") != str(i):
            problem(f"box {i} is named {box.get('id')}, data-step {box.get('data-step')}")
        elif i < len(steps):
            classes = box.get("class", "").split()
            if f"state-{steps[i]['state']}" not in classes:
                problem(f"box {i} has classes {classes}, its step the state {steps[i]['state']}")
    # Boxes of one level share their top; the levels lie apart.
    rects = sorted((box["rect"][1], box["rect"][0], box["rect"][2])
                   for box in p.boxes if "rect" in box)
    if len(rects) != len(p.boxes):
        problem("a box has no rectangle")
    for (y1, x1, w1), (y2, x2, _) in zip(rects, rects[1:]):
        if y1 == y2 and x2 < x1 + w1:
            problem(f"the boxes at ({x1}, {y1}) and ({x2}, {y2}) overlap")
    drawn = drawn_states(drawing)
    shown = [step_state(s) for s in steps if s["kind"] != "elided"]
    if drawn != shown:
        problem(f"the page's steps {shown} differ from the drawing's {drawn}")
    for item in [s for s in steps if s["state"] == "yielded"] + data["tables"]:
        if len(item["sample"]) + item["more"] != item["rows"]:
            problem(f"{item['heading']}: {len(item['sample'])} rows shown and {item['more']} "
                    f"more make no {item['rows']}")
        if len(item["sample"]) > page_rows:
            problem(f"{item['heading']}: more than {page_rows} rows shown")
        if any(len(values) != len(item["columns"]) for values in item["sample"]):
            problem(f"{item['heading']}: a row's values do not match its columns")
    failed = [i for i, s in enumerate(steps) if s["state"] == "failed"]
    if data["error"] is None:
        if failed:
            problem("a step failed, and the page has no error")
        if data["result"] != 0 or steps[0]["state"] != "yielded":
            problem("a query without an error has no result")
    else:
        if failed != [data["error"]["step"]]:
            problem(f"the error names step {data['error']['step']}, the failed steps are {failed}")
        if "error" not in p.ids:
            problem("the error message is not on the page")
        if data["result"] != -1:
            problem("a failed query has a result")


def cases(source):
    """(name, folder, arguments) for every case folder with an input."""
    found = []
    explain_cases = os.path.join(source, "tests", "explain", "cases")
    for name in sorted(os.listdir(explain_cases)):
        folder = os.path.join(explain_cases, name)
        args_file = os.path.join(folder, "args")
        args = ["input.txt"]
        if os.path.exists(args_file):
            with open(args_file) as f:
                args = shlex.split(f.read())
        found.append((f"tests/explain/cases/{name}", folder, args))
    for group in ("tests/cases", "examples"):
        for name in sorted(os.listdir(os.path.join(source, group))):
            folder = os.path.join(source, group, name)
            if os.path.isdir(folder):
                found.append((f"{group}/{name}", folder, ["input.txt"]))
    return found


def page_rows(args):
    if "--rows" in args:
        value = args[args.index("--rows") + 1]
        return float("inf") if value == "all" else int(value)
    return 100


def main():
    program, source = os.path.abspath(sys.argv[1]), sys.argv[2]

    def limit_stack():
        resource.setrlimit(resource.RLIMIT_STACK, (8 << 20, resource.RLIM_INFINITY))
    problems = []
    pages = 0
    for name, folder, args in cases(source):
        if not os.path.exists(os.path.join(folder, "input.txt")):
            continue
        with tempfile.TemporaryDirectory() as scratch:
            shutil.copy(os.path.join(folder, "input.txt"), scratch)
            run = subprocess.run([program, "--html", "checked.html"] + args, cwd=scratch,
                                 capture_output=True, timeout=120, check=False,
                                 preexec_fn=limit_stack)
            if run.returncode not in (0, 1, 2) or b"Sanitizer" in run.stderr:
                problems.append(f"{name}: status {run.returncode}: {run.stderr[-2000:]!r}")
                continue
            written = os.path.join(scratch, "checked.html")
            if not os.path.exists(written):
                continue
            with open(written, "rb") as f:
                html_bytes = f.read()
            pages += 1
            check(problems, name, run.stdout.decode("utf-8", "replace"), html_bytes,
                  page_rows(args))
    for p in problems:
        print(p, file=sys.stderr)
    if pages == 0:
        problems.append("no page was written")
        print("no page was written", file=sys.stderr)
    print(f"check_pages: {pages} pages checked, {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
