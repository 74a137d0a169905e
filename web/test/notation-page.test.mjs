// The page's Notation view in a real headless Chromium: the query typeset
// by KaTeX from the LaTeX relalg-explain writes, the same in Unicode, the
// LaTeX copied by its button, the tree downloaded as an SVG laid out box
// for box as the page draws it, a query that cannot be written, and an
// accessibility audit of the open view.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { explainWithArguments } from "../src/engine.js";
import { axeViolations } from "./axe.mjs";
import { harness, openInput, openPage, run } from "./driving.mjs";
import { buildDir, freshInstance, root } from "./module.mjs";

const tools = harness(join(buildDir, "dist"), join(buildDir, "screenshots"), "relalg-notation-");

// What relalg-explain writes with `option` for the input `bytes`.
async function explained(bytes, option) {
  const module = await freshInstance();
  module.FS.writeFile("/input.txt", bytes);
  return explainWithArguments(module, [option, "input.txt"]).out.trimEnd();
}

async function openNotation(page) {
  await page.click("#notation-pane summary");
  await page.waitForSelector("#notation-body .notation-tools", { timeout: 60000 });
}

test("the query typeset, in Unicode, copied as LaTeX, and its tree as an SVG", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  await page.select("#examples", "company");
  await run(page);
  await openNotation(page);
  const input = readFileSync(join(root, "examples", "company", "input.txt"));
  const latex = await explained(input, "--latex");
  // KaTeX keeps the source it typeset in the MathML it writes beside it.
  assert.equal(
    await page.$eval("#notation-math annotation[encoding='application/x-tex']", (a) => a.textContent),
    latex,
  );
  assert.ok(await page.$("#notation-math .katex-html"));
  assert.equal(await page.$eval("#notation-math .katex-error", () => true).catch(() => false), false);
  assert.equal(await page.$eval("#notation-unicode", (p) => p.textContent), await explained(input, "--unicode"));
  assert.equal(await page.$eval("#notation-latex", (p) => p.textContent), latex);

  await page.evaluate(() => {
    window.copied = null;
    navigator.clipboard.writeText = async (text) => {
      window.copied = text;
    };
  });
  await page.click("#copy-latex");
  await page.waitForFunction(() => document.querySelector(".notation-copied").textContent === "Copied.");
  assert.equal(await page.evaluate(() => window.copied), latex);

  // The picture, parsed as SVG, holds a box per box of the page's drawing,
  // at the same place, with the same count.
  const boxes = await page.$eval("#download-svg", async (a) => {
    const text = await (await fetch(a.href)).text();
    const svg = new DOMParser().parseFromString(text, "image/svg+xml");
    if (svg.querySelector("parsererror")) return null;
    const place = (g) => {
      const r = g.querySelector("rect");
      return [g.dataset.step, r.getAttribute("x"), r.getAttribute("y"), g.querySelector(".step-count").textContent];
    };
    return {
      picture: [...svg.querySelectorAll("g.step")].map(place),
      page: [...document.querySelectorAll("#tree g.step")].map(place),
      labels: [...svg.querySelectorAll(".step-label")].map((t) => t.textContent),
      scripts: svg.querySelectorAll("script").length,
    };
  });
  assert.ok(boxes, "the picture parses as SVG");
  assert.equal(boxes.scripts, 0);
  assert.equal(boxes.picture.length, 8);
  assert.deepEqual(boxes.picture, boxes.page);
  assert.deepEqual(boxes.labels.slice(0, 3), ["π[name, title]", "σ[dept = no ∧ salary …", "×"]);
  assert.equal(await page.$eval("#download-svg", (a) => a.download), "tree.svg");

  assert.deepEqual(await axeViolations(page), []);
  await page.screenshot({ path: join(tools.shots, "notation.png"), fullPage: true });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a query that cannot be written says why, and a new run shows its own", async () => {
  const page = await openPage(tools.chromium.browser, tools.server.url);
  const tables = "\n\nemp(id int, name char)\n1,'ann'\n";
  await openInput(page, tools.scratch, Buffer.from(`project(emp,nosuch)${tables}`));
  await run(page);
  await openNotation(page);
  await page.waitForSelector("#notation-body .notation-error");
  assert.match(await page.$eval(".notation-error", (p) => p.textContent), /nosuch/);
  assert.equal(await page.$("#copy-latex"), null);
  assert.ok(await page.$("#download-svg"), "the tree of a failed query is still drawn");

  await openInput(page, tools.scratch, Buffer.from(`select(emp,EQ(name,'a_b%'))${tables}`));
  await run(page);
  await page.waitForSelector("#notation-unicode");
  assert.equal(await page.$eval("#notation-unicode", (p) => p.textContent), "σ[name = 'a_b%'](emp)");
  assert.equal(
    await page.$eval("#notation-math annotation", (a) => a.textContent),
    String.raw`\sigma_{\text{name} = \text{'a\_b\%'}}(\text{emp})`,
  );
  assert.deepEqual(page.errors, []);
  await page.close();
});
