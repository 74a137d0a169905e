// What a check found in the answer's own line, as marks for the answer's
// editor: relalg's error and warnings about line 1 of answer.txt (the file
// a check names the answer's input), and relalg-check's fault, the step
// that first goes wrong on the counterexample.
import { placeIn } from "./messages.js";

const about = /^relalg: answer\.txt:1:(\d+): (warning: )?(.*)$/;

// relalg's messages `text` about the answer's line, each { column, length,
// severity, message }: the place from the message's line, the length from
// the caret line under its excerpt.
export function problemsInAnswer(text) {
  const found = [];
  for (const block of text.split(/\n(?=relalg: )/)) {
    const [first, ...rest] = block.split("\n");
    const m = about.exec(first);
    if (!m) continue;
    const caret = rest.map((l) => /^ *\| *(\^~*)/.exec(l)).find(Boolean);
    found.push({
      column: Number(m[1]),
      length: caret ? caret[1].length : 1,
      severity: m[2] ? "warning" : "error",
      message: m[3],
    });
  }
  return found;
}

// The fault of a check's report as a problem like those above.
export function faultProblem(fault) {
  return { column: fault.column, length: fault.length, severity: "error", message: fault.why };
}

// The marks of `problems` in `doc`, the editor's text of the line `query`
// that was checked; a problem outside the text is left out.
export function marksFor(doc, query, problems) {
  const bytes = new TextEncoder().encode(query);
  const marks = [];
  for (const p of problems) {
    const place = placeIn(doc, bytes, { line: 1, column: p.column, length: p.length });
    if (place) marks.push({ ...place, severity: p.severity, message: p.message });
  }
  return marks;
}
