// The page's tools in a real headless Chromium, from a local web server and
// from disk: Share links that carry the input's bytes, the help, the
// editor's highlighting, completion and closed brackets, messages listed
// unwrapped as relalg writes them and each going to its place, the
// input's download, a course's datasets in the menu, the status that a
// screen reader announces, and an axe-core audit of every state, in the
// light and the dark theme and embedded. Screenshots of each state go to
// the build folder.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { deflateRawSync } from "node:zlib";

import { runPage } from "../src/engine.js";
import { longestLink } from "../src/fragment.js";
import { conditionWords } from "../src/language.js";
import { downloaded, harness, openInput, openPage, run, runEnded, shownTable } from "./driving.mjs";
import { buildDir, freshInstance, root } from "./module.mjs";

const dist = join(buildDir, "dist");
const shots = join(buildDir, "screenshots");
const axeSource = readFileSync(new URL("../node_modules/axe-core/axe.min.js", import.meta.url), "utf8");

const wide = { width: 1366, height: 768 };
const narrow = { width: 390, height: 844 };

const tools = harness(dist, shots, "relalg-playground-");
const { scratch } = tools;

const origins = [
  ["server", () => tools.server.url],
  ["disk", () => pathToFileURL(join(dist, "index.html")).href],
];

function shot(page, name) {
  return page.screenshot({ path: join(shots, `${name}.png`) });
}

// What the page's run of `bytes` gives in a fresh instance of the module.
async function moduleRun(bytes) {
  return runPage(await freshInstance(), new Uint8Array(bytes), 100);
}

// axe-core's violations of every rule and impact on the page as it is.
async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe !== "undefined"))) {
    await page.addScriptTag({ content: axeSource });
  }
  return page.evaluate(async () =>
    (await window.axe.run(document)).violations.map((v) => ({
      rule: v.id,
      impact: v.impact,
      nodes: v.nodes.map((n) => n.target.join(" ")),
    })),
  );
}

async function shareLink(page) {
  await page.click("#share");
  await page.waitForFunction(() => document.querySelector("#share-note").textContent !== "");
  return page.$eval("#share-link", (e) => e.value);
}

for (const [where, url] of origins) {
  test(`a Share link opened in a fresh page gives the same input bytes and result, from ${where}`, async () => {
    const context = await tools.chromium.browser.createBrowserContext();
    if (where === "server") {
      await context.overridePermissions(tools.server.url.replace(/\/$/, ""), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    }
    const page = await openPage(context, url());
    await page.bringToFront();
    // Bytes that are not UTF-8, a carriage return, and a warning.
    const input = Buffer.concat([
      Buffer.from("select(t,NEQ(a,'x'))\n\nt(a char)\n'x'\n'", "latin1"),
      Buffer.from([0xff, 0xfe]),
      Buffer.from("'\r\nb \n", "latin1"),
    ]);
    await openInput(page, scratch, input);
    await run(page);
    const shown = await shownTable(page, "#result section.listing");
    const link = await shareLink(page);
    assert.ok(link.startsWith(`${url()}#input=`), link);
    assert.match(link.slice(link.indexOf("#input=") + 7), /^[A-Za-z0-9_-]+$/);
    if (where === "server") assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    await shot(page, `share-${where}`);

    const opened = await openPage(context, link);
    await runEnded(opened);
    const expected = await moduleRun(input);
    assert.deepEqual(await shownTable(opened, "#result section.listing"), shown);
    assert.ok((await downloaded(opened)).equals(Buffer.from(expected.output)));
    await opened.click("#download-input");
    assert.ok((await downloaded(opened, "#download-input")).equals(input));
    assert.deepEqual([...page.errors, ...opened.errors], []);
    await context.close();
  });
}

test("a link that another zlib made opens as the page's own do", async () => {
  const input = Buffer.from("project(t,b)\n\nt(a int, b char)\n1,'\u00e9'\n2,x\n", "utf8");
  const value = deflateRawSync(input, { level: 9 }).toString("base64url");
  const page = await openPage(tools.chromium.browser, `${tools.server.url}#input=${value}`);
  await runEnded(page);
  const expected = await moduleRun(input);
  assert.ok((await downloaded(page)).equals(Buffer.from(expected.output)));
  await page.click("#download-input");
  assert.ok((await downloaded(page, "#download-input")).equals(input));
  await page.close();
});

test("an input whose link would be too long gets a message instead of a link", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  // Values that deflate cannot shrink much: a pseudo-random text.
  let seed = 7;
  const digits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const letters = Array.from({ length: 40000 }, () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return digits[(seed >>> 0) % digits.length];
  }).join("");
  await openInput(page, scratch, `t\n\nt(a char)\n${letters}\n`);
  await page.click("#share");
  await page.waitForFunction(() => document.querySelector("#share-note").textContent !== "");
  const note = await page.$eval("#share-note", (e) => e.textContent);
  assert.match(note, /^The link to this input would be [\d,]+ characters long, more than the 32,768 a link may hold: download input\.txt and send the file instead\.$/);
  assert.ok(Number(note.match(/be ([\d,]+)/)[1].replace(/,/g, "")) > longestLink);
  assert.equal(await page.$eval("#share-link", (e) => e.getClientRects().length), 0);
  assert.equal(await page.$eval("#status", (e) => e.textContent), note);
  await page.close();
});

