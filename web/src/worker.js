// The page's worker: runs relalg off the page's thread, so that a large
// input leaves the page responsive, each run in a fresh instance of the
// module. The module is compiled once, when the worker starts.
import createRelalg from "relalg-module";
import wasmBytes from "relalg-wasm";

import { instantiate, runPage } from "./engine.js";

const compiled = WebAssembly.compile(wasmBytes);

self.onmessage = async (event) => {
  const { id, input, rows } = event.data;
  const log = [];
  try {
    const module = await instantiate(createRelalg, await compiled, (line) => log.push(line));
    const started = performance.now();
    const result = runPage(module, input, rows);
    const ms = performance.now() - started;
    const transfer = [result.messages.buffer];
    if (result.output) transfer.push(result.output.buffer);
    self.postMessage({ id, ms, ...result }, transfer);
  } catch (error) {
    // The browser ended the run, most likely for want of stack: the
    // instance is dropped with everything in it.
    self.postMessage({ id, crashed: `${error}`, log: log.join("\n") });
  }
};
