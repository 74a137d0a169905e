// The page's exercise view: an exercise set's tasks, an answer line for the
// chosen task, and Check, which runs relalg-check's comparison with the
// task's reference query in the worker and shows its answer (checked.js).
// A set comes from the sets built into the page, a file, or a link's
// #exercises= fragment. The set holds its references: the view is for
// practice, not for grading.
import "./exercises.css";

import builtIn from "relalg-exercises";

import { inputFor, readExerciseSet } from "./exerciseset.js";
import { decodeFragment, encodeFragment, fragmentValue, longestLink } from "./fragment.js";
import { showChecked } from "./checked.js";
import { button } from "./controls.js";
import { element, listing, shownRows } from "../../report/report.js";

const encode = (text) => new TextEncoder().encode(text);

function labelled(text, control) {
  const label = element("label", "", `${text} `);
  label.appendChild(control);
  return label;
}

// The exercise view of one page: the set it holds, the chosen task and the
// answers written so far, one per task, kept while the set stays open.
export class exercises {
  // The view in the element `view`, opened and closed by the button
  // `toggle`, hiding the other elements beside it (but `keep`, a list of
  // elements, and live regions) while open; `worker` is the page's runner,
  // and `openInput(bytes)` puts an input into the playground's editor and
  // runs it.
  constructor(view, toggle, { worker, openInput, keep = [] }) {
    this.view = view;
    this.toggle = toggle;
    this.worker = worker;
    this.openInput = openInput;
    this.keep = keep;
    this.set = null;
    this.task = 0;
    this.answers = new Map();
    this.loading = false;
    this.hid = [];
    this.build();
    toggle.setAttribute("aria-pressed", "false");
    toggle.addEventListener("click", () => (this.isOpen ? this.close() : this.open()));
    // A link followed from this very page changes only the fragment.
    const follow = () => {
      const linked = fragmentValue(location.hash, "exercises");
      if (linked !== null) this.openLink(linked);
    };
    window.addEventListener("hashchange", follow);
    follow();
  }

  get isOpen() {
    return !this.view.hidden;
  }

  $(name) {
    return this.view.querySelector(`#exercise-${name}`);
  }

