// The presentation of a run for a lecture: the tree over the whole screen
// in large type, its steps revealed one at a time in the order evaluation
// reaches them, each with what it gave beside the tree.
import { button } from "./controls.js";
import { drawTree, element } from "../../report/report.js";

// How large the tree is drawn, as a factor of its own size: as large as
// fits, within these; a tree too large to fit at the smallest scrolls to
// each step as it is revealed.
const largest = 2.5;
const smallest = 1.5;

// The indices of `steps` (a run report's, in preorder, each with its
// parent) in the order evaluation finishes them: an operator's operands
// from left to right before the operator, a condition's before the
// condition, the query's expression last.
export function evaluationOrder(steps) {
  const children = steps.map(() => []);
  const roots = [];
  steps.forEach((s, i) => (s.parent === null ? roots : children[s.parent]).push(i));
  const order = [];
  // Without recursion, for trees of any depth: each entry is a step and
  // whether its children are already in the order.
  const pending = roots.reverse().map((i) => [i, false]);
  while (pending.length > 0) {
    const [i, expanded] = pending.pop();
    if (expanded) {
      order.push(i);
      continue;
    }
    pending.push([i, true]);
    for (let c = children[i].length - 1; c >= 0; c--) pending.push([children[i][c], false]);
  }
  return order;
}

// Scrolls `drawing` so that `box` is in the middle of it, unless the whole
// box is in view already.
function inView(drawing, box) {
  const at = box.getBoundingClientRect();
  const room = drawing.getBoundingClientRect();
  const right = room.left + drawing.clientWidth;
  const bottom = room.top + drawing.clientHeight;
  if (at.left >= room.left && at.right <= right && at.top >= room.top && at.bottom <= bottom) return;
  drawing.scrollLeft += at.left + at.width / 2 - (room.left + drawing.clientWidth / 2);
  drawing.scrollTop += at.top + at.height / 2 - (room.top + drawing.clientHeight / 2);
}

// Opens the presentation of `report` (a run report with steps) in a modal
// dialog #presentation, which Close or Escape removes.
export function present(report) {
  if (!report?.steps?.length || document.getElementById("presentation")) return;
  const dialog = element("dialog");
  dialog.id = "presentation";
  dialog.setAttribute("aria-labelledby", "presentation-title");
  const bar = element("div", "present-bar");
  const title = element("h2", "", report.query);
  title.id = "presentation-title";
  // A long query line is cut to two lines; the whole of it is the title.
  title.title = report.query;
  const counter = element("p", "present-counter");
  counter.id = "presentation-step";
  counter.setAttribute("aria-live", "polite");
  const drawing = element("div", "drawing present-drawing");
  drawing.id = "presentation-drawing";
  const detail = element("section", "present-detail");
  detail.id = "presentation-detail";
  detail.setAttribute("aria-label", "What the step gave");
  // It scrolls when the step has many rows.
  detail.tabIndex = 0;
  const order = evaluationOrder(report.steps);
  const rank = new Map(order.map((step, n) => [step, n]));
  let at = 0;

  const reveal = (n) => {
    at = Math.min(order.length - 1, Math.max(0, n));
    for (const g of drawing.querySelectorAll("g.step")) {
      g.classList.toggle("unrevealed", rank.get(Number(g.dataset.box)) > at);
    }
    // An edge shows once both its ends do: its upper end comes later.
    for (const edge of drawing.querySelectorAll("path.edge")) {
      edge.classList.toggle("unrevealed", rank.get(report.steps[Number(edge.dataset.to)].parent) > at);
    }
    const current = drawing.querySelector(`g.step[data-box="${order[at]}"]`);
    current.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    inView(drawing, current);
    counter.textContent = `Step ${at + 1} of ${order.length}`;
    previous.disabled = at === 0;
    next.disabled = at === order.length - 1;
  };
  const previous = button("\u2190 Previous", () => reveal(at - 1), { label: "Previous step" });
  const next = button("Next \u2192", () => reveal(at + 1), { label: "Next step" });
  const close = button("Close", () => dialog.close(), { label: "Close the presentation" });
  bar.append(title, counter, previous, next, close);
  dialog.append(bar, drawing, detail);
  document.body.appendChild(dialog);
  // The keys work wherever the focus is, even on a button that the last
  // step disabled.
  const keys = (event) => {
    const last = order.length - 1;
    const moves = { ArrowRight: at + 1, PageDown: at + 1, ArrowLeft: at - 1, PageUp: at - 1, Home: 0, End: last };
    if (event.key === " " && !(event.target instanceof HTMLButtonElement)) moves[" "] = at + 1;
    if (!(event.key in moves)) return;
    event.preventDefault();
    reveal(moves[event.key]);
  };
  document.addEventListener("keydown", keys);
  dialog.addEventListener("close", () => {
    document.removeEventListener("keydown", keys);
    dialog.remove();
  });
  dialog.showModal();
  drawTree(drawing, detail, report, "presentation-");
  const svg = drawing.querySelector("svg");
  const [, , width, height] = svg.getAttribute("viewBox").split(" ").map(Number);
  const fits = Math.min(drawing.clientWidth / width, drawing.clientHeight / height);
  const scale = Math.max(smallest, Math.min(largest, fits));
  svg.setAttribute("width", width * scale);
  svg.setAttribute("height", height * scale);
  reveal(0);
  next.focus();
}
