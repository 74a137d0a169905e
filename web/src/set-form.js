// A teacher's form for an exercise set, so that nobody writes its JSON by
// hand: a title, the tables (the playground's, or a file's), tasks each
// with a title, a text and a reference query, and whether students see
// the references and hints. Making the set reads it as the page reads any
// set, runs each reference once on the tables to catch its errors, then
// offers the set's file for download and its #exercises= link.
import { button } from "./controls.js";
import { exerciseSetVersions, inputOn, readExerciseSet, tablesOfInput } from "./exerciseset.js";
import { encodeFragment, longestLink } from "./fragment.js";
import { element } from "../../report/report.js";

const encode = (text) => new TextEncoder().encode(text);

// The address `base` with the fragment `hash`.
function withHash(base, hash) {
  const url = new URL(base);
  url.hash = hash;
  return url.href;
}

// The link that opens the page at `base` with `set`, or null when it would
// be too long for a link.
export async function linkToSet(set, base) {
  const link = withHash(base, `exercises=${await encodeFragment(encode(JSON.stringify(set)))}`);
  return link.length > longestLink ? null : link;
}

// The link that opens the page at `base` with its built-in set `name`.
export function linkToBuiltInSet(name, base) {
  return withHash(base, `set=${encodeURIComponent(name)}`);
}

let fields = 0;

// A labelled field: an input, or a textarea when `rows` is given.
function field(text, { rows, className = "" } = {}) {
  const control = element(rows ? "textarea" : "input", className);
  control.id = `maker-field-${++fields}`;
  if (rows) control.rows = rows;
  else control.type = "text";
  control.spellcheck = false;
  const label = element("label", "", text);
  label.htmlFor = control.id;
  const part = element("div", "maker-field");
  part.append(label, control);
  return { part, control };
}

export class setForm {
  // The form, hidden until `toggle` opens it; `worker` runs the
  // references, `inputText()` is the playground's input.
  constructor({ worker, inputText, toggle }) {
    this.worker = worker;
    this.inputText = inputText;
    this.toggleButton = toggle;
    this.tasks = [];
    this.element = element("section", "set-maker");
    this.element.id = "exercise-maker";
    this.element.hidden = true;
    this.element.setAttribute("aria-labelledby", "maker-heading");
    this.build();
  }

  toggle() {
    this.element.hidden = !this.element.hidden;
    this.toggleButton.setAttribute("aria-expanded", String(!this.element.hidden));
    if (!this.element.hidden) this.element.querySelector("#maker-heading").focus();
  }

  build() {
    const heading = element("h3", "", "Make a set");
    heading.id = "maker-heading";
    heading.tabIndex = -1;
    const about = element(
      "p",
      "practice",
      "Write the set's tables and tasks here; Make the set checks every reference on the tables, then gives the set's file and its link.",
    );
    this.title = field("Title");
    this.title.control.id = "maker-title";
    this.title.part.querySelector("label").htmlFor = "maker-title";
    this.tables = field("Tables (header lines and rows, as an input holds them after its query line)", { rows: 8, className: "code" });
    this.tables.control.id = "maker-tables";
    this.tables.part.querySelector("label").htmlFor = "maker-tables";
    const fromEditor = button("Take the playground's tables", () => {
      this.tables.control.value = tablesOfInput(this.inputText()).replace(/^(\r?\n)+/, "");
    }, { id: "maker-from-editor" });
    const file = element("input");
    file.type = "file";
    file.id = "maker-tables-file";
    file.accept = ".txt,text/plain";
    file.addEventListener("change", async () => {
      if (file.files[0]) this.tables.control.value = tablesOfInput(await file.files[0].text()).replace(/^(\r?\n)+/, "");
      file.value = "";
    });
    const fileLabel = element("label", "file", "Tables from an input file… ");
    fileLabel.appendChild(file);
    const tableTools = element("div", "maker-tools");
    tableTools.append(fromEditor, fileLabel);
    this.list = element("ol", "maker-tasks");
    this.list.id = "maker-tasks";
    const add = button("Add a task", () => this.addTask().title.focus(), { id: "maker-add" });
    const check = (text, id) => {
      const box = element("input");
      box.type = "checkbox";
      box.id = id;
      box.checked = true;
      const label = element("label", "", " ");
      label.prepend(box);
      label.append(text);
      return { label, box };
    };
    this.showReference = check("Students see the reference queries (the tree drawn on a counterexample)", "maker-show-reference");
    this.showHints = check("Students may ask for a hint (a repair of their query)", "maker-show-hints");
    const make = button("Make the set", () => this.make(), { id: "maker-make" });
    make.classList.add("primary");
    this.problems = element("div", "problems");
    this.problems.id = "maker-problems";
    this.problems.setAttribute("role", "alert");
    this.status = element("p", "check-status");
    this.status.id = "maker-status";
    this.status.setAttribute("role", "status");
    this.download = element("a", "button", "Download the set's file");
    this.download.id = "maker-download";
    this.download.hidden = true;
    this.link = element("input");
    this.link.id = "maker-link";
    this.link.readOnly = true;
    this.link.hidden = true;
    this.link.setAttribute("aria-label", "Link to the set made");
    const made = element("div", "maker-made");
    made.append(this.download, this.link);
    this.element.append(heading, about, this.title.part, this.tables.part, tableTools, this.list, add,
      this.showReference.label, this.showHints.label, make, this.problems, this.status, made);
    this.addTask();
  }

