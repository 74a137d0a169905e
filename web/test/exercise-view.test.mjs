// The exercise view as a student uses it, in a real headless Chromium,
// light and dark, 1366 and 400 pixels wide: the answer box is the query
// language's editor (completion of a column, highlighting, matched
// brackets, one line however it is typed or pasted); answers and solved
// marks survive a reload and can be cleared; Escape goes back; a wrong
// answer's fault is marked in the editor and a hint gives the repaired
// query; a set can hide its references and its hints; a proved answer
// says proved, and one with minus only that no difference was found; the
// trees stay readable; the counterexample opened in the playground can be
// undone; a set's tables files and its other accepted queries; the
// teacher's form. axe-core finds no
// violation in any of these states. Screenshots go to the build folder.
import assert from "node:assert/strict";
import { cpSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { deflateRawSync } from "node:zlib";

import { checkAnswer } from "../src/engine.js";
import { inputFor, readExerciseSet } from "../src/exerciseset.js";
import { answer, answerText, checkEnded, openExercises, writeAnswer } from "./answering.mjs";
import { axeViolations } from "./axe.mjs";
import { serve } from "./browser.mjs";
import { harness, openPage, pickerEmptied } from "./driving.mjs";
import { buildDir, freshInstance, root } from "./module.mjs";

const shared = harness(join(buildDir, "dist"), join(buildDir, "screenshots"), "relalg-exercise-view-");
const sample = readExerciseSet(readFileSync(join(root, "web", "exercises", "university.json"), "utf8")).set;
const taskOf = (title) => sample.tasks.findIndex((t) => t.title === title);
const joinTask = taskOf("Who takes Databases");
const wrong = "project(select(product(student,enrolled),EQ(course,'DB101')),name)";

const looks = [
  { name: "light-1366", dark: false, width: 1366, height: 900 },
  { name: "dark-1366", dark: true, width: 1366, height: 900 },
  { name: "light-400", dark: false, width: 400, height: 860 },
  { name: "dark-400", dark: true, width: 400, height: 860 },
];

function pageIn(look, url = shared.server.url, context = shared.chromium.browser) {
  return openPage(context, url, { width: look.width, height: look.height }, { dark: look.dark });
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

async function noViolations(page, state) {
  assert.deepEqual(await axeViolations(page), [], state);
  const wider = await page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);
  assert.equal(wider, false, `${state}: the page is wider than the window`);
}

const shot = (page, name) => page.screenshot({ path: join(shared.shots, `exercise-${name}.png`), fullPage: true });

const encode = (t) => new TextEncoder().encode(t);
const expectedCheck = (set, query, reference) => checkAnswer(freshInstance, encode(inputFor(set, query)), reference, 100);

// A link that opens the page with `set`, as a teacher's script makes it.
const linkTo = (set, base = shared.server.url) => `${base}#exercises=${deflateRawSync(Buffer.from(JSON.stringify(set))).toString("base64url")}`;

async function openLinked(look, set, base) {
  const page = await pageIn(look, linkTo(set, base));
  await page.waitForFunction((title) => document.querySelector("#exercise-set-title")?.textContent === title, { timeout: 30000 }, set.title);
  return page;
}

for (const look of looks) {
  test(`the answer box completes a column, highlights, matches brackets and keeps one line (${look.name})`, async () => {
    const page = await pageIn(look);
    await openExercises(page);
    await writeAnswer(page, 0, "project(select(student,EQ(ye", "project(select(student,EQ(ye)))");
    await page.keyboard.down("Control");
    await page.keyboard.press("Space");
    await page.keyboard.up("Control");
    await page.waitForSelector("#exercise-answer .cm-tooltip-autocomplete");
    const offered = await page.$$eval("#exercise-answer .cm-completionLabel", (ls) => ls.map((l) => l.textContent));
    assert.deepEqual(offered, ["year"]);
    assert.equal(await text(page, "#exercise-answer .cm-completionDetail"), "column of student");
    await noViolations(page, "completion open");
    // Escape closes the list, and only the list.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.querySelector("#exercise-answer .cm-tooltip-autocomplete"));
    assert.equal(await page.$eval("#exercise-view", (v) => v.hidden), false);
    await page.keyboard.down("Control");
    await page.keyboard.press("Space");
    await page.keyboard.up("Control");
    await page.waitForSelector("#exercise-answer .cm-tooltip-autocomplete");
    // The list takes Enter once it has been open for a moment, so that a
    // key meant for the text is not taken for a choice.
    await new Promise((r) => setTimeout(r, 150));
    await page.keyboard.press("Enter");
    await page.keyboard.type(",3");
    assert.equal(await answerText(page), "project(select(student,EQ(year,3)))");
    const marked = (cls) => page.$$eval(`#exercise-answer .${cls}`, (es) => es.map((e) => e.textContent));
    assert.deepEqual(await marked("rl-operator"), ["project", "select"]);
    assert.deepEqual(await marked("rl-condition"), ["EQ"]);
    assert.deepEqual(await marked("rl-table"), ["student"]);
    assert.deepEqual(await marked("rl-column"), ["year"]);
    assert.deepEqual(await marked("rl-number"), ["3"]);
    // The cursor after EQ's bracket: it and its partner are matched.
    await page.keyboard.press("ArrowRight");
    const matched = await page.$$eval("#exercise-answer .cm-matchingBracket", (es) =>
      es.map((e) => {
        const before = document.createRange();
        before.setStart(document.querySelector("#exercise-answer .cm-line"), 0);
        before.setEndBefore(e);
        return [e.textContent, before.toString().length];
      }),
    );
    assert.deepEqual(matched, [["(", 25], [")", 32]]);
    // A line break, typed or pasted, never breaks the query line.
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData("text/plain", "\n,name\r\n");
      document.querySelector("#exercise-answer .cm-content").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    assert.equal(await answerText(page), "project(select(student,EQ(year,3) ,name ))");
    // A long query wraps on the screen and stays one line.
    await writeAnswer(page, 0, `project(${"select(".repeat(8)}student${",EQ(year,3))".repeat(8)},name)`);
    const box = await page.$eval("#exercise-answer .cm-line", (l) => ({ lines: document.querySelectorAll("#exercise-answer .cm-line").length, height: l.getBoundingClientRect().height, line: parseFloat(getComputedStyle(l).lineHeight) }));
    assert.equal(box.lines, 1);
    assert.ok(box.height > box.line * 1.5, `the line wraps: ${JSON.stringify(box)}`);
    const [editorWidth, paneWidth] = await page.evaluate(() => [
      document.querySelector("#exercise-answer").getBoundingClientRect().width,
      document.querySelector("#exercise-form").getBoundingClientRect().width,
    ]);
    assert.ok(editorWidth > paneWidth * 0.95 || editorWidth > paneWidth - 180, `${editorWidth} of ${paneWidth}`);
    if (look.width < 500) assert.ok(editorWidth > 330, `${editorWidth} px wide on a phone`);
    await shot(page, `answer-${look.name}`);
    await noViolations(page, "a long answer");
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test("relalg's message about an answer is marked in the editor where it points", async () => {
  const page = await pageIn(looks[0]);
  await openExercises(page);
  await answer(page, 0, "project(select(students,GT(year,2)),name)");
  assert.match(await text(page, "#exercise-result pre.error"), /^relalg: answer\.txt:1:16: unknown table: students\n/);
  assert.deepEqual(await page.$$eval("#exercise-answer .cm-lintRange-error", (ms) => ms.map((m) => m.textContent)), ["students"]);
  assert.equal(await text(page, "#exercise-status"), "The check ended with an error.");
  // A warning is marked too, as a warning.
  await answer(page, 0, "project(select(student,AND(EQ(year,3),EQ(year,year))),name)");
  assert.deepEqual(await page.$$eval("#exercise-answer .cm-lintRange-warning", (ms) => ms.map((m) => m.textContent)), ["EQ"]);
  assert.match(await text(page, ".check-warnings pre"), /^relalg: answer\.txt:1:39: warning: EQ\(year,year\) compares column year with itself/);
  assert.equal(await text(page, ".verdict-word"), "right: proved equivalent to the reference");
  await page.close();
});

for (const look of [looks[0], looks[3]]) {
  test(`a wrong answer shows its fault in the editor and, after Show a hint, the repaired query (${look.name})`, async () => {
    const expected = await expectedCheck(sample, wrong, sample.tasks[joinTask].reference);
    const { fault, repairs } = expected.check;
    const page = await pageIn(look);
    await openExercises(page);
    await answer(page, joinTask, wrong);
    assert.equal(await text(page, ".verdict.differ"), `different: ${expected.check.headline}`);
    assert.equal(await text(page, "#exercise-status"), `different: ${expected.check.headline}`);
    const step = wrong.slice(fault.column - 1, fault.column - 1 + fault.length);
    assert.deepEqual(await page.$$eval("#exercise-answer .cm-lintRange-error", (ms) => ms.map((m) => m.textContent)), [step]);
    assert.equal(await text(page, ".fault-why"), `${step}: ${fault.why}.`);
    await page.click("#exercise-show-fault");
    assert.equal(await page.evaluate(() => window.getSelection().toString()), step);
    // The hint stays hidden until asked for.
    assert.equal(await page.$eval("#exercise-hint", (h) => h.hidden), true);
    assert.ok(!(await page.evaluate(() => document.body.innerText)).includes(repairs[0].query));
    await noViolations(page, "a wrong answer");
    await page.click("#exercise-show-hint");
    assert.equal(await page.$eval("#exercise-hint", (h) => h.hidden), false);
    assert.equal(await text(page, "#exercise-hint pre.repaired"), repairs[0].query);
    assert.match(await text(page, "#exercise-hint p"), new RegExp(`^${repairs[0].edits[0].says.replace(/[()]/g, "\\$&")}`));
    // The trees are never shrunk below a readable size: they scroll.
    const sizes = await page.$$eval(".check-tree .step-label", (ts) => ts.map((t) => t.getBoundingClientRect().height));
    assert.ok(Math.min(...sizes) >= 10.5, `tree text ${Math.min(...sizes)} px high`);
    if (look.width < 500) {
      const drawing = await page.$eval(".check-tree .drawing", (d) => [d.scrollWidth, d.clientWidth, d.scrollLeft]);
      assert.ok(drawing[0] > drawing[1], "the tree scrolls");
      assert.ok(Math.abs(drawing[2] - (drawing[0] - drawing[1]) / 2) <= 1, `from its middle: ${drawing}`);
    }
    await shot(page, `hint-${look.name}`);
    await noViolations(page, "a hint shown");
    // The repair is right.
    await answer(page, joinTask, repairs[0].query);
    assert.equal(await text(page, ".verdict-word"), "right: proved equivalent to the reference");
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test("a proved answer says proved, and a right answer with minus only that no difference was found", async () => {
  for (const look of [looks[1], looks[2]]) {
    const page = await pageIn(look);
    await openExercises(page);
    const reference = sample.tasks[joinTask].reference;
    await answer(page, joinTask, reference);
    assert.equal(await text(page, ".verdict.proved"), "right: proved equivalent to the reference");
    assert.match(await text(page, ".check-report"), /^The two queries are equivalent: proved for every database/);
    assert.equal(await page.$(".verdict-meaning"), null);
    await noViolations(page, "proved");
    const unproved = `minus(${reference},minus(${reference},${reference}))`;
    await answer(page, joinTask, unproved);
    // The databases told are those the report says were tried, as many
    // as the search had time for.
    const tried = [...(await text(page, ".check-report")).matchAll(/^no difference on (\d+) /gm)].map((m) => Number(m[1]));
    assert.equal(tried.length, 2);
    const n = Number((await text(page, ".verdict.unproved")).match(/^no difference found on ([\d,]+) databases$/)[1].replace(/,/g, ""));
    assert.equal(n, tried[0] + tried[1]);
    assert.doesNotMatch(await page.evaluate(() => document.querySelector("#exercise-result").innerText), /right:|proved equivalent to/);
    assert.match(await text(page, ".verdict-meaning"), /does not prove your query right/);
    assert.match(await text(page, ".check-report"), /This does not prove the queries equivalent/);
    await shot(page, `unproved-${look.name}`);
    await noViolations(page, "no difference found");
    await page.close();
  }
});

test("answers and solved marks survive a reload, are counted and announced, and can be cleared", async () => {
  const context = await shared.chromium.browser.createBrowserContext();
  const look = looks[0];
  let page = await pageIn(look, shared.server.url, context);
  await openExercises(page);
  assert.equal(await text(page, "#exercise-count"), `0 of ${sample.tasks.length} solved`);
  const first = sample.tasks[0];
  await answer(page, 0, first.reference);
  assert.equal(await text(page, "#exercise-status"), `right: proved equivalent to the reference. 1 of ${sample.tasks.length} solved.`);
  const name = (page, i) => page.$eval(`#exercise-task-${i + 1}`, (b) => b.innerText.replace(/\s+/g, " ").trim());
  assert.equal(await text(page, "#exercise-count"), `1 of ${sample.tasks.length} solved`);
  assert.equal(await page.$eval("#exercise-task-1", (b) => b.textContent), `${first.title}✓ (solved)`);
  // A screen reader reads the mark as a word, not as a sign.
  const tree = await page.accessibility.snapshot({ root: await page.$("#exercise-task-1") });
  assert.equal(tree.name, `${first.title} (solved)`);
  await writeAnswer(page, 1, "project(student,na", "project(student,na)");
  await noViolations(page, "a task solved");
  await page.close();

  page = await pageIn(look, shared.server.url, context);
  await openExercises(page);
  assert.equal(await text(page, "#exercise-count"), `1 of ${sample.tasks.length} solved`);
  assert.equal((await page.accessibility.snapshot({ root: await page.$("#exercise-task-1") })).name, `${first.title} (solved)`);
  assert.equal((await page.accessibility.snapshot({ root: await page.$("#exercise-task-2") })).name, sample.tasks[1].title);
  assert.equal(await answerText(page), first.reference);
  assert.equal(await text(page, "#exercise-last"), "Your last check of this answer: right: proved equivalent to the reference");
  await page.click("#exercise-task-2");
  assert.equal(await answerText(page), "project(student,na)");
  assert.equal(await text(page, "#exercise-last"), "");
  await shot(page, "progress");
  // Editing a solved task's answer keeps its mark, not its last verdict.
  await page.click("#exercise-task-1");
  await page.click("#exercise-answer .cm-content");
  await page.keyboard.type(" ");
  assert.equal(await text(page, "#exercise-count"), `1 of ${sample.tasks.length} solved`);
  assert.equal(await text(page, "#exercise-last"), "");
  // Clearing asks first; declined, nothing changes.
  const answers = [];
  const respond = (accept) => (dialog) => {
    answers.push(dialog.message());
    return accept ? dialog.accept() : dialog.dismiss();
  };
  page.once("dialog", respond(false));
  await page.click("#exercise-clear");
  assert.equal(await text(page, "#exercise-count"), `1 of ${sample.tasks.length} solved`);
  page.once("dialog", respond(true));
  await page.click("#exercise-clear");
  assert.equal(answers.length, 2);
  assert.match(answers[0], /^Clear your answers and solved marks in “The university's tables”\?/);
  assert.equal(await text(page, "#exercise-count"), `0 of ${sample.tasks.length} solved`);
  assert.equal(await answerText(page), "");
  await page.close();
  page = await pageIn(look, shared.server.url, context);
  await openExercises(page);
  assert.equal(await text(page, "#exercise-count"), `0 of ${sample.tasks.length} solved`);
  await page.click("#exercise-task-2");
  assert.equal(await answerText(page), "");
  await page.close();
  await context.close();
});

test("the Set menu shows the set in use, and Escape goes back to the playground", async () => {
  for (const look of [looks[1], looks[2]]) {
    const mine = { ...sample, title: "From a link", tasks: sample.tasks.slice(0, 2) };
    const page = await openLinked(look, mine);
    const shown = () => page.$eval("#exercise-sets", (s) => s.selectedOptions[0].textContent);
    assert.equal(await shown(), "From a link (from a link)");
    await noViolations(page, "a set from a link");
    await page.select("#exercise-sets", "university");
    await page.waitForFunction((t) => document.querySelector("#exercise-set-title").textContent === t, {}, sample.title);
    assert.equal(await shown(), sample.title);
    assert.equal(await page.$eval("#exercise-sets option[value='other']", (o) => o.hidden), true);
    await page.click("#exercise-answer .cm-content");
    await page.keyboard.press("Escape");
    assert.equal(await page.$eval("#exercise-view", (v) => v.hidden), true);
    assert.equal(await page.$eval("#input-pane", (p) => getComputedStyle(p).display !== "none"), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), "exercises-open");
    await page.keyboard.press("Enter");
    assert.equal(await page.$eval("#exercise-view", (v) => v.hidden), false);
    assert.equal(await shown(), sample.title);
    await page.close();
  }
});

test("a hidden reference appears nowhere in the page, and a set can turn hints off", async () => {
  const reference = "project(select(student,AND(EQ(year,3),EQ(year,year))),name)";
  const hidden = {
    version: 2,
    title: "Hidden references",
    tables: sample.tables,
    show: { reference: false, hints: false },
    tasks: [{ title: "Third years", text: "The names of the third-year students.", reference }],
  };
  for (const look of [looks[0], looks[3]]) {
    const page = await openLinked(look, hidden);
    const nowhere = async (state) => {
      const html = await page.evaluate(() => document.documentElement.outerHTML);
      for (const piece of [reference, "AND(EQ(year,3)", "EQ(year,year)"]) assert.ok(!html.includes(piece), `${state}: ${piece} in the page`);
    };
    await nowhere("opened");
    await answer(page, 0, "project(select(student,EQ(year,2)),name)");
    assert.match(await text(page, ".verdict.differ"), /^different: /);
    assert.equal(await page.$("#exercise-reference-tree"), null);
    assert.notEqual(await page.$("#exercise-yours-tree"), null);
    assert.notEqual(await page.$(".fault-why"), null);
    assert.equal(await page.$("#exercise-show-hint"), null);
    assert.equal(await page.$(".check-warnings"), null, "the reference's warning quotes it");
    await nowhere("a wrong answer");
    await shot(page, `hidden-${look.name}`);
    await noViolations(page, "a hidden reference");
    await answer(page, 0, "project(select(student,EQ(year,3)),name)");
    await nowhere("a right answer");
    await page.close();
  }
  // A hidden reference that does not run is told without its text.
  const broken = await pageIn(looks[0], linkTo({ ...hidden, title: "Broken", tasks: [{ ...hidden.tasks[0], reference: "project(students,name)" }] }));
  await broken.waitForSelector("#exercise-problems li", { timeout: 30000 });
  assert.equal(await text(broken, "#exercise-problems li"), "task 1 (Third years): the reference does not run:\nrelalg: reference.txt:1:9: unknown table: students\n");
  await broken.close();
});

test("the counterexample opened in the playground says it replaces the input, and Ctrl+Z brings the input back", async () => {
  const page = await pageIn(looks[2]);
  const before = await page.$$eval("#editor .cm-line", (ls) => ls.map((l) => l.textContent).join("\n"));
  await openExercises(page);
  await answer(page, joinTask, wrong);
  assert.equal(
    await page.$eval("#exercise-open-counterexample", (b) => document.getElementById(b.getAttribute("aria-describedby")).textContent),
    "It replaces the playground's input and runs it; Ctrl+Z in the playground's editor brings the input back.",
  );
  await page.click("#exercise-open-counterexample");
  await page.waitForFunction(() => /^status /.test(document.querySelector("#elapsed").textContent), { timeout: 60000 });
  const shown = await page.$$eval("#editor .cm-line", (ls) => ls.map((l) => l.textContent).join("\n"));
  assert.equal(shown.split("\n")[0], wrong);
  await page.click("#editor .cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("z");
  await page.keyboard.up("Control");
  assert.equal(await page.$$eval("#editor .cm-line", (ls) => ls.map((l) => l.textContent).join("\n")), before);
  await page.close();
});

test("a set's tables files are fetched beside it or chosen with it, and every one is checked", async () => {
  // On the first table file the two agree, proved; on the second, where
  // emp has another column, they differ.
  const first = "ignored\nemp(id int, name char(10))\n1,'ann'\n";
  const second = "ignored\nemp(id int, name char(10), boss int)\n1,'ann',2\n2,'bob',2\n";
  const set = {
    version: 2,
    title: "Files",
    "tables files": ["tables/one.txt", "two.txt"],
    hidden: ["secret/never.txt"],
    tasks: [{ title: "Ann", text: "The row of ann.", reference: "select(emp,EQ(name,'ann'))", file: "ann.txt", points: 2 }],
  };
  const site = join(shared.scratch, "site");
  cpSync(shared.dist, site, { recursive: true });
  mkdirSync(join(site, "tables"));
  writeFileSync(join(site, "tables", "one.txt"), first);
  writeFileSync(join(site, "two.txt"), second);
  const own = await serve(site);
  try {
    const page = await openLinked(looks[0], set, own.url);
    assert.deepEqual(await page.$$eval(".exercise-tables summary", (s) => s.map((e) => e.textContent)), ["The tables: tables/one.txt", "The tables: two.txt"]);
    await answer(page, 0, "project(select(emp,EQ(name,'ann')),id,name)");
    assert.equal(await text(page, ".check-on"), "On two.txt:");
    assert.equal(await text(page, "#exercise-status"), "different: The results have different columns: (on two.txt)");
    await noViolations(page, "a set of tables files");
    await answer(page, 0, "select(emp,EQ(name,'ann'))");
    assert.equal(await text(page, ".verdict-word"), "right: proved equivalent to the reference");
    assert.deepEqual(await page.$$eval("#exercise-result h4", (hs) => hs.map((h) => h.textContent)), ["On tables/one.txt", "On two.txt"]);
    await page.close();
    // Chosen from disk, with the set's file.
    const disk = await pageIn(looks[0]);
    await openExercises(disk);
    const files = join(shared.scratch, "chosen");
    mkdirSync(files);
    writeFileSync(join(files, "files.json"), JSON.stringify(set));
    writeFileSync(join(files, "one.txt"), first);
    await (await disk.$("#exercise-file")).uploadFile(join(files, "files.json"), join(files, "one.txt"));
    await pickerEmptied(disk, "#exercise-file");
    await disk.waitForSelector("#exercise-problems li");
    assert.equal(await text(disk, "#exercise-problems li"), "the tables file two.txt cannot be read: choose two.txt together with the set's file");
    writeFileSync(join(files, "two.txt"), second);
    await (await disk.$("#exercise-file")).uploadFile(join(files, "files.json"), join(files, "one.txt"), join(files, "two.txt"));
    await disk.waitForFunction(() => document.querySelector("#exercise-set-title").textContent === "Files", { timeout: 30000 });
    assert.equal(await disk.$eval("#exercise-sets", (s) => s.selectedOptions[0].textContent), "Files (from files.json)");
    assert.equal(await disk.$("#exercise-problems li"), null);
    await disk.close();
  } finally {
    await own.close();
  }
});

test("the teacher's form runs each reference once, then downloads the set and makes its link", async () => {
  for (const look of [looks[0], looks[3]]) {
    const page = await pageIn(look);
    const playground = await page.$$eval("#editor .cm-line", (ls) => ls.map((l) => l.textContent).join("\n"));
    await openExercises(page);
    await page.click("#exercise-make");
    await page.waitForSelector("#exercise-maker:not([hidden])");
    await page.type("#maker-title", "Week 1");
    await page.click("#maker-from-editor");
    const tables = await page.$eval("#maker-tables", (t) => t.value);
    assert.equal(tables, playground.slice(playground.indexOf("\n") + 1).replace(/^\n+/, ""));
    const fields = (n) => page.$$(`#maker-tasks li:nth-child(${n}) input, #maker-tasks li:nth-child(${n}) textarea`);
    let [title, question, reference] = await fields(1);
    await title.type("All of emp");
    await question.type("Every row of emp.");
    await reference.type("emps");
    await page.click("#maker-add");
    [title, question, reference] = await fields(2);
    await title.type("Names");
    await question.type("The names.");
    await reference.type("project(emp,name)");
    await page.click("#maker-show-reference");
    await page.click("#maker-make");
    await page.waitForSelector("#maker-problems li");
    assert.match(await text(page, "#maker-problems li"), /^task 1 \(All of emp\): the reference does not run:\nrelalg: reference\.txt:1:1: unknown table: emps\n/);
    assert.equal(await page.$eval("#maker-download", (a) => a.hidden), true);
    await noViolations(page, "the form with a bad reference");
    [, , reference] = await fields(1);
    await reference.click({ clickCount: 3 });
    await reference.type("emp");
    await page.click("#maker-make");
    await page.waitForSelector("#maker-download:not([hidden])");
    assert.equal(await text(page, "#maker-problems"), "");
    const made = await page.$eval("#maker-download", async (a) => [a.download, await (await fetch(a.href)).text()]);
    assert.equal(made[0], "week-1.json");
    const expected = {
      version: 2,
      title: "Week 1",
      tables,
      show: { reference: false, hints: true },
      tasks: [
        { title: "All of emp", text: "Every row of emp.", reference: "emp" },
        { title: "Names", text: "The names.", reference: "project(emp,name)" },
      ],
    };
    assert.deepEqual(JSON.parse(made[1]), expected);
    assert.deepEqual(readExerciseSet(made[1]), { set: expected });
    await shot(page, `maker-${look.name}`);
    await noViolations(page, "the form with a set made");
    const link = await page.$eval("#maker-link", (l) => l.value);
    assert.ok(link.startsWith(`${shared.server.url}#exercises=`), link);
    await page.close();
    const opened = await pageIn(look, link);
    await opened.waitForFunction(() => document.querySelector("#exercise-set-title")?.textContent === "Week 1", { timeout: 30000 });
    assert.deepEqual(await opened.$$eval("#exercise-tasks .task-name", (bs) => bs.map((b) => b.textContent)), ["All of emp", "Names"]);
    await answer(opened, 1, "project(emp,id)");
    assert.equal(await opened.$("#exercise-reference-tree"), null);
    await opened.close();
  }
});

test("a task's other accepted queries count as right, and the reference's difference is told otherwise", async () => {
  const reference = "project(select(student,EQ(year,3)),name)";
  const other = "project(select(student,GT(year,2)),name)";
  const set = {
    version: 2,
    title: "Also accepted",
    tables: sample.tables,
    tasks: [{ title: "Third years", text: "The names of the third-year students.", reference, also: [other, 3, "a\nb"] }],
  };
  const page = await openLinked(looks[0], set);
  await answer(page, 0, other);
  assert.equal(await text(page, ".verdict-word"), "right: proved equivalent to the reference");
  assert.match(await text(page, ".check-time"), /^checked in \d+\.\d\d s$/);
  const wrongOne = "project(student,name)";
  const expected = await expectedCheck(set, wrongOne, reference);
  await answer(page, 0, wrongOne);
  assert.equal(await text(page, ".verdict-headline"), expected.check.headline);
  await page.close();
  const broken = await pageIn(looks[0], linkTo({ ...set, title: "Broken also", tasks: [{ ...set.tasks[0], also: [other, "project(students,name)"] }] }));
  await broken.waitForSelector("#exercise-problems li", { timeout: 30000 });
  assert.match(await text(broken, "#exercise-problems li"), /^task 1 \(Third years\): its "also" query 2 does not run:\nrelalg: reference\.txt:1:9: unknown table: students\n/);
  await broken.close();
});
