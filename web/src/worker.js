// The page's worker: runs relalg and relalg-check off the page's thread, so
// that a large input leaves the page responsive, each run in a fresh
// instance of the module. The module is compiled once, when the worker
// starts.
//
// A request is { id, kind, ... }: "run" (input, rows) runs an input as the
// page does; "check" (input, reference, rows) checks an answer against a
// reference query; "runs" (inputs, each { name, bytes }) runs each input
// as a file of that name, for its status and messages alone; "notation"
// (input) writes an input's query in textbook notation and its tree as a
// picture (notation-run.js).
import createRelalg from "relalg-module";
import wasmBytes from "relalg-wasm";

import { checkAnswer, instantiate, runNamed, runPage } from "./engine.js";
import { notationOf } from "./notation-run.js";

const compiled = WebAssembly.compile(wasmBytes);

const answers = {
  async run({ input, rows }, fresh) {
    const result = runPage(await fresh(), input, rows);
    const transfer = [result.messages.buffer];
    if (result.output) transfer.push(result.output.buffer);
    return { result, transfer };
  },
  async check({ input, reference, rows, repairs }, fresh) {
    return { result: await checkAnswer(fresh, input, reference, rows, repairs), transfer: [] };
  },
  async notation({ input }, fresh) {
    return { result: await notationOf(fresh, input), transfer: [] };
  },
  async runs({ inputs }, fresh) {
    const ran = [];
    for (const { name, bytes } of inputs) ran.push(await runNamed(fresh, name, bytes));
    return { result: { ran }, transfer: [] };
  },
};

self.onmessage = async (event) => {
  const { id, kind = "run" } = event.data;
  const log = [];
  try {
    const module = await compiled;
    const fresh = () => instantiate(createRelalg, module, (line) => log.push(line));
    const started = performance.now();
    const { result, transfer } = await answers[kind](event.data, fresh);
    const ms = performance.now() - started;
    self.postMessage({ id, ms, ...result }, transfer);
  } catch (error) {
    // The browser ended the run, most likely for want of stack: the
    // instance is dropped with everything in it.
    self.postMessage({ id, crashed: `${error}`, log: log.join("\n") });
  }
};
