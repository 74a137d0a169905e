// Under node: the tables the editor reads from an input, the names it marks
// in a query, the answer editor's one line and its marks, and the help's
// examples, each of which must run through the module on the university
// tables and give rows.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";

import { EditorState, Text } from "@codemirror/state";

import { oneLine } from "../src/answer-editor.js";
import { faultProblem, marksFor, problemsInAnswer } from "../src/answer-marks.js";
import { runPage, wordsOf } from "../src/engine.js";
import { conditionHelp, operatorHelp, recipeHelp } from "../src/help.js";
import { conditionWords, namesInQuery, operandKinds, operatorWords } from "../src/language.js";
import { tablesOf } from "../src/tables.js";
import { freshInstance, root } from "./module.mjs";

const doc = (text) => Text.of(text.split("\n"));

test("the tables of an input are its header lines, as relalg finds them", () => {
  const cases = [
    ["q\nemp(id int, name char(10))\n1,a\n", [["emp", ["id", "name"]]]],
    ["q\n\n\nemp(id int)\n1\n\ndept(no int, title char)\n", [["emp", ["id"]], ["dept", ["no", "title"]]]],
    // A row is no header, however it looks.
    ["q\n\nt(a int)\nu(b int)\n", [["t", ["a"]]]],
    // Line ends of CR LF, and a later block of a name replacing the earlier.
    ["q\r\n\r\nt(a int)\r\n1\r\n\r\nt(b char, c int)\r\n", [["t", ["b", "c"]]]],
    // Quoted commas and brackets in a parameter do not split a column.
    ["q\n\nt(a char('x,y'), b int)\n", [["t", ["a", "b"]]]],
    // The query line is never a header, nor a line without a bracket.
    ["t(a int)\n\nnothing here\n", []],
  ];
  for (const [input, expected] of cases) {
    assert.deepEqual(
      tablesOf(doc(input)).map((t) => [t.name, t.columns]),
      expected,
      JSON.stringify(input),
    );
  }
});

test("the query's names are marked by what they name where they stand", () => {
  const tables = [
    { name: "emp", columns: ["id", "name"] },
    { name: "dept", columns: ["no", "id"] },
  ];
  const cases = [
    ["select(emp,EQ(id,1))", [["emp", "table"], ["id", "column"]]],
    // Project's columns after its source; rename's new names are neither.
    ["project(emp,id,name)", [["emp", "table"], ["id", "column"], ["name", "column"]]],
    ["rename(dept,emp(no,id))", [["dept", "table"]]],
    // An empty item is skipped, so name is still project's column.
    ["project(emp,,name)", [["emp", "table"], ["name", "column"]]],
    // A text in quotes names nothing, nor does an unknown name.
    ["select(emps,EQ(name,'emp'))", [["name", "column"]]],
    ["product(emp,dept)", [["emp", "table"], ["dept", "table"]]],
  ];
  for (const [query, expected] of cases) {
    assert.deepEqual(
      namesInQuery(query, tables).map((n) => [query.slice(n.from, n.to), n.kind]),
      expected,
      query,
    );
  }
});

test("the page's words are the core's, the help's example of each word uses it, and each runs on the university tables", async () => {
  assert.deepEqual(wordsOf(await freshInstance()), {
    operators: operatorWords,
    conditions: conditionWords,
    operands: operandKinds,
  });
  for (const [term, , example] of operatorHelp) assert.ok(example.startsWith(term.split("(")[0] + "("), example);
  for (const [term, , example] of conditionHelp) assert.ok(example.includes(`${term}(`), example);
  const university = readFileSync(join(root, "examples", "university", "input.txt"), "utf8");
  const tables = university.slice(university.indexOf("\n") + 1);
  for (const [, , query] of [...operatorHelp, ...conditionHelp, ...recipeHelp]) {
    const ran = runPage(await freshInstance(), new TextEncoder().encode(`${query}\n${tables}`), 5);
    assert.equal(new TextDecoder().decode(ran.messages), "", query);
    assert.equal(ran.status, 0, query);
    assert.ok(ran.data.steps[ran.data.result].table.rows > 0, `${query} gives no rows`);
  }
});

test("the answer's editor keeps one line however a change breaks it, and undoing takes the change back whole", async () => {
  const { history, undo } = await import("@codemirror/commands");
  const cases = [
    [{ from: 12, insert: "\nid,\r\n" }, "project(emp, id, name)"],
    [{ from: 0, to: 17, insert: "a\rb\n\nc" }, "a b  c"],
    [{ from: 1, insert: "x" }, "pxroject(emp,name)"],
  ];
  for (const [change, expected] of cases) {
    const start = EditorState.create({ doc: "project(emp,name)", extensions: [oneLine, history()] });
    const view = { state: start.update({ changes: change }).state };
    assert.equal(view.state.doc.toString(), expected);
    assert.equal(view.state.doc.lines, 1);
    view.dispatch = (tr) => (view.state = tr.state);
    undo(view);
    assert.equal(view.state.doc.toString(), "project(emp,name)", expected);
  }
});

test("relalg's messages about the answer and the check's fault are marked where they point, by bytes", () => {
  const query = "project(select(étudiant,EQ(année,année)),nom)";
  const column = (text) => new TextEncoder().encode(query.slice(0, query.indexOf(text))).length + 1;
  const messages =
    `relalg: answer.txt:1:${column("EQ")}: warning: EQ(année,année) compares column année with itself, so it holds for every row\n` +
    " 1 | project(select(étudiant,EQ(année,année)),nom)\n" +
    "   |                          ^~\n" +
    "relalg: answer.txt:3:1: not this line\n" +
    "relalg: reference.txt:1:2: nor the reference's\n" +
    `relalg: answer.txt:1:${column("étudiant")}: unknown table: étudiant\n`;
  const found = problemsInAnswer(messages);
  assert.deepEqual(found, [
    { column: column("EQ"), length: 2, severity: "warning", message: "EQ(année,année) compares column année with itself, so it holds for every row" },
    { column: column("étudiant"), length: 1, severity: "error", message: "unknown table: étudiant" },
  ]);
  const step = "select(étudiant,EQ(année,année))";
  const fault = faultProblem({ column: column("select"), length: new TextEncoder().encode(step).length, operator: "select", why: "it keeps every row" });
  const marks = marksFor(doc(query), query, [...found, fault]);
  assert.deepEqual(marks.map((m) => [query.slice(m.from, m.to), m.severity]), [["EQ", "warning"], ["é", "error"], [step, "error"]]);
  assert.equal(marks[2].message, "it keeps every row");
});
