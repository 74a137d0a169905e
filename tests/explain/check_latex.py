#!/usr/bin/env python3
"""Every query relalg-explain --latex writes compiles with pdflatex, and so
do its steps with their rows (--latex --rows).

Usage: check_latex.py RELALG_EXPLAIN SOURCE_DIR PDFLATEX

Writes the LaTeX of every end-to-end case's query that relalg-explain can
write, and of a query whose names, texts and rows hold each of LaTeX's
special characters and bytes outside ASCII, into one document that uses
amsmath and amssymb alone, the formulas in math and the steps with their
rows as they are, and compiles it with pdflatex, which must end without an
error.
"""

import glob
import os
import subprocess
import sys
import tempfile

SPECIAL = ("select(odd_name,OR(EQ(c,'50%&#$'),EQ(c,'{a}~b^c\\d')))\n\n"
           "odd_name(a_1 int, c char)\n1,'50%&#$'\n2,'{a}~b^c\\d'\n3,'Jos\u00e9\tx'\n")


def latex_of(explain, path, *options):
    run = subprocess.run([explain, "--latex", *options, path], capture_output=True, timeout=60)
    if run.returncode != 0:
        return None
    return run.stdout.decode("utf-8").strip()


def main():
    explain, source, pdflatex = sys.argv[1:4]
    formulas = []
    steps = []
    for path in sorted(glob.glob(os.path.join(source, "tests", "cases", "*", "input.txt"))):
        formula = latex_of(explain, path)
        if formula:
            formulas.append((path, formula))
            steps.append((path, latex_of(explain, path, "--rows", "3")))
    with tempfile.TemporaryDirectory() as scratch:
        special = os.path.join(scratch, "special.txt")
        with open(special, "w", encoding="utf-8") as f:
            f.write(SPECIAL)
        formula = latex_of(explain, special)
        if formula is None or "\\%" not in formula or "\\textbackslash{}" not in formula:
            print(f"the special characters were not escaped: {formula}")
            return 1
        formulas.append((special, formula))
        rows = latex_of(explain, special, "--rows", "all")
        if rows is None or "\\textbackslash{}xC3" not in rows or "\\begin{tabular}{ll}" not in rows:
            print(f"the rows were not written as a tabular, escaped: {rows}")
            return 1
        steps.append((special, rows))
        missing = [p for p, s in steps if not s or "\\begin{tabular}" not in s]
        if missing:
            print(f"no steps with rows for {missing}")
            return 1
        body = "\n".join(f"% {p}\n\\begin{{math}}{f}\\end{{math}}\\par" for p, f in formulas)
        body += "\n" + "\n".join(f"% {p} with rows\n{s}\n" for p, s in steps)
        document = ("\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n"
                    "\\sloppy\n\\begin{document}\n" + body + "\n\\end{document}\n")
        with open(os.path.join(scratch, "queries.tex"), "w", encoding="utf-8") as f:
            f.write(document)
        run = subprocess.run([pdflatex, "-interaction=nonstopmode", "-halt-on-error",
                              "queries.tex"], cwd=scratch, capture_output=True, timeout=300)
        if run.returncode != 0:
            log = run.stdout.decode("utf-8", "replace")
            print(log[-3000:])
            return 1
    if len(formulas) < 50:
        print(f"only {len(formulas)} queries were written")
        return 1
    print(f"{len(formulas)} queries compile, and their steps with rows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