test("a link whose input is damaged says so and leaves the editor as it was", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  const text = await page.$eval("#editor .cm-content", (e) => e.innerText);
  for (const damaged of ["#input=AAAA", "#input=not*base64"]) {
    await page.goto(`${tools.server.url}${damaged}`);
    await page.waitForSelector("#messages .error");
    assert.match(await page.$eval("#messages .error", (e) => e.textContent), /^This link's input cannot be read: the link/);
    assert.equal(await page.$eval("#editor .cm-content", (e) => e.innerText), text);
    await page.goto("about:blank");
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the input downloads as its bytes: an opened file's as they were, typed text as UTF-8", async () => {
  const downloads = mkdtempSync(join(scratch, "downloads-"));
  const context = await tools.chromium.browser.createBrowserContext({
    downloadBehavior: { policy: "allow", downloadPath: downloads },
  });
  const page = await openPage(context, tools.server.url);
  const saved = () => join(downloads, "input.txt");
  const fetched = async () => {
    const file = saved();
    for (let i = 0; i < 100 && !readdirSync(downloads).includes("input.txt"); i++) {
      await new Promise((done) => setTimeout(done, 50));
    }
    const bytes = readFileSync(file);
    rmSync(file);
    return bytes;
  };
  const file = Buffer.from("t\n\nt(a char)\n'\xe9'\r\n", "latin1");
  await openInput(page, scratch, file);
  await page.click("#download-input");
  assert.ok((await fetched()).equals(file));
  // Once edited, the text goes as UTF-8.
  const text = "t\n\nt(a char)\n'\u00e9'\n";
  await openInput(page, scratch, text, "utf8.txt");
  await page.click("#editor .cm-line");
  await page.keyboard.press("End");
  await page.keyboard.type("x");
  await page.click("#download-input");
  assert.ok((await fetched()).equals(Buffer.from(`tx${text.slice(1)}`, "utf8")));
  await context.close();
});

// The texts of line 1 that the editor gives each class.
function classedOnLine(page, line, cls) {
  return page.$$eval(`#editor .cm-line:nth-child(${line}) .${cls}`, (es) => es.map((e) => e.textContent));
}

test("the editor highlights the language's words, texts, numbers and the tables' names", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  await openInput(
    page,
    scratch,
    "project(select(product(emp,dept),AND(EQ(dept,no),NOT(GT(name,'a,b')))),id,title)\n\n" +
      "emp(id int, name char(10), dept int)\n1,'ann',10\n\ndept(no int, title char)\n10,sales\n",
  );
  const cases = [
    ["rl-operator", 1, ["project", "select", "product"]],
    ["rl-condition", 1, ["AND", "EQ", "NOT", "GT"]],
    ["rl-text", 1, ["'a,b'"]],
    ["rl-table", 1, ["emp", "dept"]],
    ["rl-column", 1, ["dept", "no", "name", "id", "title"]],
    ["rl-table", 3, ["emp"]],
    ["rl-column", 3, ["id", "name", "dept"]],
    ["rl-type", 3, ["int", "char", "int"]],
    ["rl-number", 3, ["10"]],
    ["rl-number", 4, ["1", "10"]],
    ["rl-text", 4, ["'ann'"]],
  ];
  for (const [cls, line, texts] of cases) {
    assert.deepEqual(await classedOnLine(page, line, cls), texts, `${cls} on line ${line}`);
  }
  // A name that no table bears is not marked as one.
  await openInput(page, scratch, "select(emps,EQ(nosuch,1))\n\nemp(id int)\n1\n", "unknown.txt");
  assert.deepEqual(await classedOnLine(page, 1, "rl-table"), []);
  assert.deepEqual(await classedOnLine(page, 1, "rl-column"), []);
  assert.deepEqual(await classedOnLine(page, 1, "rl-number"), ["1"]);
  await shot(page, "highlighting");
  await page.close();
});

