// The diagnostics of a run, for the page to list and mark in the editor:
// the warnings and the error of the run's report, each with the place the
// report gives it, or, for a run that made no report (an input it could
// not read, memory that ran out), its messages as one error without a
// place. The list shows each exactly as relalg wrote it, line for line.

import { element } from "../../report/report.js";

// { severity, line, column, length, message, text, remarks }: line and
// column are 1-based (line 0: no line, column 0: the whole line), length
// is the item's length in bytes, text is the message as relalg wrote it,
// and remarks its hints and notes, each with its own place.
export function diagnostics(report, messages) {
  if (!report) {
    const text = messages.replace(/\n$/, "");
    return text ? [{ severity: "error", line: 0, column: 0, length: 0, message: text, text, remarks: [] }] : [];
  }
  const all = report.warnings.map((w) => ({ ...w, severity: "warning" }));
  if (report.error) all.push({ ...report.error, severity: "error" });
  return all.map((p) => ({
    severity: p.severity,
    line: p.line,
    column: p.column,
    length: p.length,
    message: p.message,
    text: p.text.replace(/\n$/, ""),
    remarks: p.remarks ?? [],
  }));
}

// The place of a diagnostic in the editor's text, as UTF-16 offsets
// { from, to } into `doc` (a CodeMirror Text), reading its line and
// columns against `bytes`, the input that was run; null when the place is
// not in the document.
export function placeIn(doc, bytes, d) {
  if (d.line < 1 || d.line > doc.lines) return null;
  const line = doc.line(d.line);
  if (d.column === 0) return { from: line.from, to: line.to };
  const lineBytes = bytesOfLine(bytes, d.line);
  const decoder = new TextDecoder();
  const start = decoder.decode(lineBytes.subarray(0, d.column - 1)).length;
  const end = decoder.decode(lineBytes.subarray(0, d.column - 1 + Math.max(d.length, 1))).length;
  return {
    from: Math.min(line.from + start, line.to),
    to: Math.min(line.from + Math.max(end, start + 1), line.to),
  };
}

// The bytes of line `n` (1-based) of `bytes`, lines ending at line feeds.
function bytesOfLine(bytes, n) {
  let start = 0;
  for (let i = 1; i < n; i++) {
    const next = bytes.indexOf(10, start);
    if (next < 0) return bytes.subarray(bytes.length);
    start = next + 1;
  }
  const end = bytes.indexOf(10, start);
  return bytes.subarray(start, end < 0 ? bytes.length : end);
}

// The message's text in parts: the message's own line with its excerpt,
// then each hint or note with its excerpt, in the order relalg wrote them.
function partsOf(text) {
  const parts = [];
  for (const line of text.split("\n")) {
    if (parts.length === 0 || /^(hint|note): /.test(line)) parts.push([line]);
    else parts.at(-1).push(line);
  }
  return parts.map((lines) => lines.join("\n"));
}

// One message as a pre holding exactly its text; a part with a place is a
// button that goes there, which `placeOf(part)` finds ({ from, to } or
// null) and `goTo(from)` goes to.
function messageText(d, placeOf, goTo) {
  const pre = element("pre", "message");
  const places = [d, ...d.remarks];
  let placed = false;
  partsOf(d.text).forEach((text, i) => {
    if (i > 0) pre.append("\n");
    const place = places[i] ? placeOf(places[i]) : null;
    if (!place) {
      pre.appendChild(element("span", "", text));
      return;
    }
    const button = element("button", "goes-to", text);
    button.type = "button";
    button.title = `go to line ${places[i].line}`;
    button.addEventListener("click", (event) => {
      event.stopPropagation();
      goTo(place.from);
    });
    pre.appendChild(button);
    placed = true;
  });
  // A long line scrolls instead of wrapping, so that the caret stays under
  // its item; a keyboard user scrolls it from a button in it, or from the
  // text itself when it has none.
  if (!placed) pre.tabIndex = 0;
  return pre;
}

// Scrolls a message whose line is wider than its box so that the caret
// under its item is in view. The message must be in the document.
function showCaret(pre) {
  const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    const at = node.data.search(/^ *\| *\^/m);
    if (at < 0) continue;
    const caret = node.data.indexOf("^", at);
    const range = document.createRange();
    range.setStart(node, caret);
    range.setEnd(node, caret + 1);
    const x = range.getBoundingClientRect().left - pre.getBoundingClientRect().left;
    if (x > pre.clientWidth * 0.8) pre.scrollLeft = x - pre.clientWidth / 2;
    return;
  }
}

// Lists `found` in `box`: the error as div.error, the warnings as the
// items of ul#warnings, each exactly as relalg wrote it; a click on a
// message or on one of its hints and notes goes to its place in the
// editor. Returns the marks for the editor, { from, to, severity, message }.
export function listMessages(box, found, placeOf, goTo) {
  box.textContent = "";
  const warnings = element("ul");
  warnings.id = "warnings";
  warnings.setAttribute("aria-label", "Warnings");
  const marks = [];
  for (const d of found) {
    const place = placeOf(d);
    if (place) marks.push({ ...place, severity: d.severity, message: d.message });
    const item = element(d.severity === "error" ? "div" : "li", d.severity);
    item.appendChild(messageText(d, placeOf, goTo));
    if (place) {
      item.classList.add("goes-to");
      item.addEventListener("click", () => goTo(place.from));
    }
    (d.severity === "error" ? box : warnings).appendChild(item);
  }
  if (warnings.childElementCount > 0) box.appendChild(warnings);
  for (const pre of box.querySelectorAll("pre.message")) showCaret(pre);
  return marks;
}