  // A new task's fields at the end of the list.
  addTask() {
    const item = element("li", "maker-task");
    const title = field("Task's title");
    const text = field("Question", { rows: 2 });
    const reference = field("Reference query", { className: "code" });
    const task = { title: title.control, text: text.control, reference: reference.control };
    const remove = button("Remove this task", () => {
      this.tasks = this.tasks.filter((t) => t !== task);
      item.remove();
    });
    remove.classList.add("maker-remove");
    item.append(title.part, text.part, reference.part, remove);
    this.list.appendChild(item);
    this.tasks.push(task);
    return task;
  }

  // The set as the form holds it.
  get set() {
    return {
      version: exerciseSetVersions.at(-1),
      title: this.title.control.value.trim(),
      tables: this.tables.control.value,
      show: { reference: this.showReference.box.checked, hints: this.showHints.box.checked },
      tasks: this.tasks.map((t) => ({ title: t.title.value.trim(), text: t.text.value.trim(), reference: t.reference.value.trim() })),
    };
  }

  showProblems(problems) {
    this.problems.textContent = "";
    if (problems.length === 0) return;
    this.problems.appendChild(element("p", "", "The set cannot be made yet:"));
    const list = element("ul");
    for (const p of problems) list.appendChild(element("li", "", p));
    this.problems.appendChild(list);
  }

  async make() {
    this.download.hidden = true;
    this.link.hidden = true;
    this.showProblems([]);
    const set = this.set;
    const empty = [];
    if (set.title === "") empty.push("the set has no title");
    if (set.tables.trim() === "") empty.push("the set has no tables");
    set.tasks.forEach((t, i) => {
      for (const member of ["title", "text"]) if (t[member] === "") empty.push(`task ${i + 1} has no ${member}`);
    });
    const read = readExerciseSet(JSON.stringify(set));
    const problems = [...empty, ...(read.problems ?? [])];
    if (problems.length > 0) {
      this.showProblems(problems);
      this.status.textContent = "";
      return;
    }
    if (this.worker.busy) {
      this.status.textContent = "A run is in progress: try again when it ends.";
      return;
    }
    this.status.textContent = "Running every reference on the tables…";
    const inputs = set.tasks.map((t) => ({ name: "reference.txt", bytes: encode(inputOn(set.tables, t.reference)) }));
    const ran = await this.worker.ask({ kind: "runs", inputs }, inputs.map((i) => i.bytes.buffer), () => {});
    if (ran.stopped || ran.crashed) {
      this.status.textContent = `The references could not be run (${ran.crashed ?? "stopped"}).`;
      return;
    }
    const failed = [];
    ran.ran.forEach((r, i) => {
      if (r.status !== 0) failed.push(`task ${i + 1} (${set.tasks[i].title}): the reference does not run:\n${r.messages}`);
    });
    if (failed.length > 0) {
      this.showProblems(failed);
      this.status.textContent = "";
      return;
    }
    const text = `${JSON.stringify(set, null, 2)}\n`;
    if (this.download.href) URL.revokeObjectURL(this.download.href);
    this.download.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
    this.download.download = `${set.title.replace(/[^\p{L}\p{N}]+/gu, "-").replace(/^-|-$/g, "").toLowerCase() || "set"}.json`;
    this.download.hidden = false;
    const link = await linkToSet(set, location.href);
    this.link.hidden = link === null;
    this.link.value = link ?? "";
    this.status.textContent =
      `Every reference runs. ${link ? "Download the set's file, or send its link (beside the button)." : "The link would be too long: send the set's file."}`;
  }
}
