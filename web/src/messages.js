// Reads relalg's messages, as the program writes them to standard error,
// into diagnostics the page can mark in the editor: each begins with a line
// "relalg: input.txt:[LINE[:COLUMN]:] [warning: ]MESSAGE" and goes on with the
// input line and its caret line, then hint: and note: lines. Any other line
// (out of memory, a file that cannot be written) is a message of its own.

const head = /^relalg: input\.txt:(?:(\d+)(?::(\d+))?:)? (warning: )?(.*)$/;
const caret = /^ +\| *([\^~]+)/;

// The diagnostics of `text`: { severity, line, column, length, message,
// text }, where line and column are 1-based (line 0: no line, column 0:
// the whole line) and
// length is the item's length in bytes, as the caret line marks it.
export function diagnostics(text) {
  const found = [];
  let current = null;
  for (const line of text.split("\n")) {
    if (line === "") continue;
    const m = head.exec(line);
    if (m) {
      current = {
        severity: m[3] ? "warning" : "error",
        line: m[1] ? Number(m[1]) : 0,
        column: m[2] ? Number(m[2]) : 0,
        length: 0,
        message: m[4],
        text: line,
      };
      found.push(current);
      continue;
    }
    const continues = current && (line.startsWith(" ") || /^(hint|note): /.test(line));
    if (!continues) {
      current = null;
      found.push({ severity: "error", line: 0, column: 0, length: 0, message: line, text: line });
      continue;
    }
    const c = caret.exec(line);
    if (c && current.length === 0 && !current.text.includes("\nnote: ")) current.length = c[1].length;
    current.text += `\n${line}`;
  }
  return found;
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