  build() {
    const bar = element("div", "exercise-bar");
    const heading = element("h2", "", "Exercises");
    heading.id = "exercise-heading";
    heading.tabIndex = -1;
    const sets = element("select");
    sets.id = "exercise-sets";
    sets.appendChild(element("option", "", "choose a set…")).value = "";
    for (const { name, set } of builtIn) sets.appendChild(element("option", "", set.title)).value = name;
    sets.addEventListener("change", () => {
      const chosen = builtIn.find((b) => b.name === sets.value);
      if (chosen) this.load(JSON.stringify(chosen.set));
    });
    const file = element("input");
    file.type = "file";
    file.id = "exercise-file";
    file.accept = ".json,application/json";
    file.addEventListener("change", async () => {
      const chosen = file.files[0];
      if (chosen) await this.load(await chosen.text());
      file.value = "";
    });
    const fileLabel = labelled("Open set…", file);
    fileLabel.className = "file";
    const back = button("Back to the playground", () => this.close(), { id: "exercise-close" });
    const link = button("Link to this set", () => this.makeLink(), { id: "exercise-link" });
    link.disabled = true;
    const linkText = element("input");
    linkText.id = "exercise-link-text";
    linkText.readOnly = true;
    linkText.hidden = true;
    linkText.setAttribute("aria-label", "Link to this set");
    bar.append(heading, labelled("Set", sets), fileLabel, link, linkText, back);
    const note = element(
      "p",
      "practice",
      "For practice: the set holds its reference queries, and Check compares your query with the reference " +
        "on this page. " +
        "Grading stays with relalg-check --grade.",
    );
    const problems = element("div", "problems");
    problems.id = "exercise-problems";
    problems.setAttribute("role", "alert");
    const body = element("div", "exercise-body");
    body.id = "exercise-body";
    body.hidden = true;
    const nav = element("nav");
    nav.setAttribute("aria-label", "Tasks");
    const title = element("h3");
    title.id = "exercise-set-title";
    const tasks = element("ol");
    tasks.id = "exercise-tasks";
    nav.append(title, tasks);
    const task = element("section", "exercise-task");
    task.setAttribute("aria-labelledby", "exercise-task-title");
    const taskTitle = element("h3");
    taskTitle.id = "exercise-task-title";
    const text = element("p");
    text.id = "exercise-text";
    const form = element("form");
    form.id = "exercise-form";
    const answer = element("input");
    answer.id = "exercise-answer";
    answer.type = "text";
    answer.spellcheck = false;
    answer.autocomplete = "off";
    answer.addEventListener("input", () => this.answers.set(this.task, answer.value));
    const check = element("button", "", "Check");
    check.id = "exercise-check";
    check.type = "submit";
    // The search ends within its budget, but evaluating a large product
    // on the tables may take long.
    const stop = button("Stop", () => this.worker.stop(), { id: "exercise-stop" });
    stop.disabled = true;
    form.append(labelled("Your query", answer), check, stop);
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      this.check();
    });
    const status = element("p", "check-status");
    status.id = "exercise-status";
    status.setAttribute("role", "status");
    const result = element("div");
    result.id = "exercise-result";
    const tables = element("details");
    tables.id = "exercise-tables";
    tables.appendChild(element("summary", "", "The tables"));
    task.append(taskTitle, text, form, status, result, tables);
    body.append(nav, task);
    this.view.append(bar, note, problems, body);
  }

  // Shows the view; with no set yet, and unless `withSet` is false, loads
  // the first built-in set.
  open(withSet = true) {
    if (!this.isOpen) {
      this.view.hidden = false;
      this.toggle.setAttribute("aria-pressed", "true");
      const stays = (e) =>
        e === this.view || this.keep.includes(e) || e.tagName === "SCRIPT" || e.hasAttribute("aria-live");
      this.hid = [...this.view.parentElement.children].filter((e) => !e.hidden && !stays(e));
      for (const e of this.hid) e.hidden = true;
    }
    if (withSet && !this.set && builtIn.length > 0 && !this.loading) {
      this.$("sets").value = builtIn[0].name;
      this.load(JSON.stringify(builtIn[0].set));
    }
    this.$("heading").focus();
  }

  close() {
    this.view.hidden = true;
    this.toggle.setAttribute("aria-pressed", "false");
    for (const e of this.hid) e.hidden = false;
    this.hid = [];
  }

  async openLink(value) {
    this.open(false);
    try {
      await this.load(new TextDecoder().decode(await decodeFragment(value)));
    } catch (error) {
      this.showProblems([`the link's exercise set cannot be read: ${error.message}`]);
    }
  }

  // Says `text` in the status line, which screen readers announce; with
  // `shown` false only to them, when the result below shows it too.
  tell(text, shown = true) {
    const status = this.$("status");
    status.textContent = text;
    status.classList.toggle("visually-hidden", !shown);
  }

  showProblems(problems) {
    const box = this.$("problems");
    box.textContent = "";
    if (problems.length === 0) return;
    box.appendChild(element("p", "", "This exercise set cannot be used:"));
    const list = element("ul");
    for (const p of problems) list.appendChild(element("li", "", p));
    box.appendChild(list);
  }

  // Asks the worker, unless a run holds it; null then, with the status
  // saying so. The playground's clock is left as its last run set it: a
  // check tells its time when it ends.
  async ask(request, transfer) {
    if (this.worker.busy) {
      this.tell("A run is in progress: try again when it ends.");
      return null;
    }
    return this.worker.ask(request, transfer, () => {});
  }

  // Reads the set in `text`, runs every reference on its tables, and shows
  // the set, or its problems.
  async load(text) {
    this.loading = true;
    this.showProblems([]);
    this.tell("Reading the exercise set…");
    try {
      const read = readExerciseSet(text);
      if (read.problems) {
        this.showProblems(read.problems);
        this.tell("");
        return;
      }
      const set = read.set;
      const inputs = set.tasks.map((t) => ({ name: "reference.txt", bytes: encode(inputFor(set, t.reference)) }));
      const ran = await this.ask({ kind: "runs", inputs }, inputs.map((i) => i.bytes.buffer));
      if (!ran) return;
      if (ran.crashed || ran.stopped) {
        this.showProblems([`the references could not be run (${ran.crashed ?? "stopped"})`]);
        this.tell("");
        return;
      }
      const problems = [];
      ran.ran.forEach((r, i) => {
        const task = `task ${i + 1} (${set.tasks[i].title})`;
        if (r.status !== 0) problems.push(`${task}: the reference does not run:\n${r.messages}`);
      });
      if (problems.length > 0) {
        this.showProblems(problems);
        this.tell("");
        return;
      }
      const shown = encode(inputFor(set, set.tasks[0].reference));
      const tables = await this.ask({ kind: "run", input: shown, rows: shownRows }, [shown.buffer]);
      this.show(set, tables?.data?.tables ?? []);
    } finally {
      this.loading = false;
    }
  }

  // Shows a link that opens the page with this set, and puts it on the
  // clipboard where the browser allows.
  async makeLink() {
    const url = new URL(location.href);
    url.hash = `exercises=${await encodeFragment(encode(JSON.stringify(this.set)))}`;
    const shown = this.$("link-text");
    if (url.href.length > longestLink) {
      shown.hidden = true;
      this.tell("The link to this set would be too long: send the set's file instead.");
      return;
    }
    shown.value = url.href;
    shown.hidden = false;
    shown.select();
    try {
      await navigator.clipboard.writeText(url.href);
      this.tell("The link to this set is on the clipboard.");
    } catch {
      this.tell("Copy the link to this set from the box beside the button.");
    }
  }

  show(set, tables) {
    this.set = set;
    this.$("link").disabled = false;
    this.$("link-text").hidden = true;
    this.answers.clear();
    this.$("body").hidden = false;
    this.$("set-title").textContent = set.title;
    const list = this.$("tasks");
    list.textContent = "";
    set.tasks.forEach((t, i) => {
      const item = element("li");
      item.appendChild(button(t.title, () => this.choose(i), { id: `exercise-task-${i + 1}` }));
      list.appendChild(item);
    });
    const box = this.$("tables");
    for (const old of box.querySelectorAll("section.listing")) old.remove();
    for (const t of tables) box.appendChild(listing(t));
    this.choose(0);
  }

  choose(i) {
    this.task = i;
    const t = this.set.tasks[i];
    this.$("task-title").textContent = `${i + 1}. ${t.title}`;
    this.$("text").textContent = t.text;
    this.$("answer").value = this.answers.get(i) ?? "";
    this.tell("");
    this.$("result").textContent = "";
    for (const [n, b] of [...this.$("tasks").querySelectorAll("button")].entries()) {
      if (n === i) b.setAttribute("aria-current", "step");
      else b.removeAttribute("aria-current");
    }
  }

  async check() {
    const query = this.$("answer").value.replace(/[\r\n]+/g, " ");
    const result = this.$("result");
    if (query.trim() === "") {
      this.tell("Write your query first.");
      return;
    }
    const task = this.set.tasks[this.task];
    const input = encode(inputFor(this.set, query));
    this.tell("Checking…");
    result.textContent = "";
    const checking = (yes) => {
      this.$("check").disabled = yes;
      this.$("stop").disabled = !yes;
    };
    checking(!this.worker.busy);
    const request = { kind: "check", input, reference: task.reference, rows: shownRows };
    const answer = await this.ask(request, [input.buffer]);
    checking(false);
    if (!answer) return;
    if (answer.stopped || answer.crashed) {
      this.tell(answer.stopped ? "Stopped." : `The browser ended the check (${answer.crashed}).`);
      return;
    }
    const told = showChecked(result, answer, (bytes) => {
      this.close();
      this.openInput(bytes);
    });
    this.tell(told, false);
  }
}
