// Writes the page's module of the query language's words from the core's
// one table of them, which the built WebAssembly module gives: the editor's
// language, its completion and the help take their words from it.
//
// node web/words.mjs MODULE_DIR OUT_FILE
//   MODULE_DIR holds emscripten's relalg.js and relalg.wasm.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

import { instantiate, wordsOf } from "./src/engine.js";

const [moduleDir, outFile] = process.argv.slice(2);
if (!moduleDir || !outFile) {
  console.error("usage: node web/words.mjs MODULE_DIR OUT_FILE");
  process.exit(2);
}
const create = createRequire(import.meta.url)(resolve(moduleDir, "relalg.js"));
const compiled = await WebAssembly.compile(readFileSync(join(moduleDir, "relalg.wasm")));
const words = wordsOf(await instantiate(create, compiled));
writeFileSync(
  outFile,
  "// Made by web/words.mjs from the core's table of words when the module is built.\n" +
    `export const operatorWords = ${JSON.stringify(words.operators)};\n` +
    `export const conditionWords = ${JSON.stringify(words.conditions)};\n` +
    "// Per word, the kinds of its first operand, its second and every one after.\n" +
    `export const operandKinds = ${JSON.stringify(words.operands)};\n`,
);
