// Driving the built page as a user would, for the browser tests: opening
// it, giving it a file, running it and reading what it shows.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";

import { launch, serve } from "./browser.mjs";

// What a file of browser tests shares: Chromium and a server of the built
// page in `dist`, both there from before the first test to after the last,
// a scratch folder, and the folder for screenshots, `shots`.
export function harness(dist, shots, prefix) {
  const shared = { dist, shots, scratch: mkdtempSync(join(tmpdir(), prefix)), chromium: null, server: null };
  before(async () => {
    mkdirSync(shots, { recursive: true });
    shared.chromium = await launch();
    shared.server = await serve(dist);
  });
  after(async () => {
    await shared.chromium?.close();
    await shared.server?.close();
    rmSync(shared.scratch, { recursive: true, force: true });
  });
  return shared;
}

// A new page of `owner` (a browser or a browser context) at `url`, once
// its editor is there, collecting the page's uncaught errors in
// page.errors; in the dark theme when `dark`.
export async function openPage(owner, url, viewport = { width: 1300, height: 1000 }, { dark = false } = {}) {
  const page = await owner.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport(viewport);
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: dark ? "dark" : "light" }]);
  await page.goto(url);
  await page.waitForSelector("#editor .cm-content");
  page.errors = errors;
  return page;
}

// Gives the page `bytes` as an opened file, written to `dir`, as a user
// would.
export async function openInput(page, dir, bytes, name = "input.txt") {
  const file = join(dir, name);
  writeFileSync(file, bytes);
  const picker = await page.$("#open-file");
  await picker.uploadFile(file);
  await pickerEmptied(page, "#open-file");
}

// Waits until the page has read the file given to the file picker
// `selector`: it empties the picker then. Until then the page may still
// show what an earlier file made, so what it shows tells nothing.
export function pickerEmptied(page, selector) {
  return page.waitForFunction((s) => document.querySelector(s).value === "", { timeout: 30000 }, selector);
}

// Waits for the run in progress to end.
export function runEnded(page, timeout = 60000) {
  return page.waitForFunction(
    () => document.querySelector("#busy").hidden && !/^(|Running…)$/.test(document.querySelector("#status").textContent),
    { timeout },
  );
}

// Runs the editor's input and waits for the run to end.
export async function run(page, timeout = 60000) {
  await page.click("#run");
  await page.waitForFunction(() => document.querySelector("#busy").hidden, { timeout });
}

export function shownTable(page, selector) {
  return page.$eval(selector, (section) => ({
    heading: section.querySelector(".heading").textContent,
    rows: [...section.querySelectorAll("tbody tr")].map((tr) =>
      [...tr.cells].map((td) => td.textContent).join(","),
    ),
  }));
}

// The bytes behind the output's download link.
export async function downloaded(page, selector = "#download") {
  const bytes = await page.$eval(selector, async (a) => [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())]);
  return Buffer.from(bytes);
}
