// Replays every end-to-end case of tests/cases and every example through
// the WebAssembly module, in a fresh instance each, on emscripten's
// in-memory file system, as tests/cases/README.md describes a case: the
// output file's bytes, the messages' bytes and the status must be the
// case's. Cases run through the arguments of the case, as the program is
// started; those with the usual arguments run through the page's watched
// run as well.
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";

import { runPage, runWithArguments } from "../src/engine.js";
import { freshInstance, root } from "./module.mjs";

const untouched = new TextEncoder().encode("previous content of the output file\n");
const usualArguments = "input.txt output.txt";

// Cases that the module cannot replay, each with the rule that picks them
// and the reason.
const skipRules = [
  {
    reason: "names a device, which the in-memory file system does not have",
    applies: (c) => c.args.some((arg) => arg.startsWith("/dev/")),
  },
  {
    reason:
      "rejects a query just beyond the native nesting limit, which the module's lower " +
      "limit rejects at an earlier column (depth.test.mjs checks the module's limit)",
    applies: (c) => c.stderr.includes("the query is nested too deeply"),
  },
];

function readOr(path, fallback) {
  return existsSync(path) ? new Uint8Array(readFileSync(path)) : fallback;
}

function readCase(name) {
  const dir = join(root, name);
  const args = existsSync(join(dir, "args"))
    ? readFileSync(join(dir, "args"), "utf8")
    : usualArguments;
  const before = readOr(join(dir, "output-before.txt"), untouched);
  return {
    name,
    input: readOr(join(dir, "input.txt"), null),
    args: args.split(/\s+/).filter((arg) => arg !== ""),
    usual: args === usualArguments,
    before,
    expected: readOr(join(dir, "expected.txt"), before),
    status: existsSync(join(dir, "status")) ? Number(readFileSync(join(dir, "status"), "utf8")) : 0,
    stderr: existsSync(join(dir, "stderr")) ? readFileSync(join(dir, "stderr"), "utf8") : "",
  };
}

function caseNames() {
  const names = [];
  for (const dir of ["tests/cases", "examples"]) {
    for (const entry of readdirSync(join(root, dir), { withFileTypes: true })) {
      if (entry.isDirectory()) names.push(`${dir}/${entry.name}`);
    }
  }
  return names.sort();
}

function check(c, status, messages, output) {
  assert.equal(status, c.status, "status");
  assert.equal(Buffer.from(messages).toString("latin1"), Buffer.from(c.stderr).toString("latin1"));
  assert.deepEqual(output === null ? "(no output file)" : Buffer.from(output), Buffer.from(c.expected));
}

const cases = caseNames().map(readCase);
const skipped = [];

for (const c of cases) {
  const rule = skipRules.find((r) => r.applies(c));
  if (rule) {
    skipped.push(`${c.name}: ${rule.reason}`);
    test(c.name, { skip: rule.reason }, () => {});
    continue;
  }
  test(`${c.name} through its arguments`, async () => {
    const module = await freshInstance();
    module.FS.mkdir("/case");
    module.FS.chdir("/case");
    if (c.input !== null) module.FS.writeFile("input.txt", c.input);
    module.FS.writeFile("output.txt", c.before);
    const { status, messages } = runWithArguments(module, c.args);
    const output = module.FS.analyzePath("output.txt").exists ? module.FS.readFile("output.txt") : null;
    check(c, status, messages, output);
  });
  if (c.usual && c.input !== null) {
    test(`${c.name} through the page's run`, async () => {
      const module = await freshInstance();
      module.FS.writeFile("/output.txt", c.before);
      const { status, messages, output, data } = runPage(module, c.input, 5);
      check(c, status, messages, output);
      // The report tells as data what the messages tell as text.
      if (data !== null) {
        const told = data.warnings.map((w) => w.text).join("") + (data.error ? data.error.text : "");
        assert.equal(told, new TextDecoder().decode(messages));
      }
    });
  }
}

test("the rules skip only the cases they name", () => {
  console.log(`skipped ${skipped.length} of ${cases.length} cases:\n  ${skipped.join("\n  ")}`);
  assert.ok(cases.length > 100);
  assert.ok(skipped.length <= 3);
});
