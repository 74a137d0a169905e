#!/usr/bin/env python3
"""Checks the page relalg-explain --html writes for every end-to-end case.

Runs the program over every case folder of tests/explain/cases (with the
folder's arguments), tests/cases and examples (with the input alone), each
time with --html added, and reads each page written with Python's HTML
parser: the page must be valid UTF-8, its tags must balance, it must load
nothing from elsewhere, the report in its script element must be exactly
the one relalg-explain --json writes for the same arguments, the page
must draw it with the playground's own script and style sheet, embedded
whole, and, for a browser that runs no scripts, the drawing must hold the
text drawing the same run writes to standard output, escaped as the page
escapes any text. check_json.py compares that report with the text drawing; the
browser tests of the playground check the drawing the script makes.

The program runs in the 8 MiB stack a program gets by default, which holds
the deepest query within the limit in every build.

Usage: check_pages.py RELALG_EXPLAIN SOURCE_DIR
"""

import codecs
import concurrent.futures
import html.parser
import json
import os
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
        self.data_text = None
        self.in_data = False
        self.scripts = []
        self.styles = []
        self.collecting = None
        # The text of pre#text-tree, and the id of the element it lies in.
        self.text_tree = None
        self.text_tree_in = None
        self.open_ids = []

    def attributes(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            if a["id"] in self.ids:
                self.problems.append(f"id {a['id']} is used twice")
            self.ids.add(a["id"])
        for name in ("src", "href"):
            if name in a:
                self.problems.append(f"<{tag}> loads {a[name]}")
        return a

    def handle_starttag(self, tag, attrs):
        a = self.attributes(tag, attrs)
        if tag in VOID:
            return
        self.open.append(tag)
        self.open_ids.append(a.get("id"))
        if tag == "pre" and a.get("id") == "text-tree":
            self.text_tree = [""]
            self.text_tree_in = self.open_ids[-2] if len(self.open_ids) > 1 else None
            self.collecting = self.text_tree
        elif tag == "script" and a.get("id") == "explain-data":
            self.in_data = True
            self.data_text = ""
        elif tag == "script":
            self.scripts.append("")
            self.collecting = self.scripts
        elif tag == "style":
            self.styles.append("")
            self.collecting = self.styles

    def handle_startendtag(self, tag, attrs):
        self.attributes(tag, attrs)

    def handle_endtag(self, tag):
        if tag in VOID:
            self.problems.append(f"</{tag}> closes a void element")
            return
        if not self.open or self.open[-1] != tag:
            self.problems.append(f"</{tag}> closes <{self.open[-1] if self.open else 'nothing'}>")
            return
        self.open.pop()
        self.open_ids.pop()
        self.in_data = False
        self.collecting = None

    def handle_data(self, data):
        if self.in_data:
            self.data_text += data
        elif self.collecting is not None:
            self.collecting[-1] += data


# One U+FFFD for each byte that is no part of valid UTF-8, as the page does.
codecs.register_error("each_byte", lambda e: ("\ufffd" * (e.end - e.start), e.end))


def as_on_page(text_bytes):
    """`text_bytes` as a page shows it: valid UTF-8, controls pictured."""
    text = text_bytes.decode("utf-8", errors="each_byte")

    def pictured(c):
        if c in "\t\n" or (ord(c) >= 0x20 and ord(c) != 0x7F):
            return c
        return "\u2421" if ord(c) == 0x7F else chr(0x2400 + ord(c))
    return "".join(pictured(c) for c in text)


def check(problems, name, html_bytes, report_bytes, drawing_bytes, source):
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
        problem("no script element holds the report")
        return
    try:
        data = json.loads(p.data_text)
    except json.JSONDecodeError as e:
        problem(f"the report is no JSON: {e}")
        return
    if data != json.loads(report_bytes):
        problem("the page's report is not the one --json writes")
    with open(os.path.join(source, "report", "report.js"), encoding="utf-8") as f:
        script = f.read()
    with open(os.path.join(source, "report", "report.css"), encoding="utf-8") as f:
        style = f.read()
    if [s.strip() for s in p.scripts] != [script.strip()]:
        problem("the page does not draw with the playground's script, whole")
    if not any(style in s for s in p.styles):
        problem("the page does not hold the playground's style sheet, whole")
    if p.text_tree is None:
        problem("the page holds no text drawing for a browser without scripts")
    else:
        if p.text_tree_in != "drawing":
            problem(f"the text drawing lies in {p.text_tree_in}, not in the drawing")
        # The page's heading holds the query line: the drawing starts after it.
        expected = as_on_page(drawing_bytes.split(b"\n", 1)[1] if b"\n" in drawing_bytes else b"")
        if p.text_tree[0] != expected:
            problem("the page's text drawing is not the one written to standard output")
    if (data["error"] is None) == ("error" in p.ids):
        problem("the page shows an error message exactly when the report has an error")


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


def check_all(check_case, checked):
    """Runs check_case, which returns a case's problems and a count, over
    the cases `checked`, a few at a time (ctest runs other tests beside
    this one): the cases are independent, and each mostly waits for its
    programs. Returns all the problems, in the cases' order, and the sum of
    the counts."""
    problems, total = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for found, count in pool.map(check_case, checked):
            problems += found
            total += count
    return problems, total


def main():
    program, source = os.path.abspath(sys.argv[1]), sys.argv[2]

    def limit_stack():
        resource.setrlimit(resource.RLIMIT_STACK, (8 << 20, resource.RLIM_INFINITY))

    def check_case(case):
        """The problems of one case's page, and whether one was written."""
        name, folder, args = case
        problems = []
        with tempfile.TemporaryDirectory() as scratch:
            shutil.copy(os.path.join(folder, "input.txt"), scratch)
            run = subprocess.run([program, "--html", "checked.html"] + args, cwd=scratch,
                                 capture_output=True, timeout=120, check=False,
                                 preexec_fn=limit_stack)
            if run.returncode not in (0, 1, 2) or b"Sanitizer" in run.stderr:
                return [f"{name}: status {run.returncode}: {run.stderr[-2000:]!r}"], 0
            written = os.path.join(scratch, "checked.html")
            if not os.path.exists(written):
                return [], 0
            with open(written, "rb") as f:
                html_bytes = f.read()
            reported = subprocess.run([program, "--json"] + args, cwd=scratch,
                                      capture_output=True, timeout=120, check=False,
                                      preexec_fn=limit_stack)
            check(problems, name, html_bytes, reported.stdout, run.stdout, source)
        return problems, 1

    checked = [c for c in cases(source) if os.path.exists(os.path.join(c[1], "input.txt"))]
    problems, pages = check_all(check_case, checked)
    for p in problems:
        print(p, file=sys.stderr)
    if pages == 0:
        problems.append("no page was written")
        print("no page was written", file=sys.stderr)
    print(f"check_pages: {pages} pages checked, {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