// The labels and details that the open completion list offers.
async function offered(page) {
  await page.waitForSelector(".cm-tooltip-autocomplete li");
  // The list takes Enter only a moment after it opens.
  await new Promise((done) => setTimeout(done, 150));
  return page.$$eval(".cm-tooltip-autocomplete li", (lis) =>
    lis.map((li) => [li.querySelector(".cm-completionLabel").textContent, li.querySelector(".cm-completionDetail")?.textContent ?? ""]),
  );
}

// The editor's text, from the lines it shows.
function editorText(page) {
  return page.$$eval("#editor .cm-line", (lines) => lines.map((l) => l.textContent).join("\n"));
}

test("the editor completes words and the tables' names, closes brackets and quotes, and matches brackets", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  const tables = "\n\nemp(id int, name char)\n1,'ann'\n\ndept(no int)\n1\n";
  await openInput(page, scratch, tables);
  await page.click("#editor .cm-line");
  await page.keyboard.press("Home");
  await page.keyboard.type("se");
  assert.deepEqual((await offered(page)).find(([label]) => label === "select"), ["select", "operator"]);
  await page.keyboard.press("Enter");
  await page.keyboard.type("(");
  assert.equal((await editorText(page)).split("\n")[0], "select()");
  await page.keyboard.type("em");
  assert.deepEqual(await offered(page), [["emp", "table"]]);
  await page.keyboard.press("Enter");
  await page.keyboard.type(",G");
  const words = (await offered(page)).map(([label]) => label);
  for (const w of conditionWords.filter((w) => w.startsWith("G"))) assert.ok(words.includes(w), w);
  await page.keyboard.press("Backspace");
  await page.keyboard.type("EQ(n");
  const columns = (await offered(page)).filter(([, detail]) => detail.startsWith("column"));
  assert.deepEqual(columns, [["name", "column of emp"], ["no", "column of dept"]]);
  await page.keyboard.press("Enter");
  await page.keyboard.type(",'ann");
  assert.equal((await editorText(page)).split("\n")[0], "select(emp,EQ(name,'ann'))");
  // No completion inside a text.
  assert.equal(await page.$(".cm-tooltip-autocomplete"), null);
  // The bracket after select matches the last one.
  await page.keyboard.press("Home");
  for (let i = 0; i < "select(".length; i++) await page.keyboard.press("ArrowRight");
  assert.deepEqual(await page.$$eval(".cm-matchingBracket", (es) => es.map((e) => e.textContent)), ["(", ")"]);
  const [open, close] = await page.$$eval(".cm-matchingBracket", (es) => es.map((e) => e.getBoundingClientRect().left));
  const last = await page.evaluate(() => {
    const line = document.querySelector("#editor .cm-line");
    const range = document.createRange();
    const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    let text = null;
    while (walker.nextNode()) text = walker.currentNode;
    range.setStart(text, text.length - 1);
    range.setEnd(text, text.length);
    return range.getBoundingClientRect().left;
  });
  assert.ok(open < close);
  assert.ok(Math.abs(close - last) < 1, `the matched bracket at ${close}, the last at ${last}`);
  // A header completes the type words.
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("End");
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.type(", c");
  assert.deepEqual(await offered(page), [["char", "type"]]);
  await shot(page, "completion");
  await page.close();
});

// Warnings of three kinds, one beyond the three shown of its kind, a note
// that points at another place, and an error after a character of two
// bytes on a line longer than a phone's screen.
const messy =
  "select(t,AND(EQ(a,'\u00e9\u00e9'),AND(EQ(a,'a long text that goes on and on'),EQ(nosuch,1))))  x\n\n" +
  "t(a char, a char)\n'p' ,'q'\n'r' ,'s'\n'u' ,'v'\n'w' ,'y'\n";

