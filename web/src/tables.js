// The tables an input declares, read from the header lines below its query
// line the way relalg finds them: the line after the query and every line
// after an empty line is a header, `name(column type, ...)`. The editor
// completes and marks these names; nothing here checks that a header is
// valid, since relalg says so when the input runs.

// The editor's marks and its completion ask for the tables of the same
// document; CodeMirror's Text is immutable, so the answer is kept per
// document.
const known = new WeakMap();

// Splits `text` at the commas outside brackets and quotes.
function items(text) {
  const found = [];
  let depth = 0;
  let quoted = false;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "'") quoted = !quoted;
    else if (quoted) continue;
    else if (c === "(") depth++;
    else if (c === ")") depth--;
    else if (c === "," && depth === 0) {
      found.push(text.slice(start, i));
      start = i + 1;
    }
  }
  found.push(text.slice(start));
  return found;
}

// The table of one header line: { name, columns }, or null for a line
// without a bracket.
export function headerTable(line) {
  const text = line.replace(/\r$/, "");
  const open = text.indexOf("(");
  if (open <= 0) return null;
  const close = text.lastIndexOf(")");
  const inside = text.slice(open + 1, close > open ? close : text.length);
  const columns = items(inside)
    .map((item) => item.replace(/^ +/, "").split(" ")[0])
    .filter((name) => name !== "");
  return { name: text.slice(0, open), columns };
}

// The tables of `doc` (a CodeMirror Text), in the order of their blocks; a
// later block of a name replaces the earlier, as when relalg loads them.
export function tablesOf(doc) {
  const kept = known.get(doc);
  if (kept) return kept;
  const byName = new Map();
  let header = false;
  let first = true;
  for (const line of doc.iterLines()) {
    const blank = line === "" || line === "\r";
    if (!first && header && !blank) {
      const table = headerTable(line);
      if (table) byName.set(table.name, table);
    }
    header = blank || first;
    first = false;
  }
  const tables = [...byName.values()];
  known.set(doc, tables);
  return tables;
}
