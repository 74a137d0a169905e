// An exercise set: a JSON file that gives the tables of an input and tasks,
// each a question with its reference query, for a student to answer on the
// page and check. This file reads and validates a set, and makes the input
// that answers a task; it needs no page, so the build reads built-in sets
// with it too.
//
// {"version": 1, "title": TEXT, "tables": TEXT, "tasks": [{"title": TEXT,
//  "text": TEXT, "reference": QUERY}, ...]}
// "tables" holds table blocks as an input file holds them after its query
// line; "reference" is one query line.

export const exerciseSetVersion = 1;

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

// Every problem of `set`, the JSON value of a set, as a line each: empty
// when the set can be used.
export function setProblems(set) {
  if (!isObject(set)) return ['the exercise set is not a JSON object with "version", "title", "tables" and "tasks"'];
  const problems = [];
  const reads = `this page reads version ${exerciseSetVersion}`;
  if (!("version" in set)) problems.push(`the exercise set has no "version" (${reads})`);
  else if (set.version !== exerciseSetVersion)
    problems.push(`the exercise set is version ${JSON.stringify(set.version)}; ${reads}`);
  for (const member of ["title", "tables"]) {
    if (!(member in set)) problems.push(`the exercise set has no "${member}"`);
    else if (!isText(set[member])) problems.push(`the exercise set's "${member}" is not a text`);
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

// The input that puts `query` on the tables of `set`: the query line, an
// empty line, and the table blocks, ending with a line feed.
export function inputFor(set, query) {
  const tables = set.tables.replace(/^(\r?\n)+/, "");
  return `${query}\n\n${tables}${tables.endsWith("\n") || tables === "" ? "" : "\n"}`;
}
