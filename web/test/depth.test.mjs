// The module's nesting limit, lower than the program's so that the deepest
// query fits in the stack a browser gives WebAssembly: for every way a query
// nests, the deepest query the limit allows runs to completion and one
// level more is rejected with relalg's message at the word beyond it.
import assert from "node:assert/strict";
import test from "node:test";

import { runPage } from "../src/engine.js";
import { freshInstance } from "./module.mjs";
import { kinds, table, tooDeep } from "./nesting.mjs";

const limit = (await freshInstance())._relalg_max_nesting();
const encoder = new TextEncoder();

test("the limit is the one the docs state", () => {
  assert.equal(limit, 1000);
});

for (const [kind, query] of Object.entries(kinds)) {
  test(`${kind} nested ${limit} deep runs`, async () => {
    const { status, messages, data } = runPage(await freshInstance(), encoder.encode(query(limit) + table), 5);
    assert.equal(new TextDecoder().decode(messages), "");
    assert.equal(status, 0);
    assert.equal(data.result, 0);
  });

  test(`${kind} nested ${limit + 1} deep is rejected`, async () => {
    const deeper = query(limit + 1);
    const { status, messages, output } = runPage(await freshInstance(), encoder.encode(deeper + table), 5);
    assert.equal(status, 2);
    const first = new TextDecoder().decode(messages).split("\n")[0] + "\n";
    assert.equal(first, tooDeep(deeper, limit));
    // The output holds the query line and the table, without a result.
    assert.equal(new TextDecoder().decode(output), `${deeper}\n\nt(a int)\n1\n\n`);
  });
}