// The x and y of the caret and of its item in the message `selector`: the
// caret is under the first character of the item, in the line below.
function caretAndItem(page, selector) {
  return page.$eval(selector, (pre) => {
    const box = (node, offset) => {
      const range = document.createRange();
      range.setStart(node, offset);
      range.setEnd(node, offset + 1);
      return range.getBoundingClientRect();
    };
    // The text nodes with their offsets into the whole text.
    const nodes = [];
    const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    let at = 0;
    while (walker.nextNode()) {
      nodes.push({ node: walker.currentNode, at });
      at += walker.currentNode.length;
    }
    const place = (offset) => {
      const n = nodes.findLast((x) => x.at <= offset);
      return box(n.node, offset - n.at);
    };
    const text = pre.textContent;
    const lines = text.split("\n");
    const caretColumn = lines[2].indexOf("^");
    const start = (i) => lines.slice(0, i).reduce((sum, l) => sum + l.length + 1, 0);
    const item = place(start(1) + caretColumn);
    const caret = place(start(2) + caretColumn);
    const shown = pre.getBoundingClientRect();
    return {
      item: { x: item.left, y: item.top, char: lines[1][caretColumn] },
      inView: caret.left >= shown.left && caret.right <= shown.right,
      caret: { x: caret.left, y: caret.top, height: caret.height },
      scrolls: pre.scrollWidth > pre.clientWidth,
    };
  });
}

for (const [size, viewport] of [["wide", wide], ["narrow", narrow]]) {
  test(`messages are shown as relalg writes them, unwrapped, the caret under its item, at ${viewport.width}×${viewport.height}`, async () => {
    const page = await openPage(tools.chromium.browser, tools.server.url, viewport);
    await openInput(page, scratch, messy);
    await run(page);
    const ran = await moduleRun(Buffer.from(messy));
    const expected = new TextDecoder().decode(ran.messages);
    const warnings = await page.$$eval("#warnings li.warning", (lis) => lis.map((li) => `${li.textContent}\n`));
    const error = await page.$eval("#messages .error", (e) => `${e.textContent}\n`);
    assert.equal(warnings.join("") + error, expected);
    assert.equal(warnings.length, ran.data.warnings.length);
    const { item, caret, scrolls, inView } = await caretAndItem(page, "#messages .error pre");
    assert.ok(inView, "the caret is scrolled into view");
    assert.equal(item.char, "n");
    assert.ok(Math.abs(item.x - caret.x) < 0.5, `the caret at ${caret.x}, its item at ${item.x}`);
    assert.ok(caret.y > item.y && caret.y - item.y < caret.height * 1.5, "the caret is on the line below its item");
    // A phone's screen is narrower than the line: it scrolls, not wraps.
    if (size === "narrow") assert.ok(scrolls);
    await shot(page, `messages-${size}`);
    await page.close();
  });
}

test("a click on a message, or on a note of it, goes to its place in the editor", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  await openInput(page, scratch, messy);
  await run(page);
  // Typing at the place shows where the cursor went.
  const cases = [
    ["#messages .error .goes-to", 1, "select(t,AND(EQ(a,'\u00e9\u00e9'),AND(EQ(a,'a long text that goes on and on'),EQ(\u00a7nosuch,1))))  x"],
    ["#warnings li.warning:nth-child(1) .goes-to:nth-of-type(1)", 3, "t(a char, \u00a7a char)"],
    ["#warnings li.warning:nth-child(1) .goes-to:nth-of-type(2)", 3, "t(\u00a7a char, a char)"],
    ["#warnings li.warning:nth-child(3) .goes-to", 5, "\u00a7'r' ,'s'"],
  ];
  for (const [selector, line, text] of cases) {
    await page.click(selector);
    await page.keyboard.type("\u00a7");
    assert.equal((await editorText(page)).split("\n")[line - 1], text, selector);
    await page.keyboard.press("Backspace");
  }
  // The buttons are reachable from the keyboard, and Enter on one goes too.
  await page.focus("#warnings li.warning:nth-child(2) .goes-to");
  await page.keyboard.press("Enter");
  await page.keyboard.type("\u00a7");
  assert.equal((await editorText(page)).split("\n")[3], "\u00a7'p' ,'q'");
  await page.close();
});

