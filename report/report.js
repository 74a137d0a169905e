// Draws the report of a run, as relalg-explain --json writes it
// (docs/explain-json.md): the query's tree top-down as boxes in an SVG, a
// box per step with its count, what a step gave when its box is clicked,
// and tables as HTML tables. relalg-explain's --html page and the
// playground both draw with this file, and with report.css. Every text of
// the input goes in as text.
//
// On a page that holds its report in a script element #explain-data, as
// relalg-explain's page does, the file draws that report as soon as it runs.

export function plural(n, word) {
  return `${n.toLocaleString("en")} ${word}${n === 1 ? "" : "s"}`;
}

// How many rows of each table and step the playground shows; its raw
// output and downloads have them all.
export const shownRows = 100;

export function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

// A table element with a header cell per column and a row per sample row.
export function tableElement(table) {
  const t = element("table", "rows");
  const head = t.createTHead().insertRow();
  for (const c of table.columns) head.appendChild(element("th", "", c.name));
  const body = t.createTBody();
  for (const values of table.sample) {
    const row = body.insertRow();
    row.className = "row";
    for (const value of values) row.insertCell().textContent = value;
  }
  return t;
}

// A section for one table: its header line and count, the table, and a
// line for the rows not shown, which `moreNote` may say where to find.
export function listing(table, moreNote = "") {
  const section = element("section", "listing");
  section.dataset.table = table.name;
  const h3 = element("h3");
  h3.appendChild(element("code", "heading", table.heading));
  h3.appendChild(element("span", "count", ` ${plural(table.rows, "row")}`));
  section.appendChild(h3);
  section.appendChild(tableElement(table));
  if (table.more > 0) {
    section.appendChild(element("p", "more", `… and ${plural(table.more, "more row")}${moreNote}`));
  }
  return section;
}

// Fills `result` with the report's result, or says there is none, and
// `tables` with the loaded tables.
export function showListings(result, tables, report, moreNote = "") {
  result.textContent = "";
  tables.textContent = "";
  if (!report) return;
  const step = report.result !== null ? report.steps[report.result] : null;
  result.appendChild(step ? listing(step.table, moreNote) : element("p", "none", "no result"));
  for (const t of report.tables) tables.appendChild(listing(t, moreNote));
}

function summary(box, report) {
  const step = box.step;
  if (!step) return `${plural(box.nodes, "node")} on levels ${box.from} to ${box.to} are not drawn`;
  switch (step.state) {
    case "yielded":
      return `${plural(step.table.rows, "row")}: ${step.table.heading}`;
    case "held":
      return `held for ${step.held} of ${plural(step.tested, "row")}` +
        (step.beforeError ? " before the error" : "");
    case "failed":
      return `failed: ${report.error ? report.error.message : ""}`;
    case "unfinished":
      return "began and did not finish, because a step below it failed";
    case "unevaluated":
      return "not evaluated";
    default:
      return "ignored: its operator does not read this operand";
  }
}

function countText(box) {
  const step = box.step;
  if (!step) return `levels ${box.from} to ${box.to}`;
  switch (step.state) {
    case "yielded":
      return plural(step.table.rows, "row");
    case "held":
      return `held for ${step.held} of ${step.tested}`;
    case "failed":
      return "FAILED";
    case "unfinished":
      return "not finished";
    case "unevaluated":
      return "not evaluated";
    default:
      return "ignored";
  }
}

// The boxes of the drawing, a box per step: each has its step (null for a
// run of elided nodes, with how many and on which levels), its index in
// the report's steps, its parent box (-1 for the first) and its level.
function boxesOf(steps) {
  const boxes = [];
  steps.forEach((step, i) => {
    const parent = step.parent === null ? -1 : step.parent;
    const level = parent < 0 ? 0 : boxes[parent].level + 1;
    const elided = step.kind === "elided";
    boxes.push({ step: elided ? null : step, index: i, parent, level, nodes: step.nodes, from: step.from, to: step.to });
  });
  return boxes;
}

// Places the boxes, which come in preorder: each leaf in the next slot from
// the left, each parent centred above its children.
function layOut(boxes) {
  const x = new Array(boxes.length).fill(0);
  const hasChildren = boxes.map(() => false);
  for (const b of boxes) if (b.parent >= 0) hasChildren[b.parent] = true;
  let slots = 0;
  boxes.forEach((b, i) => {
    if (!hasChildren[i]) x[i] = slots++;
  });
  const low = new Array(boxes.length).fill(Infinity);
  const high = new Array(boxes.length).fill(-Infinity);
  for (let i = boxes.length - 1; i >= 0; i--) {
    if (hasChildren[i]) x[i] = (low[i] + high[i]) / 2;
    const p = boxes[i].parent;
    if (p >= 0) {
      low[p] = Math.min(low[p], x[i]);
      high[p] = Math.max(high[p], x[i]);
    }
  }
  return { x, slots: Math.max(slots, 1) };
}

