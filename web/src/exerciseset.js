// An exercise set: a JSON file that gives the tables of an input and tasks,
// each a question with its reference query, for a student to answer on the
// page and check. This file reads and validates a set, and makes the input
// that answers a task; it needs no page, so the build reads built-in sets
// with it too. The same file is read by relalg-check --grade, whose members
// ("hidden", a task's "file", "also", "forbid", "require", "points") the
// page accepts and leaves to it.
//
// {"version": 2, "title": TEXT,
//  "tables": TEXT,                 (optional when "tables files" is given)
//  "tables files": [PATH, ...],    relalg inputs, line 1 not read
//  "hidden": [PATH, ...],          grading's alone: never read here
//  "show": {"reference": BOOL, "hints": BOOL},
//  "tasks": [{"title": TEXT, "text": TEXT, "reference": QUERY}, ...]}
// "tables" holds table blocks as an input file holds them after its query
// line; "reference" is one query line; a PATH is relative to the set file.
// Version 1 has only "version", "title", "tables" and "tasks".

export const exerciseSetVersions = [1, 2];
const newest = exerciseSetVersions.at(-1);

function isText(value) {
  return typeof value === "string";
}

function isObject(value) {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// The problems of the task `task` at position `n` (1-based).
function taskProblems(task, n) {
  const where = `task ${n}`;
  if (!isObject(task)) return [`${where} is not an object with "title", "text" and "reference"`];
  const problems = [];
  for (const member of ["title", "text", "reference"]) {
    if (!(member in task)) problems.push(`${where} has no "${member}"`);
    else if (!isText(task[member])) problems.push(`${where}: "${member}" is not a text`);
  }
  if (isText(task.reference)) {
    if (/[\r\n]/.test(task.reference)) problems.push(`${where}: "reference" holds more than one line`);
    else if (task.reference.trim() === "") problems.push(`${where}: "reference" is empty`);
  }
  return problems;
}

// A path the page may fetch: relative to the set's own address and below
// it, so that a set from a link cannot send the page elsewhere.
function pathProblem(path) {
  if (!isText(path) || path === "") return "is not a path";
  if (/^[a-z][a-z0-9+.-]*:/i.test(path) || /^[/\\]/.test(path)) return "is not relative to the set file";
  if (path.split(/[/\\]/).includes("..")) return "leaves the set file's folder";
  if (/[?#]/.test(path)) return "holds ? or #";
  return null;
}

function pathsProblems(set, member, checkEach) {
  if (!(member in set)) return [];
  const list = set[member];
  if (!Array.isArray(list)) return [`the exercise set's "${member}" is not a list of paths`];
  const problems = [];
  list.forEach((path, i) => {
    const problem = isText(path) && !checkEach ? null : pathProblem(path);
    if (problem) problems.push(`the exercise set's "${member}" ${i + 1} (${JSON.stringify(path)}) ${problem}`);
  });
  return problems;
}

function showProblems(set) {
  if (!("show" in set)) return [];
  if (!isObject(set.show)) return ['the exercise set\'s "show" is not an object with "reference" and "hints"'];
  return ["reference", "hints"]
    .filter((what) => what in set.show && typeof set.show[what] !== "boolean")
    .map((what) => `the exercise set's "show": "${what}" is not true or false`);
}

function tablesProblems(set) {
  const files = set.version === 2 && "tables files" in set;
  if (!("tables" in set)) return files ? [] : [`the exercise set has no "tables"${set.version === 2 ? ' nor "tables files"' : ""}`];
  return isText(set.tables) ? [] : ['the exercise set\'s "tables" is not a text'];
}

// Every problem of `set`, the JSON value of a set, as a line each: empty
// when the set can be used.
export function setProblems(set) {
  if (!isObject(set)) return ['the exercise set is not a JSON object with "version", "title", "tables" and "tasks"'];
  const problems = [];
  const reads = `this page reads versions ${exerciseSetVersions.join(" and ")}`;
  if (!("version" in set)) problems.push(`the exercise set has no "version" (${reads})`);
  else if (!exerciseSetVersions.includes(set.version))
    problems.push(`the exercise set is version ${JSON.stringify(set.version)}; ${reads}`);
  if (!("title" in set)) problems.push('the exercise set has no "title"');
  else if (!isText(set.title)) problems.push('the exercise set\'s "title" is not a text');
  problems.push(...tablesProblems(set));
  if (set.version === newest) {
    problems.push(...pathsProblems(set, "tables files", true), ...pathsProblems(set, "hidden", false));
    problems.push(...showProblems(set));
  }
  if (!("tasks" in set)) problems.push('the exercise set has no "tasks"');
  else if (!Array.isArray(set.tasks)) problems.push('the exercise set\'s "tasks" is not a list');
  else if (set.tasks.length === 0) problems.push('the exercise set\'s "tasks" is empty');
  else set.tasks.forEach((task, i) => problems.push(...taskProblems(task, i + 1)));
  return problems;
}

// Reads the text of a set file. Returns { set } or { problems }, each
// problem a line that says what is wrong.
export function readExerciseSet(text) {
  let set;
  try {
    set = JSON.parse(text);
  } catch (error) {
    return { problems: [`the exercise set is not valid JSON: ${error.message}`] };
  }
  const problems = setProblems(set);
  return problems.length > 0 ? { problems } : { set };
}

// Whether the page shows `what` ("reference" or "hints") of `set`: yes
// unless the set's "show" turns it off.
export function shows(set, what) {
  return set.show?.[what] !== false;
}

// The queries that answer `task`: its reference, then the queries of its
// "also" that grading accepts too. The member is grading's, which judges
// its form: the page takes from it only what is one query line.
export function acceptedQueries(task) {
  const also = Array.isArray(task.also) ? task.also : [];
  return [task.reference, ...also.filter((q) => isText(q) && q.trim() !== "" && !/[\r\n]/.test(q))];
}

// The visible table files of a set, each path as the set gives it.
export function tablesFiles(set) {
  return set.version === newest ? (set["tables files"] ?? []) : [];
}

// The table blocks of a relalg input `text`: all after its first line.
export function tablesOfInput(text) {
  const end = text.indexOf("\n");
  return end < 0 ? "" : text.slice(end + 1);
}

// The input that puts `query` on the table blocks `tables`: the query
// line, an empty line, and the blocks, ending with a line feed.
export function inputOn(tables, query) {
  const blocks = tables.replace(/^(\r?\n)+/, "");
  return `${query}\n\n${blocks}${blocks.endsWith("\n") || blocks === "" ? "" : "\n"}`;
}

// The input that puts `query` on the set's own "tables".
export function inputFor(set, query) {
  return inputOn(set.tables ?? "", query);
}