test("the status region announces the run's outcome and the result's size", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  assert.equal(await page.$eval("#status", (e) => e.getAttribute("role")), "status");
  await page.select("#examples", "university");
  await run(page);
  const rows = Number((await page.$eval("#result .count", (e) => e.textContent)).replace(/\D/g, ""));
  const name = (await page.$eval("#result .heading", (e) => e.textContent)).split("(")[0];
  assert.equal(await page.$eval("#status", (e) => e.textContent), `Done: the result ${name} has ${rows} row${rows === 1 ? "" : "s"} (status 0).`);
  await openInput(page, scratch, messy);
  await run(page);
  const { data, status } = await moduleRun(Buffer.from(messy));
  const e = data.error;
  assert.equal(
    await page.$eval("#status", (s) => s.textContent),
    `Error on line ${e.line}, column ${e.column}: ${e.message} (status ${status}). ${data.warnings.length} warnings.`,
  );
  await page.close();
});

test("the help opens by its button and by F1, holds every word, and runs its examples", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  await page.click("#help-button");
  await page.waitForSelector("#help[open]");
  const terms = await page.$$eval("#help dt code", (cs) => cs.map((c) => c.textContent));
  for (const w of ["select", "project", "product", "union", "minus", "rename", ...conditionWords]) {
    assert.ok(terms.some((t) => t === w || t.startsWith(`${w}(`)), w);
  }
  assert.ok(await page.$eval("#help", (d) => /Ctrl\+Enter/.test(d.textContent) && /F1/.test(d.textContent)));
  // Each view it names is one the page has, under that heading or button.
  const views = await page.$$eval("#help section[aria-labelledby=help-views] dt", (ts) => ts.map((t) => t.textContent));
  assert.deepEqual(views.slice(0, 3), ["How the query was evaluated", "Notation", "Exercises"]);
  for (const [name, where] of [["How the query was evaluated", "#tree-heading"], ["Notation", "#notation-heading"], ["Exercises", "#exercises-open"]]) {
    assert.equal(await page.$eval(where, (e) => e.textContent.trim()), name);
  }
  await shot(page, "help");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.querySelector("#help").open);
  await page.click("#editor .cm-line");
  await page.keyboard.press("F1");
  await page.waitForSelector("#help[open]");
  const division = await page.$$eval("#help-recipes ~ dl code.help-query", (cs) => cs.at(-1).textContent);
  await page.click("#help section[aria-labelledby=help-recipes] dd:last-of-type button.try");
  await runEnded(page);
  assert.equal(await page.$eval("#help", (d) => d.open), false);
  const university = readFileSync(join(root, "examples", "university", "input.txt"), "utf8");
  const input = `${division}\n${university.slice(university.indexOf("\n") + 1)}`;
  assert.equal(await editorText(page), input.replace(/\n$/, "\n"));
  const expected = await moduleRun(Buffer.from(input));
  assert.ok((await downloaded(page)).equals(Buffer.from(expected.output)));
  await page.close();
});

