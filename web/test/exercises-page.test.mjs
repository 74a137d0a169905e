// The exercise view and the tree's tools of the built page in a real
// headless Chromium: a wrong answer shows the counterexample and a right
// one "proved", from a server and from disk; a counterexample of generated
// tables; Stop; the counterexample opened as the playground's input; sets
// from a link (a script's and the page's own), a file, a bad file and the
// folder the page is built with; a step's first rows while it is pointed
// at; zoom, fit and the presentation a step at a time; and no
// accessibility violation in any of these states, light or dark, wide or
// narrow. Screenshots of each state go to the build folder.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { deflateRawSync } from "node:zlib";

import { checkAnswer } from "../src/engine.js";
import { inputFor, readExerciseSet } from "../src/exerciseset.js";
import { evaluationOrder } from "../src/present.js";
import { answer, openExercises, writeAnswer } from "./answering.mjs";
import { axeViolations } from "./axe.mjs";
import { launch, serve } from "./browser.mjs";
import { pickerEmptied } from "./driving.mjs";
import { buildDir, freshInstance, root } from "./module.mjs";

const dist = join(buildDir, "dist");
const shots = join(buildDir, "screenshots");
const scratch = mkdtempSync(join(tmpdir(), "relalg-exercises-"));
const sampleText = readFileSync(join(root, "web", "exercises", "university.json"), "utf8");
const sample = readExerciseSet(sampleText).set;
const joinTask = sample.tasks.findIndex((t) => t.title === "Who takes Databases");
const wrong = "project(select(product(student,enrolled),EQ(course,'DB101')),name)";

let chromium;
let server;

before(async () => {
  mkdirSync(shots, { recursive: true });
  chromium = await launch();
  server = await serve(dist);
});

after(async () => {
  await chromium?.close();
  await server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function openPage(url, { dark = false, width = 1366, height = 768 } = {}) {
  const page = await chromium.browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport({ width, height });
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: dark ? "dark" : "light" }]);
  await page.goto(url);
  await page.waitForSelector("#editor .cm-content");
  page.errors = errors;
  return page;
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

async function noViolations(page, state) {
  assert.deepEqual(await axeViolations(page), [], state);
}

