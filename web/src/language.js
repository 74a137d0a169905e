// The input file's language for the editor: a CodeMirror stream language
// that reads the query line, header lines and row lines as relalg does,
// its highlighting as CSS classes (the page's style sheet colours them, in
// the light and the dark theme alike), the names of the loaded tables and
// their columns marked where the query uses them, completion of the
// language's words and of those names, and the brackets and quote that the
// editor closes as they are typed.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from "@codemirror/language";
import { Facet, RangeSetBuilder } from "@codemirror/state";
import { Decoration, ViewPlugin } from "@codemirror/view";
import { tags } from "@lezer/highlight";

import { tablesOf } from "./tables.js";
// Written by the build from the core's one table of words (web/words.mjs).
import { conditionWords, operandKinds, operatorWords } from "./words.js";

export { conditionWords, operandKinds, operatorWords };
export const typeWords = ["int", "char"];

const operators = new Set(operatorWords);

// The tables the query line may name: those of the document's own header
// lines, unless the editor holds a query alone and is told its tables.
const tablesFacet = Facet.define({ combine: (given) => given[0] ?? ((state) => tablesOf(state.doc)) });
const tablesOfState = (state) => state.facet(tablesFacet)(state);
const conditions = new Set(conditionWords);
const number = /^[+-]?\d+$/;

// A line's role follows from the line before it: the first line is the
// query, a line after the query or after an empty line is a header, any
// other a row. Within a header, `part` says which word of a column comes.
const parser = {
  name: "relalg",
  startState: () => ({ lines: 0, next: "query", role: "query", depth: 0, part: "name" }),
  copyState: (s) => ({ ...s }),
  blankLine(state) {
    state.lines++;
    state.next = "header";
  },
  token(stream, state) {
    if (stream.sol()) {
      state.role = stream.string === "\r" ? "blank" : state.next;
      state.next = state.role === "query" || state.role === "blank" ? "header" : "row";
      state.lines++;
      state.depth = 0;
      state.part = "name";
    }
    if (state.role === "blank") {
      stream.skipToEnd();
      return null;
    }
    const c = stream.next();
    if (c === "'") {
      while (!stream.eol() && stream.next() !== "'");
      return "string";
    }
    if (c === "(" || c === ")") {
      state.depth = Math.max(0, state.depth + (c === "(" ? 1 : -1));
      return "paren";
    }
    if (c === ",") {
      state.part = "name";
      return "separator";
    }
    if (/\s/.test(c)) {
      stream.eatWhile(/\s/);
      return null;
    }
    stream.eatWhile(/[^(),'\s]/);
    return wordToken(stream.current(), state);
  },
  languageData: {
    closeBrackets: { brackets: ["(", "'"] },
    autocomplete: complete,
  },
};

function wordToken(word, state) {
  if (state.role === "query") {
    if (operators.has(word)) return "keyword";
    if (conditions.has(word)) return "operatorKeyword";
    return number.test(word) ? "number" : "variableName";
  }
  if (state.role === "header") {
    if (state.depth === 0) return "className";
    if (state.depth > 1) return "number";
    const part = state.part;
    state.part = part === "name" ? "type" : "param";
    return part === "name" ? "propertyName" : "typeName";
  }
  return number.test(word) ? "number" : null;
}

export const relalgLanguage = StreamLanguage.define(parser);

// The classes the page's style sheet colours; the browser tests look for
// them too.
export const classes = {
  operator: "rl-operator",
  condition: "rl-condition",
  text: "rl-text",
  number: "rl-number",
  table: "rl-table",
  column: "rl-column",
  type: "rl-type",
};

const highlighting = HighlightStyle.define([
  { tag: tags.operatorKeyword, class: classes.condition },
  { tag: tags.keyword, class: classes.operator },
  { tag: tags.string, class: classes.text },
  { tag: tags.number, class: classes.number },
  { tag: tags.className, class: classes.table },
  { tag: tags.propertyName, class: classes.column },
  { tag: tags.typeName, class: classes.type },
]);

// What a leaf of the query names, from the word whose operand it is and
// its place among the operands: a column under a condition word or after
// project's source, nothing as rename's new names, a table elsewhere.
function leafRole(parent) {
  if (!parent) return "table";
  if (conditions.has(parent.word)) return "column";
  if (!operators.has(parent.word)) return "none";
  // Past the first, an operator's operands are read as its second is.
  const kind = operandKinds[parent.word][Math.min(parent.operand, 1)];
  return { source: "table", name: "column" }[kind] ?? "none";
}

// The places of the query line's words that name a loaded table or one
// of its columns, in order: { from, to, kind }, offsets in `query`.
export function namesInQuery(query, tables) {
  const tableNames = new Set(tables.map((t) => t.name));
  const columnNames = new Set(tables.flatMap((t) => t.columns));
  const found = [];
  const around = [];
  const word = /'[^']*'?|[^(),'\s]+|[(),]/g;
  let last = null;
  for (const m of query.matchAll(word)) {
    const token = m[0];
    const parent = around.at(-1);
    if (token === "(") {
      around.push({ word: last ?? "", operand: 0, seen: false });
      last = null;
      continue;
    }
    if (token === ")" || token === ",") {
      // An empty item between commas is skipped, as relalg skips it.
      if (token === ")") around.pop();
      else if (parent?.seen) parent.operand++;
      if (parent) parent.seen = false;
      last = null;
      continue;
    }
    last = token;
    if (parent) parent.seen = true;
    const role = leafRole(parent);
    const kind =
      role === "table" && tableNames.has(token)
        ? "table"
        : role === "column" && columnNames.has(token)
          ? "column"
          : null;
    if (kind) found.push({ from: m.index, to: m.index + token.length, kind });
  }
  return found;
}

