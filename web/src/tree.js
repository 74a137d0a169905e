// Puts relalg-explain's drawing of the query's tree on the page and shows
// what a step gave when its box is clicked. The drawing comes from the
// module as relalg-explain's own SVG, every text of the input in it
// escaped there, and is parsed as XML, so that nothing in it can run; the
// steps' rows come from the page's data.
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

// Shows the drawing `svg` (text) of `data` in `drawing`, clicks on it in
// `detail`; with no drawing, empties both.
export function showTree(drawing, detail, svg, data) {
  drawing.textContent = "";
  detail.textContent = "";
  if (!svg || !data) return;
  const parsed = new DOMParser().parseFromString(svg, "image/svg+xml");
  const root = parsed.documentElement;
  if (root.nodeName !== "svg") return;
  drawing.appendChild(document.importNode(root, true));
  const pick = (target) => {
    const g = target.closest("g.step");
    if (g) showStep(detail, drawing, data, Number(g.dataset.step));
  };
  drawing.addEventListener("click", (event) => pick(event.target));
  drawing.addEventListener("keydown", (event) => {
    if (event.key === "Enter" || event.key === " ") pick(event.target);
  });
  detail.appendChild(element("p", "summary", "Click a box to see what that step gave."));
}