test("a course's datasets built into the page are in its menu", async () => {
  const datasets = join(scratch, "datasets");
  mkdirSync(join(datasets, "library"), { recursive: true });
  writeFileSync(join(datasets, "library", "input.txt"), "book\n\nbook(id int)\n1\n");
  writeFileSync(join(datasets, "shop.txt"), "item\n\nitem(no int)\n2\n");
  writeFileSync(join(datasets, "notes.md"), "not an input\n");
  const out = join(scratch, "dist-datasets");
  execFileSync("node", [join(root, "web", "build.mjs"), join(buildDir, "module"), out, "--datasets", datasets]);
  const page = await openPage(tools.chromium.browser, pathToFileURL(join(out, "index.html")).href);
  const menu = await page.$$eval("#examples optgroup", (gs) =>
    gs.map((g) => [g.label, [...g.querySelectorAll("option")].map((o) => o.value)]),
  );
  const examples = readdirSync(join(root, "examples"), { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => e.name).sort();
  assert.deepEqual(menu, [["Examples", examples], ["Datasets", ["library", "shop"]]]);
  await page.select("#examples", "shop");
  await run(page);
  assert.deepEqual(await shownTable(page, "#result section.listing"), { heading: "item(no int)", rows: ["2"] });
  await page.close();
});

// The states a user meets, each audited and photographed.
async function states(page, name) {
  const found = {};
  const check = async (state) => {
    found[state] = await violations(page);
    // Nothing but a message's own box scrolls sideways, at either width.
    const { pageWidth, windowWidth } = await page.evaluate(() => ({
      pageWidth: document.documentElement.scrollWidth,
      windowWidth: document.documentElement.clientWidth,
    }));
    assert.ok(pageWidth <= windowWidth, `${state}: the page is ${pageWidth} px wide in a window of ${windowWidth}`);
    await shot(page, `${name}-${state}`);
  };
  await check("load");
  await page.select("#examples", "company");
  await run(page);
  await check("run");
  await openInput(page, scratch, messy);
  await run(page);
  await check("error");
  // An input longer than the editor, which scrolls.
  const rows = Array.from({ length: 300 }, (_, i) => `${i}`).join("\n");
  await openInput(page, scratch, `t\n\nt(a int)\n${rows}\n`, "long.txt");
  await check("long");
  return found;
}

for (const [where, url] of origins) {
  for (const [size, viewport] of [["wide", wide], ["narrow", narrow]]) {
    test(`axe-core finds nothing on load, after a run, after an error, in the help and with a link, from ${where} at ${viewport.width}×${viewport.height}`, async () => {
      const page = await openPage(tools.chromium.browser, url(), viewport);
      const found = await states(page, `audit-${where}-${size}`);
      await page.click("#share");
      await page.waitForFunction(() => document.querySelector("#share-note").textContent !== "");
      found.share = await violations(page);
      await page.click("#help-button");
      await page.waitForSelector("#help[open]");
      found.help = await violations(page);
      for (const [state, list] of Object.entries(found)) assert.deepEqual(list, [], state);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
}

// The relative luminance of a CSS rgb() colour.
function luminance(rgb) {
  const [r, g, b] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
    const v = Number(c) / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

test("the dark theme follows the system's preference, and axe-core finds nothing in it", async () => {
  const colours = {};
  for (const scheme of ["light", "dark"]) {
    const page = await tools.chromium.browser.newPage();
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
    await page.setViewport(wide);
    await page.goto(tools.server.url);
    await page.waitForSelector("#editor .cm-content");
    const found = await states(page, `theme-${scheme}`);
    for (const [state, list] of Object.entries(found)) assert.deepEqual(list, [], `${scheme}: ${state}`);
    colours[scheme] = await page.evaluate(() => ({
      page: getComputedStyle(document.body).backgroundColor,
      editor: getComputedStyle(document.querySelector("#editor .cm-editor")).backgroundColor,
      table: getComputedStyle(document.querySelector("#editor .rl-table")).color,
    }));
    await page.close();
  }
  assert.ok(luminance(colours.light.page) > 0.8 && luminance(colours.light.editor) > 0.8);
  assert.ok(luminance(colours.dark.page) < 0.05 && luminance(colours.dark.editor) < 0.05);
  assert.notEqual(colours.light.table, colours.dark.table);
});

for (const [where, url] of origins) {
  test(`?embed shows the editor and the result only, and runs a link's input, from ${where}`, async () => {
    const full = await openPage(tools.chromium.browser, url());
    const input = "project(t,a)\n\nt(a int, b int)\n1,2\n3,4\n";
    await openInput(full, scratch, input);
    const link = await shareLink(full);
    assert.equal(await full.$eval("#open-full", (a) => a.getClientRects().length), 0);
    await full.close();
    const embedUrl = link.replace("#", "?embed#");
    for (const [size, viewport] of [["wide", wide], ["narrow", narrow]]) {
      const page = await openPage(tools.chromium.browser, embedUrl, viewport);
      await runEnded(page);
      const shown = await page.evaluate(() =>
        Object.fromEntries(
          ["#editor", "#run", "#result", "#examples", "#share", "#help-button", "#tree-pane", "#tables", "#download"].map((s) => [
            s,
            document.querySelector(s).getClientRects().length > 0,
          ]),
        ),
      );
      assert.deepEqual(shown, {
        "#editor": true, "#run": true, "#result": true,
        "#examples": false, "#share": false, "#help-button": false, "#tree-pane": false, "#tables": false, "#download": false,
      });
      assert.deepEqual(await shownTable(page, "#result section.listing"), { heading: "t(a int)", rows: ["1", "3"] });
      // The frame links to the whole page with the same input.
      await page.waitForFunction((expected) => document.querySelector("#open-full").href === expected, {}, link);
      assert.equal(await page.$eval("#open-full", (a) => a.getClientRects().length > 0), true);
      assert.deepEqual(await violations(page), []);
      await shot(page, `embed-${where}-${size}`);
      // F1 does not open a help that the frame does not show.
      await page.click("#editor .cm-line");
      await page.keyboard.press("F1");
      assert.equal(await page.$eval("#help", (d) => d.open), false);
      await page.close();
    }
  });
}
