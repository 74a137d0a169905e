// The diagnostics of a run, for the page to list and mark in the editor:
// the warnings and the error of the run's report, each with the place the
// report gives it, or, for a run that made no report (an input it could
// not read, memory that ran out), its messages as one error without a
// place.

// { severity, line, column, length, message, text }: line and column are
// 1-based (line 0: no line, column 0: the whole line), length is the
// item's length in bytes, and text is the message as relalg wrote it.
export function diagnostics(report, messages) {
  if (!report) {
    const text = messages.replace(/\n$/, "");
    return text ? [{ severity: "error", line: 0, column: 0, length: 0, message: text, text }] : [];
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