for (const [where, url] of [
  ["a local web server", () => server.url],
  ["disk", () => pathToFileURL(join(dist, "index.html")).href],
]) {
  test(`a wrong answer shows where it differs and a right one is right, from ${where}`, async () => {
    const page = await openPage(url());
    await openExercises(page);
    assert.equal(await text(page, "#exercise-set-title"), sample.title);
    assert.deepEqual(await page.$$eval("#exercise-tasks button", (bs) => bs.map((b) => b.textContent)), sample.tasks.map((t) => t.title));
    assert.ok(await page.$eval("main", (m) => getComputedStyle(m).display === "none"), "the playground is hidden");
    await answer(page, joinTask, wrong);
    const expected = await checkAnswer(freshInstance, new TextEncoder().encode(inputFor(sample, wrong)), sample.tasks[joinTask].reference, 100);
    const first = expected.check.headline;
    assert.equal(await text(page, ".verdict.differ"), `different: ${first}`);
    assert.equal(await text(page, "#exercise-status"), `different: ${first}`);
    // The counterexample's rows, as the check found them.
    const rows = await page.$$eval(".counterexample section.listing", (ls) =>
      ls.map((l) => [l.dataset.table, [...l.querySelectorAll("tbody tr")].map((tr) => [...tr.cells].map((c) => c.textContent).join(","))]),
    );
    const counterexample = new TextDecoder().decode(expected.counterexample);
    const blocks = counterexample.trimEnd().split("\n\n").slice(1).map((b) => {
      const [heading, ...values] = b.split("\n");
      return [heading.slice(0, heading.indexOf("(")), values];
    });
    assert.deepEqual(rows, blocks);
    const outcomes = await page.$$eval(".outcome", (os) =>
      os.map((o) => [o.querySelector("h4").textContent, [...o.querySelectorAll("tbody tr")].map((tr) => tr.cells[0].textContent)]),
    );
    const gives = (report) => report.steps[report.result].table.sample.map((v) => v[0]);
    assert.deepEqual(outcomes, [
      ["yours gives on it:", gives(expected.check.reports.yours)],
      ["the reference gives on it:", gives(expected.check.reports.reference)],
    ]);
    assert.notDeepEqual(outcomes[0][1], outcomes[1][1]);
    const trees = await page.$$eval(".check-tree svg", (ss) => ss.map((s) => [s.id, s.querySelectorAll("g.step").length]));
    assert.deepEqual(trees, [
      ["exercise-yours-tree", expected.check.reports.yours.steps.length],
      ["exercise-reference-tree", expected.check.reports.reference.steps.length],
    ]);
    console.log(`a wrong answer from ${where}: ${await text(page, ".check-time")}`);
    await page.screenshot({ path: join(shots, `exercise-wrong-${where.split(" ").at(-1)}.png`), fullPage: true });
    await noViolations(page, "a wrong answer");

    await answer(page, joinTask, sample.tasks[joinTask].reference);
    assert.equal(await text(page, ".verdict.proved"), "right: proved equivalent to the reference");
    assert.match(await text(page, "#exercise-status"), /^right: proved equivalent to the reference(\. \d+ of \d+ solved\.)?$/);
    assert.match(await text(page, ".check-report"), /^The two queries are equivalent: proved for every database/);
    assert.equal(await page.$(".counterexample"), null);
    // relalg's warnings about a query reach the check.
    const slip = sample.tasks[joinTask].reference.replace(/^project\(/, "project(select(").replace(/\),(\w+)\)$/, "),EQ($1,$1)),$1)");
    await answer(page, joinTask, slip);
    assert.match(await text(page, ".check-warnings pre"), /^relalg: answer\.txt:1:\d+: warning: EQ\(\w+,\w+\) compares column \w+ with itself/);
    // Where no proof is had, the page says no more than the search found.
    const reference = sample.tasks[joinTask].reference;
    await answer(page, joinTask, `minus(${reference},minus(${reference},${reference}))`);
    assert.match(await text(page, ".verdict.unproved"), /^no difference found on [\d,]+ databases$/);
    assert.match(await text(page, ".check-report"), /This does not prove the queries equivalent/);
    await answer(page, joinTask, reference);
    console.log(`a right answer from ${where}: ${await text(page, ".check-time")}`);
    assert.equal(await text(page, "#elapsed"), "", "the playground's clock is its runs'");
    await page.screenshot({ path: join(shots, `exercise-right-${where.split(" ").at(-1)}.png`), fullPage: true });
    await noViolations(page, "a right answer");
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test("the counterexample opens as the playground's input and runs", async () => {
  const page = await openPage(server.url);
  await openExercises(page);
  await answer(page, joinTask, wrong);
  const expected = await checkAnswer(freshInstance, new TextEncoder().encode(inputFor(sample, wrong)), sample.tasks[joinTask].reference, 100);
  await page.click("#exercise-open-counterexample");
  await page.waitForFunction(() => /^status /.test(document.querySelector("#elapsed").textContent), { timeout: 60000 });
  assert.ok(await page.$eval("#exercise-view", (v) => v.hidden));
  const editorText = await page.$$eval("#editor .cm-line", (ls) => ls.map((l) => l.textContent).join("\n"));
  assert.equal(editorText, new TextDecoder().decode(expected.counterexample));
  const shown = await page.$$eval("#result tbody tr", (trs) => trs.map((tr) => tr.cells[0].textContent));
  const yours = expected.check.reports.yours;
  assert.deepEqual(shown, yours.steps[yours.result].table.sample.map((v) => v[0]));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("an answer that only generated tables tell apart says so, and Stop ends a check", async () => {
  const page = await openPage(server.url);
  await openExercises(page);
  const task = sample.tasks.findIndex((t) => t.title === "Third-year students");
  await answer(page, task, "project(select(student,GT(year,2)),name)");
  const verdict = (await text(page, ".verdict.differ .verdict-headline")).split("\n");
  assert.match(verdict[0], /^The two queries agree on the given tables: both give 2 rows\.$/);
  assert.match(verdict[1], /^They differ on a generated database, not made of the given rows/);
  const years = await page.$$eval(".counterexample section[data-table='student'] tbody tr", (trs) =>
    trs.map((tr) => Number(tr.cells[2].textContent)),
  );
  assert.ok(years.some((y) => y > 3), `${years}`);
  await page.screenshot({ path: join(shots, "exercise-generated.png"), fullPage: true });

  // Stop is pressed in the same task of the page's event loop as Check:
  // the worker's answer is a message, which cannot be taken before that
  // task ends, so however fast the check, it cannot end first.
  await writeAnswer(page, task, sample.tasks[task].reference);
  const stopWasEnabled = await page.evaluate(() => {
    document.querySelector("#exercise-check").click();
    const stop = document.querySelector("#exercise-stop");
    const enabled = !stop.disabled;
    stop.click();
    return enabled;
  });
  assert.ok(stopWasEnabled);
  await page.waitForFunction(() => document.querySelector("#exercise-status").textContent === "Stopped.");
  assert.equal(await page.$eval("#exercise-check", (b) => b.disabled), false);
  assert.equal(await page.$eval("#exercise-stop", (b) => b.disabled), true);
  await answer(page, joinTask, wrong);
  assert.match(await text(page, ".verdict-headline"), /^The two queries differ on the given tables/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a set opens from a link, and a bad set or reference is told what is wrong", async () => {
  let page = await openPage(server.url);
  const mine = { ...sample, title: "From a link", tasks: [sample.tasks[0]] };
  // A link as a teacher's script makes it: raw deflate, then base64url
  // without padding.
  const fragment = deflateRawSync(Buffer.from(JSON.stringify(mine))).toString("base64url");
  await page.close();
  page = await openPage(`${server.url}#exercises=${fragment}`);
  await page.waitForFunction(() => document.querySelector("#exercise-set-title")?.textContent === "From a link", { timeout: 30000 });
  assert.equal(await page.$$eval("#exercise-tasks button", (bs) => bs.length), 1);
  assert.equal(await page.$eval("#exercise-view", (v) => v.hidden), false);
  // The page's own link to the set it shows opens the same set.
  await page.click("#exercise-link");
  await page.waitForSelector("#exercise-link-text:not([hidden])");
  const link = await page.$eval("#exercise-link-text", (e) => e.value);
  assert.ok(link.startsWith(`${server.url}#exercises=`), link);
  const again = await openPage(link);
  await again.waitForFunction(() => document.querySelector("#exercise-set-title")?.textContent === "From a link", { timeout: 30000 });
  assert.deepEqual(await again.$$eval("#exercise-tasks button", (bs) => bs.map((b) => b.textContent)), [mine.tasks[0].title]);
  await noViolations(again, "a set from a link");
  await again.close();
  // The same link followed from a page already open.
  const open = await openPage(server.url);
  await open.goto(link);
  await open.waitForFunction(() => document.querySelector("#exercise-set-title")?.textContent === "From a link", { timeout: 30000 });
  await open.close();

  // A built-in set is linked by its name, and an unknown name is told.
  const named = await openPage(`${server.url}#set=university`);
  await named.waitForFunction((t) => document.querySelector("#exercise-set-title")?.textContent === t, { timeout: 30000 }, sample.title);
  assert.equal(await named.$eval("#exercise-view", (v) => v.hidden), false);
  await named.click("#exercise-link");
  await named.waitForSelector("#exercise-link-text:not([hidden])");
  assert.equal(await named.$eval("#exercise-link-text", (e) => e.value), `${server.url}#set=university`);
  await named.goto(`${server.url}#set=week%209`);
  await named.waitForSelector("#exercise-problems li");
  assert.equal(
    await text(named, "#exercise-problems li"),
    "this page has no built-in exercise set named week 9; its sets are university",
  );
  await named.close();

  const cases = [
    ["version.json", JSON.stringify({ ...sample, version: 3 }), /^the exercise set is version 3; this page reads versions 1 and 2$/],
    ["broken.json", "{\"version\": 1,", /^the exercise set is not valid JSON: /],
    [
      "reference.json",
      JSON.stringify({ ...sample, tasks: [{ title: "Typo", text: "x", reference: "project(students,name)" }] }),
      /^task 1 \(Typo\): the reference does not run:\nrelalg: reference\.txt:1:9: unknown table: students\n/,
    ],
  ];
  for (const [name, contents, expected] of cases) {
    const file = join(scratch, name);
    writeFileSync(file, contents);
    await (await page.$("#exercise-file")).uploadFile(file);
    await pickerEmptied(page, "#exercise-file");
    assert.match(await text(page, "#exercise-problems li"), expected, name);
    await page.screenshot({ path: join(shots, `exercise-bad-${name.replace(".json", "")}.png`) });
  }
  await noViolations(page, "a bad set");
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Opens `input` as a file and runs it.
async function runInput(page, input) {
  const file = join(scratch, "input.txt");
  writeFileSync(file, input);
  await (await page.$("#open-file")).uploadFile(file);
  await pickerEmptied(page, "#open-file");
  await page.click("#run");
  await page.waitForFunction(() => /^status /.test(document.querySelector("#elapsed").textContent), { timeout: 60000 });
}

const company = readFileSync(join(root, "examples", "company", "input.txt"), "utf8");
const companyTables = company.slice(company.indexOf("\n"));

test("pointing at a step shows its first rows beside it", async () => {
  const page = await openPage(server.url);
  await runInput(page, `product(emp,dept)${companyTables}`);
  const box = await page.$$eval("#tree g.step", (gs) => gs.find((g) => g.querySelector(".step-label").textContent === "product").id);
  await page.hover(`#${box}`);
  await page.waitForSelector("#drawing .peek:not([hidden])");
  const peek = await page.$eval("#drawing .peek", (p) => ({
    title: p.querySelector(".peek-title").textContent,
    rows: p.querySelectorAll("tbody tr").length,
    more: p.querySelector(".more")?.textContent,
  }));
  assert.deepEqual(peek, { title: "product", rows: 5, more: "\u2026 and 10 more rows" });
  const [note, window] = await page.evaluate(() => [
    document.querySelector("#drawing .peek").getBoundingClientRect().toJSON(),
    { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
  ]);
  assert.ok(note.top >= 0 && note.bottom <= window.height && note.left >= 0 && note.right <= window.width, "in the window");
  await page.screenshot({ path: join(shots, "tree-peek.png") });
  await page.mouse.move(1, 1);
  await page.waitForSelector("#drawing .peek[hidden]");
  await page.$eval(`#${box}`, (g) => g.focus());
  await page.waitForSelector("#drawing .peek:not([hidden])");
  await page.keyboard.press("Escape");
  await page.waitForSelector("#drawing .peek[hidden]");
  await page.close();
});

// A query of many steps: a union of twelve selections of the product.
const wide = Array.from({ length: 12 }, (_, i) => `select(product(emp,dept),EQ(id,${i}))`).reduce((a, b) => `union(${a},${b})`);

test("zoom and fit change the drawing's size, and the zoom is kept for the next run", async () => {
  const page = await openPage(server.url, { width: 1366, height: 768 });
  await runInput(page, `${wide}${companyTables}`);
  const size = () => page.$eval("#tree", (s) => [Number(s.getAttribute("width")), s.viewBox.baseVal.width]);
  const [full, own] = await size();
  assert.equal(full, own);
  assert.equal(await text(page, "#zoom"), "100%");
  await page.click("#zoom-in");
  assert.equal((await size())[0], own * 1.25);
  assert.equal(await text(page, "#zoom"), "125%");
  await page.click("#zoom-out");
  await page.click("#zoom-out");
  assert.equal((await size())[0], own * 0.8);
  await page.click("#fit");
  const room = await page.$eval("#drawing", (d) => d.clientWidth);
  assert.ok(own > room, "the tree is wider than the page");
  assert.ok(Math.abs((await size())[0] - room) < 1, `${(await size())[0]} in ${room}`);
  assert.equal(await page.$eval("#drawing", (d) => d.scrollWidth <= d.clientWidth), true);
  await page.screenshot({ path: join(shots, "tree-fit.png") });
  const fitted = (await size())[0] / own;
  await runInput(page, `select(product(emp,dept),EQ(id,no))${companyTables}`);
  const [now, smaller] = await size();
  assert.ok(Math.abs(now - smaller * fitted) < 1e-6);
  await page.click("#actual-size");
  assert.equal((await size())[0], smaller);
  await page.close();
});

test("a tree too wide for the presentation scrolls to each step it reveals", async () => {
  const page = await openPage(server.url);
  await runInput(page, `${wide}${companyTables}`);
  await page.click("#present");
  await page.waitForSelector("#presentation[open]");
  const inView = () =>
    page.evaluate(() => {
      const box = document.querySelector("#presentation g.step.selected").getBoundingClientRect();
      const drawing = document.querySelector("#presentation-drawing");
      const room = drawing.getBoundingClientRect();
      const [right, bottom] = [room.left + drawing.clientWidth, room.top + drawing.clientHeight];
      return box.left >= room.left && box.right <= right && box.top >= room.top && box.bottom <= bottom;
    });
  const steps = Number((await text(page, "#presentation-step")).match(/of (\d+)$/)[1]);
  for (let n = 0; n < steps; n += 7) {
    assert.ok(await inView(), `step ${n + 1}`);
    for (let k = 0; k < 7; k++) await page.keyboard.press("ArrowRight");
  }
  await page.keyboard.press("End");
  assert.ok(await inView(), "the last step");
  await page.screenshot({ path: join(shots, "present-wide.png") });
  await page.close();
});

test("the evaluation order puts operands before their operator, left to right", () => {
  const steps = [null, 0, 1, 1, 0, 4, 0].map((parent) => ({ parent }));
  assert.deepEqual(evaluationOrder(steps), [2, 3, 1, 5, 4, 6, 0]);
  const deep = Array.from({ length: 100000 }, (_, i) => ({ parent: i === 0 ? null : i - 1 }));
  assert.deepEqual(evaluationOrder(deep), deep.map((_, i) => deep.length - 1 - i));
});

for (const dark of [false, true]) {
  test(`the presentation reveals one step at a time in evaluation order${dark ? ", dark" : ""}`, async () => {
    const page = await openPage(server.url, { dark });
    await runInput(page, `select(product(emp,dept),EQ(dept,no))${companyTables}`);
    await page.click("#present");
    await page.waitForSelector("#presentation[open]");
    const visible = () => page.$$eval("#presentation g.step:not(.unrevealed) .step-label", (ts) => ts.map((t) => t.textContent));
    const order = ["emp", "dept", "product", "EQ(dept,no)", "select"];
    for (const [n, label] of order.entries()) {
      assert.equal(await text(page, "#presentation-step"), `Step ${n + 1} of ${order.length}`);
      assert.deepEqual((await visible()).sort(), order.slice(0, n + 1).sort());
      assert.equal(await text(page, "#presentation-detail .detail-title"), label);
      const edges = await page.$$eval("#presentation path.edge:not(.unrevealed)", (es) => es.length);
      assert.equal(edges, [0, 0, 2, 2, 4][n], "an edge shows with both its ends");
      if (n === 2) {
        await page.screenshot({ path: join(shots, `present-step-${dark ? "dark" : "light"}.png`) });
        await noViolations(page, "presentation");
      }
      await page.keyboard.press("ArrowRight");
    }
    assert.equal(await text(page, "#presentation-step"), `Step ${order.length} of ${order.length}`);
    await page.keyboard.press("Home");
    assert.deepEqual(await visible(), ["emp"]);
    // Large type: the presented boxes' text is drawn larger than the page's.
    const [presented, onPage] = await page.evaluate(() =>
      ["#presentation-drawing .step-label", "#drawing .step-label"].map((s) => document.querySelector(s).getBoundingClientRect().height),
    );
    assert.ok(presented > onPage * 1.5, `${presented} against ${onPage}`);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.querySelector("#presentation"));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test("the exercise view in the dark and at a phone's width", async () => {
  for (const [name, options] of [
    ["dark", { dark: true }],
    ["narrow", { width: 390, height: 844 }],
  ]) {
    const page = await openPage(server.url, options);
    await openExercises(page);
    await answer(page, joinTask, wrong);
    await page.screenshot({ path: join(shots, `exercise-${name}.png`), fullPage: true });
    await noViolations(page, name);
    if (options.dark) {
      const colours = await page.$eval("#exercise-view .verdict", (v) => getComputedStyle(v).backgroundColor);
      assert.equal(colours, "rgb(61, 31, 29)");
    }
    await page.close();
  }
});

test("the page's menu holds the sets of the folder it was built with, and a bad set stops the build", () => {
  const folder = join(scratch, "sets");
  mkdirSync(folder);
  const mine = { ...sample, title: "Built in by a teacher" };
  writeFileSync(join(folder, "mine.json"), JSON.stringify(mine));
  writeFileSync(join(folder, "notes.txt"), "not a set");
  const build = (out) => {
    try {
      const args = [join(root, "web", "build.mjs"), join(buildDir, "module"), out, "--exercises", folder];
      execFileSync("node", args, { stdio: "pipe" });
      return { status: 0, stderr: "" };
    } catch (error) {
      return { status: error.status, stderr: error.stderr.toString() };
    }
  };
  const built = join(scratch, "built");
  assert.deepEqual(build(built), { status: 0, stderr: "" });
  const script = readFileSync(join(built, "playground.js"), "utf8");
  assert.ok(script.includes("Built in by a teacher"));
  assert.ok(!script.includes(sample.title), "the sample set is not built in");
  writeFileSync(join(folder, "old.json"), JSON.stringify({ ...sample, version: 0 }));
  const refused = build(join(scratch, "refused"));
  assert.equal(refused.status, 1);
  assert.equal(refused.stderr, `${join(folder, "old.json")}: the exercise set is version 0; this page reads versions 1 and 2\n`);
  rmSync(folder, { recursive: true });
  assert.deepEqual(build(join(scratch, "none")), {
    status: 1,
    stderr: `${folder}: cannot be read as a folder of exercise sets (ENOENT)\n`,
  });
});
