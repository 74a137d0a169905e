// A drawing of a run's tree with its tools: zoom out and in, actual size,
// fit to the drawing's width, and the presentation of the run a step at a
// time. The zoom is kept from one run to the next.
import { button } from "./controls.js";
import { drawTree, element } from "../../report/report.js";
import { present } from "./present.js";
import "./tree.css";

// The zoom's steps, as factors of the drawing's own size.
const smallest = 0.2;
const largest = 4;
const step = 1.25;
// The least zoom at which a drawing's 12 px text stays readable (11 px).
const readable = 11 / 12;

// One drawing with its toolbar, the report it draws and its zoom.
export class treeView {
  // Tools for the drawing in `drawing`, whose clicked steps show in
  // `detail`, put just before `drawing`; `prefix` starts the drawing's ids
  // and the tools' (see drawTree), and `name` says whose tree it is.
  constructor(drawing, detail, { prefix = "", name = "the query's tree" } = {}) {
    this.drawing = drawing;
    this.detail = detail;
    this.prefix = prefix;
    this.report = null;
    this.scale = 1;
    this.tools = element("div", "tree-tools");
    this.tools.setAttribute("role", "toolbar");
    this.tools.setAttribute("aria-label", `Tools for ${name}`);
    this.tools.hidden = true;
    const tool = (key, text, act, label) => {
      const b = button(text, act, { id: `${prefix}${key}`, label });
      this.tools.appendChild(b);
      return b;
    };
    this.zoomOut = tool("zoom-out", "\u2212", () => this.zoomTo(this.scale / step), "Zoom out");
    this.zoomIn = tool("zoom-in", "+", () => this.zoomTo(this.scale * step), "Zoom in");
    tool("actual-size", "Actual size", () => this.zoomTo(1));
    tool("fit", "Fit width", () => this.fit());
    this.shown = element("span", "zoom");
    this.shown.id = `${prefix}zoom`;
    this.tools.appendChild(this.shown);
    tool("present", "Present", () => present(this.report));
    drawing.before(this.tools);
  }

  // Draws `report` (a run report; null or without steps: nothing) and
  // returns what drawTree returns.
  show(report) {
    this.report = report;
    const first = drawTree(this.drawing, this.detail, report, this.prefix);
    this.tools.hidden = first === null;
    this.zoomTo(this.scale);
    return first;
  }

  get svg() {
    return this.drawing.querySelector("svg");
  }

  // The drawing's own width and height, in pixels.
  get size() {
    const [, , width, height] = this.svg.getAttribute("viewBox").split(" ").map(Number);
    return { width, height };
  }

  // Zooms to `scale`, kept within the largest step and the smallest, or
  // `least` when lower: a fit may go below the smallest step, and zooming
  // out from there stays where the fit left it.
  zoomTo(scale, least = smallest) {
    this.scale = Math.min(largest, Math.max(Math.min(least, this.scale), scale));
    this.shown.textContent = `${Math.round(this.scale * 100)}%`;
    this.zoomOut.disabled = this.scale <= smallest;
    this.zoomIn.disabled = this.scale >= largest;
    if (!this.svg) return;
    const { width, height } = this.size;
    this.svg.setAttribute("width", width * this.scale);
    this.svg.setAttribute("height", height * this.scale);
  }

  // Makes the whole tree as wide as the drawing's box shows, never larger
  // than its own size; with `keepReadable`, never so small that its text
  // cannot be read: the box scrolls then.
  fit(keepReadable = false) {
    if (!this.svg) return;
    const fitted = Math.min(1, this.drawing.clientWidth / this.size.width);
    this.zoomTo(keepReadable ? Math.max(readable, fitted) : fitted, 0);
  }
}