// The drawing's measures, in pixels, and how much of a label fits in a box
// and of the message under the failed box.
const boxWidth = 176;
const boxHeight = 44;
const slotWidth = 192;
const levelHeight = 84;
const margin = 12;
const boxChars = 22;
const errorChars = 48;

function svg(tag, attributes, text) {
  const e = document.createElementNS("http://www.w3.org/2000/svg", tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  if (text !== undefined) e.textContent = text;
  return e;
}

function fitted(text, chars) {
  const all = [...text];
  return all.length > chars ? `${all.slice(0, chars - 1).join("")}\u2026` : text;
}

function showBox(detail, drawing, boxes, report, index) {
  const box = boxes[index];
  for (const g of drawing.querySelectorAll("g.step.selected")) g.classList.remove("selected");
  drawing.querySelector(`g.step[data-box="${index}"]`)?.classList.add("selected");
  detail.textContent = "";
  detail.appendChild(element("h3", "detail-title", box.step ? box.step.label : "\u22ef"));
  detail.appendChild(element("p", "summary", summary(box, report)));
  if (box.step?.table) {
    detail.appendChild(tableElement(box.step.table));
    if (box.step.table.more > 0)
      detail.appendChild(element("p", "more", `… and ${plural(box.step.table.more, "more row")}`));
  }
}

// How many rows of a step the note shown while a box is pointed at or
// focused holds.
const peekRows = 5;

// What each drawing's note shows from: its boxes, its report and the note.
// A drawing is drawn again on every run, but listened to once.
const peeks = new WeakMap();

function hidePeek(drawing) {
  const peek = peeks.get(drawing);
  if (!peek) return;
  peek.note.hidden = true;
  peek.showing = null;
}

function showPeek(drawing, g) {
  const peek = peeks.get(drawing);
  if (!peek || g === peek.showing) return;
  peek.showing = g;
  const { note, boxes, report } = peek;
  const box = boxes[Number(g.dataset.box)];
  note.textContent = "";
  note.appendChild(element("p", "peek-title", box.step ? box.step.label : "\u22ef"));
  note.appendChild(element("p", "summary", summary(box, report)));
  const table = box.step?.table;
  if (table) {
    note.appendChild(tableElement({ ...table, sample: table.sample.slice(0, peekRows) }));
    const left = table.rows - Math.min(table.sample.length, peekRows);
    if (left > 0) note.appendChild(element("p", "more", `\u2026 and ${plural(left, "more row")}`));
  }
  note.hidden = false;
  const at = g.getBoundingClientRect();
  const { clientWidth, clientHeight } = document.documentElement;
  note.style.left = `${Math.max(0, Math.min(at.left, clientWidth - note.offsetWidth))}px`;
  // Below the box, or above it where the window has no room below.
  const below = at.bottom + 4 + note.offsetHeight <= clientHeight || at.top < note.offsetHeight + 4;
  note.style.top = `${below ? at.bottom + 4 : at.top - 4 - note.offsetHeight}px`;
}

function listenForPeeks(drawing) {
  const stepOf = (target) => (target instanceof Element ? target.closest("g.step") : null);
  drawing.addEventListener("pointerover", (event) => {
    const g = stepOf(event.target);
    if (g) showPeek(drawing, g);
    else hidePeek(drawing);
  });
  drawing.addEventListener("pointerleave", () => hidePeek(drawing));
  drawing.addEventListener("focusin", (event) => {
    const g = stepOf(event.target);
    if (g) showPeek(drawing, g);
  });
  drawing.addEventListener("focusout", () => hidePeek(drawing));
  drawing.addEventListener("scroll", () => hidePeek(drawing));
  drawing.addEventListener("keydown", (event) => {
    if (event.key === "Escape") hidePeek(drawing);
  });
}

// The note beside a box with its step's first rows, shown while the box is
// pointed at or has the focus; one per drawing, in the drawing.
function peekAt(drawing, boxes, report) {
  const note = element("div", "peek");
  note.setAttribute("role", "tooltip");
  note.hidden = true;
  if (!peeks.has(drawing)) listenForPeeks(drawing);
  peeks.set(drawing, { note, boxes, report, showing: null });
  return note;
}

// Draws the steps of `report` in `drawing` as boxes, top-down, and shows a
// clicked step's rows in `detail`; with no steps, empties both. Each box is
// a g.step with data-box, and data-step for a step (its index in the
// report's steps); each edge a path.edge with data-to, the box it leads
// down to. Pointing at a box or focusing it shows its first rows beside it.
// `prefix` starts every id the drawing gives (the SVG's is PREFIXtree, each
// box's PREFIXbox-N), so that a page can hold several. Returns the box of
// the failed step, or of the first.
export function drawTree(drawing, detail, report, prefix = "") {
  drawing.textContent = "";
  detail.textContent = "";
  const steps = report?.steps ?? [];
  if (steps.length === 0) return null;
  const boxes = boxesOf(steps);
  const { x, slots } = layOut(boxes);
  const deepest = Math.max(...boxes.map((b) => b.level));
  const failed = boxes.findIndex((b) => b.step?.state === "failed");
  // The message under a failed box may reach a slot beyond the last.
  const width = 2 * margin + (slots + (failed >= 0 ? 1 : 0)) * slotWidth;
  const height = 2 * margin + (deepest + 1) * levelHeight;
  const root = svg("svg", { id: `${prefix}tree`, width, height, viewBox: `0 0 ${width} ${height}` });
  const left = (i) => margin + x[i] * slotWidth;
  const top = (i) => margin + boxes[i].level * levelHeight;
  boxes.forEach((b, i) => {
    if (b.parent < 0) return;
    const p = b.parent;
    const middle = top(p) + boxHeight + (levelHeight - boxHeight) / 2;
    const d = `M${left(p) + boxWidth / 2} ${top(p) + boxHeight} V${middle} H${left(i) + boxWidth / 2} V${top(i)}`;
    root.appendChild(svg("path", { class: "edge", d, "data-to": i }));
  });
  boxes.forEach((b, i) => {
    const classes = b.step ? `kind-${b.step.kind} state-${b.step.state}` : "kind-elided state-elided";
    const g = svg("g", { class: `step ${classes}`, id: `${prefix}box-${i}`, tabindex: 0 });
    g.dataset.box = i;
    if (b.step) g.dataset.step = b.index;
    const label = b.step ? b.step.label : `\u22ef ${plural(b.nodes, "node")}`;
    g.appendChild(svg("title", {}, `${label}: ${summary(b, report)}`));
    g.appendChild(svg("rect", { x: left(i), y: top(i), width: boxWidth, height: boxHeight }));
    g.appendChild(svg("text", { class: "step-label", x: left(i) + 8, y: top(i) + 18 }, fitted(label, boxChars)));
    g.appendChild(svg("text", { class: "step-count", x: left(i) + 8, y: top(i) + 35 }, countText(b)));
    if (i === failed && report.error) {
      const y = top(i) + boxHeight + 15;
      g.appendChild(svg("text", { class: "step-error", x: left(i), y }, fitted(report.error.message, errorChars)));
    }
    root.appendChild(g);
  });
  drawing.appendChild(root);
  drawing.appendChild(peekAt(drawing, boxes, report));
  const pick = (target) => {
    const g = target.closest("g.step");
    if (g) showBox(detail, drawing, boxes, report, Number(g.dataset.box));
  };
  drawing.onclick = (event) => pick(event.target);
  drawing.onkeydown = (event) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      pick(event.target);
    }
  };
  detail.appendChild(element("p", "summary", "Click a box to see what that step gave."));
  return root.querySelector(`#${prefix}box-${failed >= 0 ? failed : 0}`);
}

// Scrolls `drawing` so that `box` is in view.
export function scrollTo(drawing, box) {
  const rect = box.querySelector("rect");
  drawing.scrollLeft = Number(rect.getAttribute("x")) - drawing.clientWidth / 2 + boxWidth / 2;
  drawing.scrollTop = Number(rect.getAttribute("y")) - drawing.clientHeight / 3;
}

const embedded = typeof document !== "undefined" && document.getElementById("explain-data");
if (embedded) {
  const report = JSON.parse(embedded.textContent);
  const $ = (id) => document.getElementById(id);
  const first = drawTree($("drawing"), $("detail"), report);
  showListings($("result"), $("tables"), report);
  if (first) {
    first.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    scrollTo($("drawing"), first);
  }
}
