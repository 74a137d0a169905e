// The page's Notation view: the last run's query in textbook notation,
// typeset with KaTeX, with its LaTeX to copy, the same in Unicode, and the
// query's tree as an SVG picture to download. It is made only while the
// view is open, by relalg-explain in the worker, after the run it shows.
import katex from "katex";
import "katex/dist/katex.min.css";
import "./notation.css";

import { button } from "./controls.js";
import { copyText } from "./share.js";
import { element } from "../../report/report.js";

// One Notation view: its pane, the input of the last run, and for which
// input it was last filled.
export class notationView {
  // The view in `pane` (a details element with its summary), asking
  // `worker` (a runner) for what it shows.
  constructor(pane, worker) {
    this.pane = pane;
    this.worker = worker;
    this.input = null;
    this.shownFor = null;
    this.making = false;
    this.pictureUrl = null;
    this.body = element("div", "notation-body");
    this.body.id = "notation-body";
    pane.appendChild(this.body);
    pane.addEventListener("toggle", () => this.refresh());
  }

  // Gives up what the view is being made from, so that a run can start.
  cancel() {
    if (!this.making) return;
    this.worker.stop();
  }

  // Tells the view of a run of the input `bytes` (a Uint8Array, kept).
  ran(bytes) {
    this.input = bytes;
    this.refresh();
  }

  // Fills the view for the last run, when it is open and not yet filled
  // for that run, and the worker is free.
  async refresh() {
    if (!this.pane.open || this.input === null || this.shownFor === this.input || this.worker.busy) return;
    const input = this.input;
    this.shownFor = input;
    this.body.textContent = "";
    this.body.appendChild(element("p", "notation-wait", "Writing the query in textbook notation…"));
    const copy = input.slice();
    this.making = true;
    const answer = await this.worker.ask({ kind: "notation", input: copy }, [copy.buffer], () => {});
    this.making = false;
    if (this.input !== input) return;
    this.show(answer);
  }

  show(answer) {
    if (this.pictureUrl) URL.revokeObjectURL(this.pictureUrl);
    this.pictureUrl = null;
    this.body.textContent = "";
    if (answer.stopped || answer.crashed) {
      this.shownFor = null;
      this.body.appendChild(element("p", "notation-none", "Not written: the run was stopped."));
      return;
    }
    if (answer.latex === null) {
      this.body.appendChild(
        element("p", "notation-none", "The query cannot be written in textbook notation:"),
      );
      this.body.appendChild(element("pre", "notation-error", answer.messages));
    } else {
      const math = element("div", "notation-math");
      math.id = "notation-math";
      katex.render(answer.latex, math, { displayMode: true, throwOnError: false, output: "htmlAndMathml" });
      this.body.appendChild(math);
      const unicode = element("p", "notation-unicode");
      unicode.appendChild(element("code", "", answer.unicode));
      unicode.id = "notation-unicode";
      this.body.appendChild(unicode);
      const latex = element("pre", "notation-latex", answer.latex);
      latex.id = "notation-latex";
      latex.tabIndex = 0;
      latex.setAttribute("aria-label", "The query in LaTeX");
      this.body.appendChild(latex);
    }
    const tools = element("div", "notation-tools");
    if (answer.latex !== null) {
      const said = element("span", "notation-copied");
      said.setAttribute("role", "status");
      const copyButton = button("Copy LaTeX", async () => {
        said.textContent = (await copyText(answer.latex)) ? "Copied." : "Select the LaTeX above and copy it.";
      }, { id: "copy-latex" });
      tools.append(copyButton, said);
    }
    if (answer.svg !== null) {
      const link = element("a", "button", "Download tree.svg");
      link.id = "download-svg";
      link.download = "tree.svg";
      this.pictureUrl = URL.createObjectURL(new Blob([answer.svg], { type: "image/svg+xml" }));
      link.href = this.pictureUrl;
      tools.appendChild(link);
    }
    this.body.appendChild(tools);
  }
}
