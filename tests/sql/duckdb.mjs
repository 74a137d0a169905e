// Runs an SQL script from standard input on DuckDB, through its Node.js
// client, as a shell in list mode would: each statement in turn, every row
// of a query printed as its values joined by commas, each row on a line of
// its own. The script is cut into statements after each line that ends in
// a semicolon, and each piece must be one whole statement, so a script
// whose statements end anywhere else fails. The first error is printed to
// standard error and ends the run with status 1. The database is a new one in memory, in the working
// folder, so that the script's relative paths are read from there.
//
//   node tests/sql/duckdb.mjs MODULES [SETTING...] < script.sql
//
// MODULES is the folder that `npm install @duckdb/node-api` filled; each
// SETTING, a statement such as "SET default_collation = 'nocase'", runs
// before the script.

import { readFileSync, writeSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const [modules, ...settings] = process.argv.slice(2);
const { DuckDBInstance, StatementType } = createRequire(join(resolve(modules), 'package.json'))(
  '@duckdb/node-api');

const instance = await DuckDBInstance.create(':memory:');
const connection = await instance.connect();

// Rows are written in pieces of about this many bytes.
const pieceSize = 1 << 20;
let piece = [];
let pieceBytes = 0;
const flush = () => {
  if (piece.length > 0) writeSync(1, piece.join(''));
  piece = [];
  pieceBytes = 0;
};
const print = (line) => {
  piece.push(line);
  pieceBytes += line.length;
  if (pieceBytes >= pieceSize) flush();
};

// Runs `sql`, which must hold `expected` statements when given.
const run = async (sql, expected) => {
  const statements = await connection.extractStatements(sql);
  if (expected !== undefined && statements.count !== expected)
    throw new Error(`not ${expected} statement: ${sql}`);
  for (let i = 0; i < statements.count; ++i) {
    const prepared = await statements.prepare(i);
    const result = await prepared.runAndReadAll();
    if (prepared.statementType !== StatementType.SELECT) continue;
    for (const row of result.getRows()) print(`${row.map((v) => String(v)).join(',')}\n`);
  }
};

try {
  for (const setting of settings) await run(setting);
  for (const piece of readFileSync(0, 'utf8').split(/(?<=;\n)/)) {
    if (piece.trim() !== '') await run(piece, 1);
  }
  flush();
} catch (e) {
  flush();
  process.stderr.write(`${e.message}\n`);
  process.exitCode = 1;
}
