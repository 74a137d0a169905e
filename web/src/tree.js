// Draws the query's tree as relalg-explain draws it, a box per step with
// its count, and shows what a step gave when its box is clicked. Every text
// goes in as text.
import { element, plural, tableElement } from "./tables.js";

function summary(step, data) {
  switch (step.state) {
    case "yielded":
      return `${plural(step.rows, "row")}: ${step.heading}`;
    case "held":
      return `held for ${step.held} of ${plural(step.tested, "row")}`;
    case "failed":
      return `failed: ${data.error ? data.error.message : ""}`;
    case "unfinished":
      return "began and did not finish, because a step below it failed";
    case "unevaluated":
      return "not evaluated";
    case "ignored":
      return "ignored: its operator does not read this operand";
    default:
      return `${plural(step.nodes, "node")} on levels ${step.from} to ${step.to} are not drawn`;
  }
}

function showStep(detail, drawing, data, index) {
  const step = data.steps[index];
  for (const g of drawing.querySelectorAll("g.step.selected")) g.classList.remove("selected");
  drawing.querySelector(`g.step[data-step="${index}"]`)?.classList.add("selected");
  detail.textContent = "";
  detail.appendChild(element("h3", "detail-title", step.label));
  detail.appendChild(element("p", "summary", summary(step, data)));
  if (step.state === "yielded") {
    detail.appendChild(tableElement(step));
    if (step.more > 0) detail.appendChild(element("p", "more", `… and ${plural(step.more, "more row")}`));
  }
}

// The drawing's measures, in pixels, and how much of a label fits in a box.
const boxWidth = 176;
const boxHeight = 44;
const slotWidth = 192;
const levelHeight = 84;
const margin = 12;
const boxChars = 22;

function svg(tag, attributes, text) {
  const e = document.createElementNS("http://www.w3.org/2000/svg", tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  if (text !== undefined) e.textContent = text;
  return e;
}

function fitted(text) {
  const chars = [...text];
  return chars.length > boxChars ? `${chars.slice(0, boxChars - 1).join("")}\u2026` : text;
}

function countText(step) {
  if (step.state === "yielded") return plural(step.rows, "row");
  if (step.state === "held") return `held for ${step.held} of ${step.tested}`;
  return step.state === "failed" ? "FAILED" : "not finished";
}

// Places the steps, which come in preorder: each leaf in the next slot from
// the left, each parent centred above its children.
function layOut(steps) {
  const x = new Array(steps.length).fill(0);
  const hasChildren = steps.map(() => false);
  for (const s of steps) if (s.parent >= 0) hasChildren[s.parent] = true;
  let slots = 0;
  steps.forEach((s, i) => {
    if (!hasChildren[i]) x[i] = slots++;
  });
  const low = new Array(steps.length).fill(Infinity);
  const high = new Array(steps.length).fill(-Infinity);
  for (let i = steps.length - 1; i >= 0; i--) {
    if (hasChildren[i]) x[i] = (low[i] + high[i]) / 2;
    const p = steps[i].parent;
    if (p >= 0) {
      low[p] = Math.min(low[p], x[i]);
      high[p] = Math.max(high[p], x[i]);
    }
  }
  return { x, slots: Math.max(slots, 1) };
}

// Draws the steps of `data` in `drawing` as boxes, top-down, and shows a
// clicked step's rows in `detail`; with no steps, empties both.
export function showTree(drawing, detail, data) {
  drawing.textContent = "";
  detail.textContent = "";
  const steps = data?.steps ?? [];
  if (steps.length === 0) return;
  const { x, slots } = layOut(steps);
  const deepest = Math.max(...steps.map((s) => s.depth));
  const width = 2 * margin + (slots + 1) * slotWidth;
  const height = 2 * margin + (deepest + 1) * levelHeight;
  const root = svg("svg", { id: "tree", width, height, viewBox: `0 0 ${width} ${height}` });
  const left = (i) => margin + x[i] * slotWidth;
  const top = (i) => margin + steps[i].depth * levelHeight;
  steps.forEach((s, i) => {
    if (s.parent < 0) return;
    const p = s.parent;
    const middle = top(p) + boxHeight + (levelHeight - boxHeight) / 2;
    const d = `M${left(p) + boxWidth / 2} ${top(p) + boxHeight} V${middle} H${left(i) + boxWidth / 2} V${top(i)}`;
    root.appendChild(svg("path", { class: "edge", d }));
  });
  steps.forEach((s, i) => {
    const g = svg("g", { class: `step kind-${s.kind} state-${s.state}`, id: `step-${i}`, tabindex: 0 });
    g.dataset.step = i;
    g.appendChild(svg("title", {}, `${s.label}: ${summary(s, data)}`));
    g.appendChild(svg("rect", { x: left(i), y: top(i), width: boxWidth, height: boxHeight }));
    g.appendChild(svg("text", { class: "step-label", x: left(i) + 8, y: top(i) + 18 }, fitted(s.label)));
    g.appendChild(svg("text", { class: "step-count", x: left(i) + 8, y: top(i) + 35 }, countText(s)));
    root.appendChild(g);
  });
  drawing.appendChild(root);
  const pick = (target) => {
    const g = target.closest("g.step");
    if (g) showStep(detail, drawing, data, Number(g.dataset.step));
  };
  drawing.onclick = (event) => pick(event.target);
  drawing.onkeydown = (event) => {
    if (event.key === "Enter" || event.key === " ") pick(event.target);
  };
  detail.appendChild(element("p", "summary", "Click a box to see what that step gave."));
}
