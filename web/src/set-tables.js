// The databases an exercise set's answers are checked on, in order: the
// set's own "tables", then the tables of each of its "tables files" (all
// of such a file after its first line, as relalg-check --grade reads it).
// Where a file comes from depends on where the set came from, so the
// caller gives the reader: a set's "hidden" files are never asked for.
import { tablesFiles, tablesOfInput } from "./exerciseset.js";

// { databases: [{ name, tables }, ...] } or { problems }, reading each
// tables file's text with `read(path)`, which may throw or reject.
export async function databasesOf(set, read) {
  const databases = [];
  if (set.tables !== undefined) databases.push({ name: "the set's tables", tables: set.tables });
  const problems = [];
  for (const path of tablesFiles(set)) {
    try {
      databases.push({ name: path, tables: tablesOfInput(await read(path)) });
    } catch (error) {
      problems.push(`the tables file ${path} cannot be read: ${error.message}`);
    }
  }
  return problems.length > 0 ? { problems } : { databases };
}

// A reader that fetches a path relative to the address `base`.
export function fetchedFrom(base) {
  return async (path) => {
    const response = await fetch(new URL(path, base));
    if (!response.ok) throw new Error(`the server answered ${response.status}`);
    return response.text();
  };
}

// A reader of the files `texts`, a Map from a file's name to its text,
// chosen beside the set's own file: a path is matched by its last part.
export function chosenBeside(texts) {
  return async (path) => {
    const name = path.split(/[/\\]/).at(-1);
    if (!texts.has(name)) throw new Error(`choose ${name} together with the set's file`);
    return texts.get(name);
  };
}

// A reader of the files that the build put into the page with the set,
// an object from each path to its text.
export function builtInto(files) {
  return async (path) => {
    if (!Object.hasOwn(files, path)) throw new Error("it was not built into the page");
    return files[path];
  };
}
