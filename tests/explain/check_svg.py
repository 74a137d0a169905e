#!/usr/bin/env python3
"""Every tree relalg-explain --svg draws is a static SVG that names each step
with its count.

Usage: check_svg.py RELALG_EXPLAIN SOURCE_DIR

For the input of every end-to-end case (tests/cases and tests/explain/cases)
whose tables load, writes the picture with --svg and the report with --json,
parses the picture as XML and checks, against the report: a box per step,
labelled, with the count the page's box would show, the header of each
step that gave a table, the message under the failed step, boxes placed
by the page's rule (each leaf in the next slot, each parent centred above
its children, a row per level), each state's outline, black and white
alone, and no script, event handler or style sheet anywhere.
"""

import glob
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
SIGNS = "σπρ×∪−∧∨¬"
# The outline of each state's box: its width and dashes.
LINES = {"yielded": ("1.2", None), "held": ("1.2", None), "failed": ("3.5", None),
         "unevaluated": ("1.2", "5 3"), "unfinished": ("1.2", "5 3"), "ignored": ("1.2", "5 3"),
         "elided": ("1", "2 3")}


def count_text(step):
    if step["kind"] == "elided":
        return f"levels {step['from']} to {step['to']}"
    state = step["state"]
    if state == "yielded":
        rows = step["table"]["rows"]
        return f"{rows} row" + ("" if rows == 1 else "s")
    if state == "held":
        return f"held for {step['held']} of {step['tested']}"
    return {"failed": "FAILED", "unfinished": "not finished", "unevaluated": "not evaluated",
            "ignored": "ignored"}[state]


def cut(text):
    """What of `text` a box shows before its ellipsis, if it has one."""
    return text[:-1] if text.endswith("\u2026") else text


def pictured(text):
    """`text` as a picture shows it: control characters as their pictures."""
    return "".join(chr(0x2400 + ord(c)) if ord(c) < 32 and c not in "\t\n" else c for c in text)


def check(path, report, picture):
    """The faults of `picture` against `report`, as lines."""
    faults = []
    for element in picture.iter():
        if element.tag == SVG + "script" or any(a.startswith("on") for a in element.attrib):
            faults.append(f"{element.tag} runs a script")
        if element.tag == SVG + "style" or "style" in element.attrib:
            faults.append(f"{element.tag} has a style sheet")
        # Black on white, so that it prints as it shows.
        for paint in ("fill", "stroke"):
            if element.get(paint, "black") not in ("black", "white", "none"):
                faults.append(f"{element.tag} is painted {element.get(paint)}")
    boxes = {g.get("data-step"): g for g in picture.iter(SVG + "g")}
    steps = report["steps"]
    if len(boxes) != len(steps):
        faults.append(f"{len(boxes)} boxes for {len(steps)} steps")
    places = {}
    for i, step in enumerate(steps):
        g = boxes.get(str(i))
        if g is None:
            faults.append(f"no box for step {i}")
            continue
        texts = {t.get("class"): "".join(t.itertext()) for t in g.iter(SVG + "text")}
        label = texts.get("step-label", "")
        table = step["kind"] == "relation" and not any(s["parent"] == i for s in steps)
        named = pictured(step["label"]).startswith(cut(label))
        if not label:
            faults.append(f"step {i} has no label")
        elif (table and not named) or (step["kind"] == "relation" and not table and
                                       label[0] not in SIGNS and not named):
            faults.append(f"step {i} is labelled {label!r}, not by {step['label']!r}")
        if texts.get("step-count") != count_text(step):
            faults.append(f"step {i} counts {texts.get('step-count')!r}, not {count_text(step)!r}")
        if step.get("table") and not pictured(step["table"]["heading"]).startswith(
                cut(texts.get("step-heading", "-"))):
            faults.append(f"step {i} has the header {texts.get('step-heading')!r}")
        if (i == report["failedStep"]) != ("step-error" in texts):
            faults.append(f"step {i} and the error's message")
        rect = g.find(SVG + "rect")
        places[i] = (float(rect.get("x")), float(rect.get("y")))
        # Without colour, the line tells the states apart.
        line = (rect.get("stroke-width"), rect.get("stroke-dasharray"))
        if line != LINES.get(step["state"] if step["kind"] != "elided" else "elided"):
            faults.append(f"step {i} ({step['state']}) is outlined {line}")
    if faults or not steps:
        return faults
    # The page's layout: leaves in consecutive slots in preorder, parents
    # centred over their children, levels a row apart.
    children = {i: [j for j, s in enumerate(steps) if s["parent"] == i] for i in range(len(steps))}
    leaves = [places[i][0] for i in range(len(steps)) if not children[i]]
    if any(b - a != 192 for a, b in zip(leaves, leaves[1:])) or leaves[0] != 12:
        faults.append(f"leaves are not in consecutive slots: {leaves}")
    for i, kids in children.items():
        if kids:
            xs = [places[k][0] for k in kids]
            if places[i][0] != (min(xs) + max(xs)) / 2:
                faults.append(f"step {i} is not centred over its children")
            if any(places[k][1] != places[i][1] + 84 for k in kids):
                faults.append(f"the children of step {i} are not a level below it")
    return faults


def main():
    explain, source = sys.argv[1:3]
    inputs = sorted(glob.glob(os.path.join(source, "tests", "cases", "*", "input.txt")) +
                    glob.glob(os.path.join(source, "tests", "explain", "cases", "*", "input.txt")))
    drawn = 0
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "tree.svg")
        for path in inputs:
            run = subprocess.run([explain, "--json", path], capture_output=True, timeout=120)
            report = json.loads(run.stdout.decode("utf-8"))
            if not report["steps"]:
                continue
            subprocess.run([explain, "--svg", out, path], capture_output=True, timeout=120)
            try:
                picture = ET.parse(out).getroot()
            except ET.ParseError as e:
                print(f"{path}: not XML: {e}")
                failed += 1
                continue
            faults = check(path, report, picture)
            for fault in faults:
                print(f"{path}: {fault}")
            failed += bool(faults)
            drawn += 1
            os.remove(out)
    if drawn < 100:
        print(f"only {drawn} trees were drawn")
        return 1
    print(f"{drawn} trees drawn, {failed} with faults")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