const marks = { table: Decoration.mark({ class: classes.table }), column: Decoration.mark({ class: classes.column }) };

function nameMarks(view) {
  const builder = new RangeSetBuilder();
  const doc = view.state.doc;
  const query = doc.line(1);
  for (const n of namesInQuery(query.text, tablesOfState(view.state))) {
    builder.add(query.from + n.from, query.from + n.to, marks[n.kind]);
  }
  return builder.finish();
}

const namesOfTables = ViewPlugin.fromClass(
  class {
    constructor(view) {
      this.decorations = nameMarks(view);
    }
    update(update) {
      if (update.docChanged) this.decorations = nameMarks(update.view);
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

function isHeader(doc, number) {
  if (number === 1) return false;
  const previous = doc.line(number - 1).text;
  return number === 2 || previous === "" || previous === "\r";
}

// Completion on the query line: the operator and condition words and the
// loaded tables' and columns' names; on a header line, the type words.
// Nothing inside a quoted text, which is a value.
function complete(context) {
  const line = context.state.doc.lineAt(context.pos);
  const before = line.text.slice(0, context.pos - line.from);
  if ((before.match(/'/g) ?? []).length % 2 === 1) return null;
  const typed = context.matchBefore(/[^(),'\s]*/);
  if (typed.from === typed.to && !context.explicit) return null;
  const tables = tablesOfState(context.state);
  let options;
  if (line.number === 1) {
    const columns = new Map();
    for (const t of tables) {
      for (const c of t.columns) columns.set(c, [...(columns.get(c) ?? []), t.name]);
    }
    options = [
      ...operatorWords.map((w) => ({ label: w, type: "keyword", detail: "operator" })),
      ...conditionWords.map((w) => ({ label: w, type: "keyword", detail: "condition" })),
      ...tables.map((t) => ({ label: t.name, type: "class", detail: "table" })),
      ...[...columns].map(([c, of]) => ({ label: c, type: "property", detail: `column of ${of.join(", ")}` })),
    ];
  } else if (isHeader(context.state.doc, line.number) && /^[^(]*\([^)]* \S*$/.test(before)) {
    options = typeWords.map((w) => ({ label: w, type: "type", detail: "type" }));
  } else {
    return null;
  }
  return { from: typed.from, options, validFor: /^[^(),'\s]*$/ };
}

// Everything the editor needs to know the language; `tables`, a list of
// { name, columns }, when the editor holds a query line without them.
export function relalgSupport(tables = null) {
  const support = [relalgLanguage, syntaxHighlighting(highlighting), namesOfTables];
  if (tables) support.push(tablesFacet.of(() => tables));
  return support;
}
