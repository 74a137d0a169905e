// Exercise sets and the checking of answers through the WebAssembly module
// under node: what a bad set is told, the sample set against the example
// it is made of, and relalg-check's comparison as the page's worker runs
// it, with the counterexample and each query's run on it.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";

import { checkAnswer, checkWithArguments, runNamed, runPage } from "../src/engine.js";
import { acceptedQueries, inputFor, inputOn, readExerciseSet, shows, tablesOfInput } from "../src/exerciseset.js";
import { builtInto, chosenBeside, databasesOf } from "../src/set-tables.js";
import { freshInstance, root } from "./module.mjs";

const encode = (text) => new TextEncoder().encode(text);
const decode = (bytes) => new TextDecoder().decode(bytes);

const task = { title: "t", text: "x", reference: "emp" };
const good = { version: 1, title: "s", tables: "emp(id int)\n1\n", tasks: [task] };
const json = (value) => JSON.stringify(value);

test("a set that cannot be used is told every problem it has", () => {
  const cases = [
    ["not JSON", "{", /^the exercise set is not valid JSON: /],
    ["a list", "[]", /^the exercise set is not a JSON object with/],
    ["no version", json({ ...good, version: undefined }), /^the exercise set has no "version" \(this page reads versions 1 and 2\)$/],
    ["another version", json({ ...good, version: 3 }), /^the exercise set is version 3; this page reads versions 1 and 2$/],
    ["a version as text", json({ ...good, version: "1" }), /^the exercise set is version "1"; /],
    ["no title", json({ ...good, title: undefined }), /^the exercise set has no "title"$/],
    ["tables not text", json({ ...good, tables: ["emp(id int)"] }), /^the exercise set's "tables" is not a text$/],
    ["no tasks", json({ ...good, tasks: undefined }), /^the exercise set has no "tasks"$/],
    ["tasks not a list", json({ ...good, tasks: task }), /^the exercise set's "tasks" is not a list$/],
    ["no task", json({ ...good, tasks: [] }), /^the exercise set's "tasks" is empty$/],
    ["a task not an object", json({ ...good, tasks: [task, "emp"] }), /^task 2 is not an object/],
    ["a task without reference", json({ ...good, tasks: [{ title: "t", text: "x" }] }), /^task 1 has no "reference"$/],
    ["a text not text", json({ ...good, tasks: [{ ...task, text: 3 }] }), /^task 1: "text" is not a text$/],
    ["a reference of two lines", json({ ...good, tasks: [{ ...task, reference: "emp\nemp" }] }), /^task 1: "reference" holds more than one line$/],
    ["an empty reference", json({ ...good, tasks: [{ ...task, reference: " " }] }), /^task 1: "reference" is empty$/],
  ];
  for (const [what, text, expected] of cases) {
    const read = readExerciseSet(text);
    assert.equal(read.set, undefined, what);
    assert.equal(read.problems.length, 1, `${what}: ${read.problems}`);
    assert.match(read.problems[0], expected, what);
  }
  const many = readExerciseSet(json({ version: 3, tasks: [{}] }));
  assert.equal(many.problems.length, 6, many.problems.join("\n"));
  assert.deepEqual(readExerciseSet(json(good)), { set: good });
});

const two = { ...good, version: 2 };

test("a set of version 2 may give its tables in files, and says what students see", () => {
  const cases = [
    ["neither tables", json({ ...two, tables: undefined }), /^the exercise set has no "tables" nor "tables files"$/],
    ["tables files in version 1", json({ ...good, tables: undefined, "tables files": ["a.txt"] }), /^the exercise set has no "tables"$/],
    ["tables files not a list", json({ ...two, "tables files": "a.txt" }), /^the exercise set's "tables files" is not a list of paths$/],
    ["an absolute path", json({ ...two, "tables files": ["a.txt", "/etc/passwd"] }), /^the exercise set's "tables files" 2 \("\/etc\/passwd"\) is not relative to the set file$/],
    ["a path with a scheme", json({ ...two, "tables files": ["https://example.org/t.txt"] }), /is not relative to the set file$/],
    ["a path out of the folder", json({ ...two, "tables files": ["tables/../../t.txt"] }), /^the exercise set's "tables files" 1 \("tables\/..\/..\/t.txt"\) leaves the set file's folder$/],
    ["a path with a query", json({ ...two, "tables files": ["t.txt?x=1"] }), /holds \? or #$/],
    ["an empty path", json({ ...two, "tables files": [""] }), /is not a path$/],
    ["hidden not texts", json({ ...two, hidden: [1] }), /^the exercise set's "hidden" 1 \(1\) is not a path$/],
    ["show not an object", json({ ...two, show: false }), /^the exercise set's "show" is not an object/],
    ["show of a text", json({ ...two, show: { reference: "no" } }), /^the exercise set's "show": "reference" is not true or false$/],
  ];
  for (const [what, text, expected] of cases) {
    const read = readExerciseSet(text);
    assert.equal(read.problems?.length, 1, `${what}: ${read.problems}`);
    assert.match(read.problems[0], expected, what);
  }
  // Grading's members are accepted, and hidden files may lie anywhere:
  // the page never reads them.
  const graded = {
    ...two,
    tables: undefined,
    "tables files": ["tables/visible.txt"],
    hidden: ["/srv/hidden/1.txt", "../hidden/2.txt"],
    show: { reference: false },
    tasks: [{ ...task, file: "q1.txt", also: ["emp"], forbid: ["minus"], require: ["select"], points: 2 }],
  };
  assert.deepEqual(readExerciseSet(json(graded)), { set: JSON.parse(json(graded)) });
  assert.equal(shows(graded, "reference"), false);
  assert.equal(shows(graded, "hints"), true);
  assert.equal(shows(good, "reference"), true);
  // The page checks against grading's other accepted queries too, those of
  // one query line.
  assert.deepEqual(acceptedQueries({ ...task, also: ["a", "", " ", 7, "b\nc", "d"] }), ["emp", "a", "d"]);
  assert.deepEqual(acceptedQueries({ ...task, also: "a" }), ["emp"]);
  assert.deepEqual(acceptedQueries(task), ["emp"]);
});

test("a set's databases are its tables, then each tables file's after its first line, and never a hidden one", async () => {
  const set = { ...two, "tables files": ["a/first.txt", "second.txt"], hidden: ["secret.txt"] };
  const asked = [];
  const files = { "a/first.txt": "ignored query\nemp(id int)\n2\n", "second.txt": "emp\n\nemp(id int)\n3\n", "secret.txt": "x\nemp(id int)\n9\n" };
  const read = builtInto(files);
  const { databases } = await databasesOf(set, (path) => {
    asked.push(path);
    return read(path);
  });
  assert.deepEqual(asked, ["a/first.txt", "second.txt"]);
  assert.deepEqual(databases, [
    { name: "the set's tables", tables: good.tables },
    { name: "a/first.txt", tables: "emp(id int)\n2\n" },
    { name: "second.txt", tables: "\nemp(id int)\n3\n" },
  ]);
  // Files chosen beside the set's own are found by their names.
  const beside = await databasesOf({ ...set, tables: undefined }, chosenBeside(new Map([["first.txt", files["a/first.txt"]]])));
  assert.deepEqual(beside.problems, ["the tables file second.txt cannot be read: choose second.txt together with the set's file"]);
  // Version 1 has no tables files, whatever it holds.
  assert.deepEqual((await databasesOf({ ...good, "tables files": ["a.txt"] }, read)).databases, [{ name: "the set's tables", tables: good.tables }]);
  assert.equal(tablesOfInput("emp"), "");
  for (const d of databases) assert.equal((await runNamed(freshInstance, "t.txt", encode(inputOn(d.tables, "emp")))).status, 0, d.name);
});

test("an answer's input is the query line, an empty line and the tables, ending with a line feed", () => {
  for (const tables of ["emp(id int)\n1\n", "emp(id int)\n1", "\n\nemp(id int)\n1\n", "\r\nemp(id int)\n1\n"]) {
    assert.equal(inputFor({ ...good, tables }, "emp"), "emp\n\nemp(id int)\n1\n", JSON.stringify(tables));
  }
});

const sampleText = readFileSync(join(root, "web", "exercises", "university.json"), "utf8");
const sample = readExerciseSet(sampleText).set;

test("the sample set holds the university example's tables, and every reference runs on them", async () => {
  const example = readFileSync(join(root, "examples", "university", "input.txt"), "utf8");
  assert.equal(inputFor(sample, example.split("\n")[0]), example);
  for (const t of sample.tasks) {
    const ran = await runNamed(freshInstance, "reference.txt", encode(inputFor(sample, t.reference)));
    assert.deepEqual(ran, { status: 0, messages: "" }, t.title);
  }
});

const joinTask = sample.tasks.find((t) => t.title === "Who takes Databases");

function resultRows(report) {
  const step = report.steps[report.result];
  return step.table.sample.map((values) => values.join(","));
}

// `bytes` with its first line (up to the first line feed) replaced by
// `line`.
function withFirstLine(bytes, line) {
  const end = bytes.indexOf(10);
  return new Uint8Array([...encode(line), ...(end < 0 ? [] : bytes.subarray(end))]);
}

// The check's runs are what the page's own run of each query on the same
// input reports.
async function expectPageRuns(checked, on, reference, rows) {
  assert.deepEqual(checked.check.reports.yours, runPage(await freshInstance(), on, rows).data);
  assert.deepEqual(checked.check.reports.reference, runPage(await freshInstance(), withFirstLine(on, reference), rows).data);
}

test("a wrong answer gets the rows the two differ on, and each query's run on them", async () => {
  const wrong = "project(select(product(student,enrolled),EQ(course,'DB101')),name)";
  const answer = encode(inputFor(sample, wrong));
  const checked = await checkAnswer(freshInstance, answer, joinTask.reference, 10);
  assert.equal(checked.status, 3);
  assert.equal(checked.messages, "");
  const { check } = checked;
  assert.equal(check.verdict, "different");
  assert.equal(check.headline, "The two queries differ on the given tables: yours gives 5 rows, the reference 3 rows.");
  assert.doesNotMatch(check.details, /written to|gives on it/);
  const counterexample = decode(checked.counterexample);
  assert.equal(check.counterexample.input, counterexample, "the report's counterexample is the one written");
  assert.equal(counterexample.split("\n")[0], wrong);
  // The counterexample is some of the given rows, and fewer of them.
  const given = new Set(inputFor(sample, "").split("\n").slice(2));
  const rows = counterexample.split("\n").slice(2).filter((l) => l !== "" && !l.includes("("));
  assert.ok(rows.length > 0 && rows.length < given.size);
  for (const row of rows) assert.ok(given.has(row), row);
  assert.equal(check.reports.on, "counterexample");
  assert.equal(check.reports.yours.query, wrong);
  assert.equal(check.reports.reference.query, joinTask.reference);
  assert.notDeepEqual(resultRows(check.reports.yours), resultRows(check.reports.reference));
  assert.deepEqual(check.reports.yours.tables, check.reports.reference.tables);
  await expectPageRuns(checked, checked.counterexample, joinTask.reference, 10);
});

test("a check without repairs finds the fault and looks for no repair", async () => {
  const wrong = "project(select(product(student,enrolled),EQ(course,'DB101')),name)";
  const answer = encode(inputFor(sample, wrong));
  const withRepairs = (await checkAnswer(freshInstance, answer, joinTask.reference, 10)).check;
  const without = (await checkAnswer(freshInstance, answer, joinTask.reference, 10, false)).check;
  assert.ok(withRepairs.repairs.length > 0);
  assert.deepEqual(without.repairs ?? [], []);
  assert.deepEqual(without.fault, withRepairs.fault);
  assert.equal(without.verdict, withRepairs.verdict);
});

test("a right answer agrees, and results of other columns are told without rows", async () => {
  const right = await checkAnswer(freshInstance, encode(inputFor(sample, joinTask.reference)), joinTask.reference, 10);
  assert.equal(right.status, 0);
  assert.equal(right.check.verdict, "equivalent");
  assert.match(right.check.headline, /^The two queries are equivalent: proved for every database/);
  assert.equal(right.check.reports, null);
  assert.equal(right.counterexample, undefined);
  // A minus keeps a proof out of reach: the search then says only what it
  // tried.
  const unproved = await checkAnswer(freshInstance, encode(inputFor(sample, `minus(${joinTask.reference},minus(${joinTask.reference},${joinTask.reference}))`)), joinTask.reference, 10);
  assert.equal(unproved.status, 0);
  assert.equal(unproved.check.verdict, "no difference found");
  assert.equal(unproved.check.headline, "The two queries agree on the given tables: both give 3 rows.");
  assert.match(unproved.check.details, /This does not prove the queries equivalent/);
  const answer = encode(inputFor(sample, "project(student,id)"));
  const columns = await checkAnswer(freshInstance, answer, joinTask.reference, 10);
  assert.equal(columns.status, 3);
  assert.equal(columns.check.headline, "The results have different columns:");
  assert.match(columns.check.details, /^ {2}yours: {9}student\(id int\)\n/);
  assert.deepEqual(columns.counterexample, answer);
  assert.equal(columns.check.reports.on, "given tables");
  await expectPageRuns(columns, answer, joinTask.reference, 10);
});

test("an error names the answer's or the reference's file", async () => {
  const cases = [
    ["emps", joinTask.reference, /^relalg: answer\.txt:1:1: unknown table: emps\n/],
    ["student", "project(students,name)", /^relalg: reference\.txt:1:9: unknown table: students\n/],
  ];
  for (const [query, reference, expected] of cases) {
    const checked = await checkAnswer(freshInstance, encode(inputFor(sample, query)), reference, 10);
    assert.equal(checked.status, 2, query);
    assert.match(checked.messages, expected);
    assert.equal(checked.check, null);
  }
});

test("the module reads a check's budget in seconds as relalg-check does", async () => {
  const cases = [
    ["0.25", 0],
    ["1e-1", 0],
    ["0", 0],
    ["+1", 1],
    [" 1", 1],
    ["1 ", 1],
    ["1s", 1],
    ["-1", 1],
    ["inf", 1],
    ["", 1],
  ];
  for (const [budget, status] of cases) {
    const module = await freshInstance();
    module.FS.writeFile("/in.txt", "emp\n\nemp(id int)\n1\n");
    const ran = checkWithArguments(module, ["--budget", budget, "--expect", "emp", "in.txt"]);
    assert.equal(ran.status, status, JSON.stringify(budget));
    if (status === 1) assert.match(decode(ran.messages), /^usage: relalg-check /);
  }
});

test("an answer right on the given tables but not on others gets a generated counterexample", async () => {
  const task = sample.tasks.find((t) => t.title === "Third-year students");
  const close = "project(select(student,GT(year,2)),name)";
  const checked = await checkAnswer(freshInstance, encode(inputFor(sample, close)), task.reference, 10);
  assert.equal(checked.status, 3);
  const [first, second] = checked.check.headline.split("\n");
  assert.match(first, /^The two queries agree on the given tables: both give 2 rows\.$/);
  assert.match(second, /^They differ on a generated database, not made of the given rows/);
  const counterexample = decode(checked.counterexample);
  const students = counterexample.split("\n\n").find((b) => b.startsWith("student("));
  const years = students.split("\n").slice(1).map((row) => Number(row.split(",").at(-1)));
  assert.ok(years.some((y) => y > 3), `no student beyond the third year: ${years}`);
  assert.notDeepEqual(resultRows(checked.check.reports.yours), resultRows(checked.check.reports.reference));
  await expectPageRuns(checked, checked.counterexample, task.reference, 10);
});
