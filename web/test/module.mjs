// The built WebAssembly module for tests under node: the factory that
// emscripten wrote, the module compiled once, and fresh instances of it.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

import { instantiate } from "../src/engine.js";

export const root = new URL("../..", import.meta.url).pathname;
export const buildDir = resolve(process.env.RELALG_WEB_BUILD || join(root, "build-web"));

const moduleDir = join(buildDir, "module");
const create = createRequire(import.meta.url)(join(moduleDir, "relalg.js"));
const compiled = await WebAssembly.compile(readFileSync(join(moduleDir, "relalg.wasm")));

export function freshInstance() {
  return instantiate(create, compiled);
}
