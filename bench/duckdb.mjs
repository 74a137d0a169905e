// Does a workload's whole job in DuckDB, through its Node.js client, and
// writes the output file in relalg's layout, as the sqlite3 shell's job
// does: load every table from its CSV file, write each one sorted and
// without duplicate rows, then the query's result the same way.
//
//   node bench/duckdb.mjs MODULES WORKLOAD_DIR OUTPUT THREADS
//
// MODULES is the folder that `npm install @duckdb/node-api` filled, kept
// apart from the repository; THREADS is a number, or "all" for DuckDB's
// default of one per core. The job itself is WORKLOAD_DIR/duckdb.json,
// written by gen.py.

import { closeSync, openSync, readFileSync, rmSync, writeSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [modules, directory, output, threads] = process.argv.slice(2);
const { DuckDBInstance } = createRequire(join(modules, 'package.json'))('@duckdb/node-api');
const job = JSON.parse(readFileSync(join(directory, 'duckdb.json'), 'utf8'));

const settings = threads === 'all' ? {} : { threads };
const instance = await DuckDBInstance.create(':memory:', settings);
const connection = await instance.connect();

const sqlType = { int: 'INTEGER', char: 'VARCHAR' };
for (const t of job.tables) {
  // The bench's texts hold no quotes, commas or line ends: read verbatim.
  const columns = t.columns.map(([name, type]) => `'${name}': '${sqlType[type]}'`).join(', ');
  await connection.run(
    `CREATE TABLE ${t.name} AS SELECT * FROM read_csv('${join(directory, t.csv)}', ` +
      `header = false, auto_detect = false, delim = ',', quote = '', escape = '', ` +
      `columns = {${columns}})`);
}

// Each table's rows go to a file of their own, which the output then takes
// in; DuckDB writes them itself, so no row passes through JavaScript.
const part = join(directory, 'duckdb-part.csv');
const out = openSync(join(directory, output), 'w');
const copyRows = async (select) => {
  await connection.run(`COPY (${select}) TO '${part}' (FORMAT csv, HEADER false, QUOTE '', ESCAPE '')`);
  writeSync(out, readFileSync(part));
  writeSync(out, '\n');
};
writeSync(out, `${job.query}\n\n`);
for (const t of job.written) {
  writeSync(out, `${t.header}\n`);
  const names = t.columns.map(([name]) => name).join(', ');
  await copyRows(`SELECT DISTINCT ${names} FROM ${t.name} ORDER BY ${names}`);
}
writeSync(out, `${job.resultHeader}\n`);
await copyRows(job.resultSql);
closeSync(out);
rmSync(part);
