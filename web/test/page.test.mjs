// The built page in a real headless Chromium, loaded from a local web server
// and from disk: the examples' results, a step of the tree, an error and a
// warning marked in the editor, a large input that leaves the page
// responsive, Stop, the input kept across a reload, and the deepest query
// the page accepts with one beyond it. Screenshots of these states go to
// the build folder.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

import { runPage } from "../src/engine.js";
import { downloaded, harness, openInput as openFile, openPage as open, run, shownTable } from "./driving.mjs";
import { buildDir, freshInstance, root } from "./module.mjs";
import { kinds, table } from "./nesting.mjs";

const dist = join(buildDir, "dist");
const shots = join(buildDir, "screenshots");
const limit = (await freshInstance())._relalg_max_nesting();

const tools = harness(dist, shots, "relalg-page-");
const { scratch } = tools;

function openPage(url) {
  return open(tools.chromium.browser, url);
}

function openInput(page, bytes, name) {
  return openFile(page, scratch, bytes, name);
}

function lastBlock(expected) {
  const blocks = expected.trimEnd().split("\n\n");
  const [heading, ...rows] = blocks[blocks.length - 1].split("\n");
  return { heading, rows };
}

const examples = readdirSync(join(root, "examples"), { withFileTypes: true })
  .filter((e) => e.isDirectory())
  .map((e) => e.name)
  .sort();

for (const [where, url] of [
  ["a local web server", () => tools.server.url],
  ["disk", () => pathToFileURL(join(dist, "index.html")).href],
]) {
  test(`every example, from ${where}`, async () => {
    const page = await openPage(url());
    for (const name of examples) {
      await page.select("#examples", name);
      await run(page);
      const expected = readFileSync(join(root, "examples", name, "expected.txt"));
      assert.deepEqual(await shownTable(page, "#result section.listing"), lastBlock(expected.toString()));
      assert.deepEqual(await downloaded(page), expected);
      await page.screenshot({ path: join(shots, `example-${name}-${where.split(" ").at(-1)}.png`) });
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test("a click on a box of the tree shows that step's rows", async () => {
  const page = await openPage(tools.server.url);
  await page.select("#examples", "company");
  await run(page);
  const product = await page.$$eval("#tree g.step", (boxes) =>
    boxes.find((g) => g.querySelector(".step-label").textContent === "product").id,
  );
  assert.equal(await page.$eval(`#${product} .step-count`, (t) => t.textContent), "15 rows");
  await page.click(`#${product}`);
  const rows = await page.$$eval("#detail tbody tr", (trs) => trs.map((tr) => tr.cells[0].textContent + tr.cells[4].textContent));
  assert.equal(rows.length, 15);
  assert.deepEqual(rows.slice(0, 3), ["110", "120", "130"]);
  assert.match(await page.$eval("#detail .summary", (p) => p.textContent), /^15 rows: emp\*dept\(/);
  await page.screenshot({ path: join(shots, "tree-step.png"), fullPage: true });
  await page.close();
});

test("an error is shown with its hint and marked in the editor", async () => {
  const page = await openPage(tools.server.url);
  await openInput(page, "select(emps,EQ(id,1))\n\nemp(id int)\n1\n");
  await run(page);
  const message = await page.$eval("#messages .error", (e) => e.textContent);
  assert.match(message, /^relalg: input\.txt:1:8: unknown table: emps\n/);
  assert.match(message, /\nhint: did you mean emp\?$/);
  assert.equal(await page.$eval(".cm-lintRange-error", (e) => e.textContent), "emps");
  assert.equal(await page.$eval("#result", (e) => e.textContent), "no result");
  await page.screenshot({ path: join(shots, "error.png") });
  await page.close();
});

test("the tree draws every step as relalg-explain does, and no two boxes overlap", async () => {
  const page = await openPage(tools.server.url);
  await openInput(page, "product(emps,emp,dept)\n\nemp(id int)\n1\n\ndept(no int)\n2\n");
  await run(page);
  const boxes = await page.$$eval("#tree g.step", (gs) =>
    gs.map((g) => {
      const r = g.querySelector("rect");
      return {
        label: g.querySelector(".step-label").textContent,
        count: g.querySelector(".step-count").textContent,
        classes: g.getAttribute("class"),
        rect: ["x", "y", "width", "height"].map((k) => Number(r.getAttribute(k))),
      };
    }),
  );
  assert.deepEqual(
    boxes.map((b) => [b.label, b.count]),
    [["product", "not finished"], ["emps", "FAILED"], ["emp", "not evaluated"], ["dept", "ignored"]],
  );
  assert.match(boxes[3].classes, /\bstate-ignored\b/);
  for (const [i, a] of boxes.entries()) {
    for (const b of boxes.slice(i + 1)) {
      const apart = a.rect[0] + a.rect[2] <= b.rect[0] || b.rect[0] + b.rect[2] <= a.rect[0] ||
        a.rect[1] + a.rect[3] <= b.rect[1] || b.rect[1] + b.rect[3] <= a.rect[1];
      assert.ok(apart, `${a.label} and ${b.label} overlap`);
    }
  }
  await page.close();
});

test("an error after characters of several bytes marks its item in the editor", async () => {
  const page = await openPage(tools.server.url);
  // The item is four bytes long and two characters wide.
  await openInput(page, "select(t,EQ(a,\u00e9\u00e9))\n\nt(a char)\n'x'\n");
  await run(page);
  assert.match(await page.$eval("#messages .error", (e) => e.textContent), /is neither a column/);
  assert.equal(await page.$eval(".cm-lintRange-error", (e) => e.textContent), "\u00e9\u00e9");
  await page.close();
});

test("a warning is listed, and a click on it goes to its line", async () => {
  const page = await openPage(tools.server.url);
  await openInput(page, "t\n\nt(a char)\nx \ny\n");
  await run(page);
  const warning = await page.$eval("#warnings li.warning", (e) => e.textContent);
  assert.match(warning, /^relalg: input\.txt:4:1: warning: the value "x " ends with a blank/);
  await page.click("#warnings li.warning");
  assert.equal(await page.$eval(".cm-activeLine", (e) => e.textContent), "x ");
  assert.equal(await page.$eval(".cm-lintRange-warning", (e) => e.textContent), "x ");
  await page.close();
});

test("the bytes of an opened file reach the module as they are", async () => {
  const page = await openPage(tools.server.url);
  const input = Buffer.from("t\n\nt(a char)\n'\xff\xfe'\r\n", "latin1");
  await openInput(page, input);
  await run(page);
  const expected = runPage(await freshInstance(), new Uint8Array(input), 5).output;
  const output = await downloaded(page);
  assert.ok(output.includes(0xff));
  assert.ok(output.equals(Buffer.from(expected)));
  await page.close();
});

test("a run of 100,000 rows leaves the page responsive and shows the right result", async () => {
  const page = await openPage(tools.server.url);
  const rows = Array.from({ length: 100000 }, (_, i) => `${i + 1},'v${i + 1}'`);
  const body = `t(a int, b char)\n${[...rows].sort().join("\n")}\n`;
  const input = `select(t,GT(a,50000))\n\n${body}`;
  await openInput(page, input);
  // A timer of the page's own that keeps ticking while the worker runs.
  await page.evaluate(() => {
    window.ticks = 0;
    setInterval(() => window.ticks++, 10);
  });
  // Counted from the click: on a busy machine the run may end before a
  // poll ever sees the page busy.
  const start = await page.evaluate(() => window.ticks);
  await page.click("#run");
  await page.waitForFunction(
    () => document.querySelector("#busy").hidden && /^status /.test(document.querySelector("#elapsed").textContent),
    { timeout: 60000 },
  );
  const ticks = (await page.evaluate(() => window.ticks)) - start;
  const seconds = Number((await page.$eval("#elapsed", (e) => e.textContent)).match(/([\d.]+) s$/)[1]);
  console.log(`100,000 rows: ${seconds} s in the page, its timer ticked ${ticks} times meanwhile`);
  // A main thread blocked by the run would tick once or twice at most,
  // however long the run; a loaded machine slows a free one's timer too,
  // so only a tenth of the ticks a free one would count is asked for.
  assert.ok(seconds > 0.05 && ticks >= Math.max(3, seconds * 100 * 0.1), `${ticks} ticks in ${seconds} s`);
  assert.equal(await page.$eval("#result .count", (e) => e.textContent), " 50,000 rows");
  const byNumber = (a, b) => Number(a.split(",")[0]) - Number(b.split(",")[0]);
  const sorted = rows.sort(byNumber);
  const expected = `select(t,GT(a,50000))\n\nt(a int, b char)\n${sorted.join("\n")}\n\nt(a int, b char)\n${sorted.slice(50000).join("\n")}\n\n`;
  assert.ok((await downloaded(page)).equals(Buffer.from(expected)));
  await page.screenshot({ path: join(shots, "large-done.png") });
  await page.close();
});

test("Stop ends a long run, and the next run works", async () => {
  const page = await openPage(tools.server.url);
  const rows = Array.from({ length: 3000 }, (_, i) => `${i}`).join("\n");
  await openInput(page, `product(t,rename(t,u(b)))\n\nt(a int)\n${rows}\n`);
  await page.click("#run");
  await new Promise((done) => setTimeout(done, 300));
  await page.click("#stop");
  assert.equal(await page.$eval("#messages .error", (e) => e.textContent), "Stopped.");
  await page.select("#examples", "company");
  await run(page);
  assert.match(await page.$eval("#elapsed", (e) => e.textContent), /^status 0/);
  await page.close();
});

test("the input is kept across a reload", async () => {
  const page = await openPage(tools.server.url);
  await openInput(page, "kept(t)\n\nt(a int)\n1\n");
  await new Promise((done) => setTimeout(done, 500));
  await page.reload();
  await page.waitForSelector("#editor .cm-content");
  assert.equal(await page.$eval("#editor .cm-content", (e) => e.innerText.split("\n")[0]), "kept(t)");
  await page.close();
});

test(`the deepest queries the page accepts run, and one level more is refused cleanly`, async () => {
  const page = await openPage(tools.server.url);
  for (const [kind, query] of Object.entries(kinds)) {
    // Twice, since a warmed-up engine compiles to larger frames.
    for (const round of [1, 2]) {
      await openInput(page, query(limit) + table, `deep-${kind}-${round}.txt`);
      await run(page);
      assert.match(await page.$eval("#elapsed", (e) => e.textContent), /^status 0/, `${kind} at ${limit}`);
    }
    await openInput(page, query(limit + 1) + table, `deeper-${kind}.txt`);
    await run(page);
    assert.match(
      await page.$eval("#messages .error", (e) => e.textContent),
      /^relalg: input\.txt:1:\d+: the query is nested too deeply\n/,
      `${kind} at ${limit + 1}`,
    );
  }
  await page.screenshot({ path: join(shots, "too-deep.png") });
  assert.deepEqual(page.errors, []);
  await page.close();
});
