// The page's exercise view: an exercise set's tasks, an answer editor for
// the chosen task, and Check, which runs relalg-check's comparison with the
// task's reference query in the worker and shows its answer (checked.js).
// A set comes from the sets built into the page (a #set= link names
// one), a file, or a link's #exercises= fragment. Answers and verdicts are kept in the browser
// (progress.js). The set holds its references: the view is for practice,
// not for grading.
import "./exercises.css";

import builtIn from "relalg-exercises";

import { Text } from "@codemirror/state";

import { answerEditor } from "./answer-editor.js";
import { faultProblem, marksFor, problemsInAnswer } from "./answer-marks.js";
import { acceptedQueries, inputOn, readExerciseSet, shows } from "./exerciseset.js";
import { decodeFragment, fragmentValue } from "./fragment.js";
import { hiddenMessage, showChecked } from "./checked.js";
import { button } from "./controls.js";
import { progress } from "./progress.js";
import { linkToBuiltInSet, linkToSet, setForm } from "./set-form.js";
import { copyText } from "./share.js";
import { builtInto, chosenBeside, databasesOf, fetchedFrom } from "./set-tables.js";
import { tablesOf } from "./tables.js";
import { element, listing, shownRows } from "../../report/report.js";

const encode = (text) => new TextEncoder().encode(text);

function labelled(text, control) {
  const label = element("label", "", `${text} `);
  label.appendChild(control);
  return label;
}

// The exercise view of one page: the set it holds, the databases its
// answers are checked on, the chosen task and the progress in the set.
export class exercises {
  // The view in the element `view`, opened and closed by the button
  // `toggle`, hiding the other elements beside it (but `keep`, a list of
  // elements, and live regions) while open; `worker` is the page's runner,
  // `openInput(bytes)` puts an input into the playground's editor and
  // runs it, and `inputText()` is the playground's input.
  constructor(view, toggle, { worker, openInput, inputText, keep = [] }) {
    this.view = view;
    this.toggle = toggle;
    this.worker = worker;
    this.openInput = openInput;
    this.keep = keep;
    this.set = null;
    // The name of the built-in set shown, or null for one from elsewhere.
    this.builtInName = null;
    this.databases = [];
    this.progress = null;
    this.task = 0;
    this.loading = false;
    this.hid = [];
    this.build(inputText);
    toggle.setAttribute("aria-pressed", "false");
    toggle.addEventListener("click", () => (this.isOpen ? this.close() : this.open()));
    // Escape leaves the view, unless something in it (a completion list,
    // a dialog) took the key for itself.
    document.addEventListener("keydown", (event) => {
      if (event.key !== "Escape" || event.defaultPrevented || !this.isOpen) return;
      if (document.querySelector("dialog[open]")) return;
      event.preventDefault();
      this.close();
    });
    // A link followed from this very page changes only the fragment.
    const follow = () => {
      const linked = fragmentValue(location.hash, "exercises");
      if (linked !== null) this.openLink(linked);
      const named = fragmentValue(location.hash, "set");
      if (linked === null && named !== null) this.openBuiltIn(named);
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

  build(inputText) {
    const bar = element("div", "exercise-bar");
    const heading = element("h2", "", "Exercises");
    heading.id = "exercise-heading";
    heading.tabIndex = -1;
    const sets = element("select");
    sets.id = "exercise-sets";
    sets.appendChild(element("option", "", "choose a set…")).value = "";
    for (const { name, set } of builtIn) sets.appendChild(element("option", "", set.title)).value = name;
    const other = sets.appendChild(element("option"));
    other.value = "other";
    other.hidden = true;
    sets.addEventListener("change", () => {
      const chosen = builtIn.find((b) => b.name === sets.value);
      if (chosen) this.loadBuiltIn(chosen);
    });
    const file = element("input");
    file.type = "file";
    file.id = "exercise-file";
    file.multiple = true;
    file.accept = ".json,.txt,application/json,text/plain";
    file.addEventListener("change", async () => {
      await this.openFiles([...file.files]);
      file.value = "";
    });
    const fileLabel = labelled("Open set…", file);
    fileLabel.className = "file";
    fileLabel.title = "Choose a set's file, and the tables files it names with it";
    const back = button("Back to the playground", () => this.close(), { id: "exercise-close" });
    back.setAttribute("aria-keyshortcuts", "Escape");
    back.title = "Escape";
    const link = button("Link to this set", () => this.makeLink(), { id: "exercise-link" });
    link.disabled = true;
    const linkText = element("input");
    linkText.id = "exercise-link-text";
    linkText.readOnly = true;
    linkText.hidden = true;
    linkText.setAttribute("aria-label", "Link to this set");
    const make = button("Make a set", () => this.form.toggle(), { id: "exercise-make" });
    make.setAttribute("aria-expanded", "false");
    make.setAttribute("aria-controls", "exercise-maker");
    bar.append(heading, labelled("Set", sets), fileLabel, link, linkText, make, back);
    const note = element(
      "p",
      "practice",
      "For practice: the set holds its reference queries, and Check compares your query with the reference " +
        "on this page. Your answers stay in this browser. " +
        "Grading stays with relalg-check --grade.",
    );
    const problems = element("div", "problems");
    problems.id = "exercise-problems";
    problems.setAttribute("role", "alert");
    this.form = new setForm({ worker: this.worker, inputText, toggle: make });
    const body = element("div", "exercise-body");
    body.id = "exercise-body";
    body.hidden = true;
    const nav = element("nav");
    nav.setAttribute("aria-label", "Tasks");
    const title = element("h3");
    title.id = "exercise-set-title";
    const count = element("p", "solved-count");
    count.id = "exercise-count";
    const tasks = element("ol");
    tasks.id = "exercise-tasks";
    const clear = button("Clear my progress", () => this.clearProgress(), { id: "exercise-clear" });
    nav.append(title, count, tasks, clear);
    const task = element("section", "exercise-task");
    task.setAttribute("aria-labelledby", "exercise-task-title");
    const taskTitle = element("h3");
    taskTitle.id = "exercise-task-title";
    const text = element("p");
    text.id = "exercise-text";
    const form = element("form");
    form.id = "exercise-form";
    const answerLabel = element("span", "answer-label", "Your query");
    answerLabel.id = "exercise-answer-label";
    const answerBox = element("div", "answer-box");
    answerBox.id = "exercise-answer";
    this.answer = new answerEditor(answerBox, {
      label: "Your query: one line, Enter checks it",
      onCheck: () => this.check(),
      onChange: (value) => this.answerChanged(value),
    });
    const check = element("button", "", "Check");
    check.id = "exercise-check";
    check.type = "submit";
    // The search ends within its budget, but evaluating a large product
    // on the tables may take long.
    const stop = button("Stop", () => this.worker.stop(), { id: "exercise-stop" });
    stop.disabled = true;
    form.append(answerLabel, answerBox, check, stop);
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      this.check();
    });
    const last = element("p", "last-check");
    last.id = "exercise-last";
    const status = element("p", "check-status");
    status.id = "exercise-status";
    status.setAttribute("role", "status");
    const result = element("div");
    result.id = "exercise-result";
    const tables = element("div");
    tables.id = "exercise-tables";
    task.append(taskTitle, text, form, last, status, result, tables);
    body.append(nav, task);
    this.view.append(bar, note, problems, this.form.element, body);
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
    if (withSet && !this.set && builtIn.length > 0 && !this.loading) this.loadBuiltIn(builtIn[0]);
    this.$("heading").focus();
  }

  close() {
    if (!this.isOpen) return;
    this.view.hidden = true;
    this.toggle.setAttribute("aria-pressed", "false");
    for (const e of this.hid) e.hidden = false;
    this.hid = [];
    this.toggle.focus();
  }

  // Shows `chosen`, one of the sets built into the page.
  loadBuiltIn(chosen) {
    this.$("sets").value = chosen.name;
    return this.load(JSON.stringify(chosen.set), builtInto(chosen.files ?? {}), null);
  }

  // Opens the built-in set that a #set= link names.
  openBuiltIn(value) {
    this.open(false);
    let name = value;
    try {
      name = decodeURIComponent(value);
    } catch {
      // A name that is not percent-encoded is matched as it is.
    }
    const chosen = builtIn.find((b) => b.name === name);
    if (chosen) return this.loadBuiltIn(chosen);
    const have = builtIn.map((b) => b.name).join(", ");
    this.showProblems([
      `this page has no built-in exercise set named ${name}; ${have ? `its sets are ${have}` : "it has none"}`,
    ]);
    return null;
  }

  async openLink(value) {
    this.open(false);
    let text;
    try {
      text = new TextDecoder().decode(await decodeFragment(value));
    } catch (error) {
      this.showProblems([`the link's exercise set cannot be read: ${error.message}`]);
      return;
    }
    await this.load(text, fetchedFrom(location.href), "from a link");
  }

  // Opens the set among `files`, the one that ends in .json, with the
  // others as the tables files it may name.
  async openFiles(files) {
    const sets = files.filter((f) => f.name.endsWith(".json"));
    if (sets.length !== 1) {
      this.showProblems([`choose one set file (.json) and the tables files it names; ${sets.length} set files were chosen`]);
      return;
    }
    const others = new Map();
    for (const f of files) if (f !== sets[0]) others.set(f.name, await f.text());
    await this.load(await sets[0].text(), chosenBeside(others), `from ${sets[0].name}`);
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

  // Reads the set in `text`, its tables files with `read`, runs every
  // reference on every database, and shows the set, or its problems.
  // `source` says where a set not built in came from, for the Set menu.
  async load(text, read, source) {
    this.loading = true;
    this.showProblems([]);
    this.tell("Reading the exercise set…");
    try {
      const parsed = readExerciseSet(text);
      const got = parsed.problems ? parsed : await databasesOf(parsed.set, read);
      if (got.problems) {
        this.showProblems(got.problems);
        this.tell("");
        return;
      }
      const set = parsed.set;
      const { databases } = got;
      const problems = await this.referenceProblems(set, databases);
      if (problems === null) return;
      if (problems.length > 0) {
        this.showProblems(problems);
        this.tell("");
        return;
      }
      const shown = [];
      for (const d of databases) {
        const input = encode(inputOn(d.tables, set.tasks[0].reference));
        const ran = await this.ask({ kind: "run", input, rows: shownRows }, [input.buffer]);
        shown.push({ name: d.name, tables: ran?.data?.tables ?? [] });
      }
      this.show(set, databases, shown, source);
      this.tell("");
    } finally {
      this.loading = false;
    }
  }

  // Each reference's failure on each database, and each accepted query's
  // of a task's "also", as lines; null when the worker could not run them.
  // Where the set hides its references, relalg's message comes without
  // its excerpt.
  async referenceProblems(set, databases) {
    const jobs = databases.flatMap((d) =>
      set.tasks.flatMap((t, i) => acceptedQueries(t).map((query, also) => ({ d, i, also, query }))),
    );
    const inputs = jobs.map((j) => ({ name: "reference.txt", bytes: encode(inputOn(j.d.tables, j.query)) }));
    const ran = await this.ask({ kind: "runs", inputs }, inputs.map((i) => i.bytes.buffer));
    if (!ran) return null;
    if (ran.crashed || ran.stopped) return [`the references could not be run (${ran.crashed ?? "stopped"})`];
    const problems = [];
    ran.ran.forEach((r, k) => {
      if (r.status === 0) return;
      const { d, i, also } = jobs[k];
      const which = also === 0 ? "the reference" : `its "also" query ${also}`;
      const on = databases.length > 1 ? ` on ${d.name}` : "";
      const message = shows(set, "reference") ? r.messages : `${hiddenMessage(r.messages)}\n`;
      problems.push(`task ${i + 1} (${set.tasks[i].title}): ${which} does not run${on}:\n${message}`);
    });
    return problems;
  }

  // Shows a link that opens the page with this set, and puts it on the
  // clipboard where the browser allows.
  async makeLink() {
    // A built-in set is named, which keeps the link short.
    const link =
      this.builtInName === null ? await linkToSet(this.set, location.href) : linkToBuiltInSet(this.builtInName, location.href);
    const shown = this.$("link-text");
    if (link === null) {
      shown.hidden = true;
      this.tell("The link to this set would be too long: send the set's file instead.");
      return;
    }
    shown.value = link;
    shown.hidden = false;
    shown.select();
    this.tell(
      (await copyText(link))
        ? "The link to this set is on the clipboard."
        : "Copy the link to this set from the box beside the button.",
    );
  }

  // Shows `set`, checked on `databases`, whose tables `shown` lists (each
  // { name, tables }, the tables as a run's report gives them).
  show(set, databases, shown, source) {
    this.set = set;
    this.builtInName = source === null ? this.$("sets").value : null;
    this.databases = databases;
    this.progress = new progress(set, databases.map((d) => d.tables));
    const menu = this.$("sets");
    const other = menu.querySelector("option[value='other']");
    other.hidden = source === null;
    if (source !== null) {
      other.textContent = `${set.title} (${source})`;
      menu.value = "other";
    }
    this.$("link").disabled = false;
    this.$("link-text").hidden = true;
    this.$("body").hidden = false;
    this.$("set-title").textContent = set.title;
    // Completion and highlighting know the tables of every database.
    const names = new Map();
    for (const d of databases) for (const t of tablesOf(Text.of(inputOn(d.tables, "").split("\n")))) names.set(t.name, t);
    this.answer.setTables([...names.values()]);
    const list = this.$("tasks");
    list.textContent = "";
    set.tasks.forEach((t, i) => {
      const item = element("li");
      const b = button("", () => this.choose(i), { id: `exercise-task-${i + 1}` });
      const mark = element("span", "solved-mark");
      mark.setAttribute("aria-hidden", "true");
      b.append(element("span", "task-name", t.title), mark, element("span", "visually-hidden solved-said"));
      item.appendChild(b);
      list.appendChild(item);
    });
    const box = this.$("tables");
    box.textContent = "";
    for (const d of shown) {
      const part = element("details", "exercise-tables");
      part.appendChild(element("summary", "", shown.length > 1 ? `The tables: ${d.name}` : "The tables"));
      for (const t of d.tables) part.appendChild(listing(t));
      box.appendChild(part);
    }
    this.markSolved();
    this.choose(0);
  }

  // The solved marks in the list of tasks, and the count above it.
  markSolved() {
    this.set.tasks.forEach((_, i) => {
      const solved = this.progress.solved(i);
      const b = this.$(`task-${i + 1}`);
      b.querySelector(".solved-mark").textContent = solved ? "✓" : "";
      b.querySelector(".solved-said").textContent = solved ? " (solved)" : "";
      b.classList.toggle("solved", solved);
    });
    this.$("count").textContent = `${this.progress.solvedCount} of ${this.set.tasks.length} solved`;
  }

  clearProgress() {
    if (!window.confirm(`Clear your answers and solved marks in “${this.set.title}”? This cannot be undone.`)) return;
    this.progress.clear();
    this.markSolved();
    this.choose(this.task);
    this.tell("Your progress in this set is cleared.");
  }

  choose(i) {
    this.task = i;
    const t = this.set.tasks[i];
    this.$("task-title").textContent = `${i + 1}. ${t.title}`;
    this.$("text").textContent = t.text;
    this.answer.setText(this.progress.answer(i));
    this.answerChanged(this.answer.text);
    this.tell("");
    this.$("result").textContent = "";
    for (const [n, b] of [...this.$("tasks").querySelectorAll("button")].entries()) {
      if (n === i) b.setAttribute("aria-current", "step");
      else b.removeAttribute("aria-current");
    }
  }

  // The check of `query` on the database `d` against the task's reference,
  // or, when the two differ, against the first other of the `accepted`
  // queries that agrees with it: the worker's answer as checkAnswer gives
  // it, or null, or a stopped or crashed one.
  // Its elapsed time is that of all the checks it took.
  async checkOn(d, query, accepted) {
    let differs = null;
    let elapsed = 0;
    for (const reference of accepted) {
      const input = encode(inputOn(d.tables, query));
      const repairs = shows(this.set, "hints");
      const answer = await this.ask({ kind: "check", input, reference, rows: shownRows, repairs }, [input.buffer]);
      if (!answer || answer.stopped || answer.crashed) return answer;
      elapsed += answer.elapsed;
      if (answer.status === 0) return { ...answer, elapsed };
      if (answer.status !== 3) return { ...(differs ?? answer), elapsed };
      differs ??= answer;
    }
    return { ...differs, elapsed };
  }

  // Keeps the answer, and says what its last check found while it is the
  // answer checked.
  answerChanged(value) {
    if (!this.progress) return;
    this.progress.setAnswer(this.task, value);
    const last = this.progress.lastCheck(this.task);
    this.$("last").textContent = last ? `Your last check of this answer: ${last.words}` : "";
  }

  // Checks the answer on each database in turn, until one tells it from
  // the reference or none is left.
  async check() {
    if (!this.set || this.$("check").disabled) return;
    const query = this.answer.text;
    const result = this.$("result");
    if (query.trim() === "") {
      this.tell("Write your query first.");
      return;
    }
    const i = this.task;
    const task = this.set.tasks[i];
    this.tell("Checking…");
    this.$("last").textContent = "";
    result.textContent = "";
    this.answer.mark([]);
    const checking = (yes) => {
      this.$("check").disabled = yes;
      this.$("stop").disabled = !yes;
    };
    checking(!this.worker.busy);
    const checks = [];
    for (const d of this.databases) {
      const answer = await this.checkOn(d, query, acceptedQueries(task));
      if (!answer || answer.stopped || answer.crashed) {
        checking(false);
        if (answer) this.tell(answer.stopped ? "Stopped." : `The browser ended the check (${answer.crashed}).`);
        return;
      }
      checks.push({ name: d.name, answer });
      if (answer.status !== 0) break;
    }
    checking(false);
    const last = checks.at(-1).answer;
    const told = showChecked(result, checks, query, {
      databases: this.databases.length,
      showReference: shows(this.set, "reference"),
      showHints: shows(this.set, "hints"),
      openInput: (bytes) => {
        this.close();
        this.openInput(bytes);
      },
      goToFault: () => {
        const [mark] = marksFor(this.answer.doc, query, [faultProblem(last.check.fault)]);
        if (mark) this.answer.select(mark.from, mark.to);
      },
    });
    this.markAnswer(query, last);
    const verdict = last.status === 0 ? last.check.verdict : last.status === 3 ? "different" : "error";
    const wasSolved = this.progress.solved(i);
    this.progress.setCheck(i, query, verdict, told);
    this.markSolved();
    const solvedNow = !wasSolved && this.progress.solved(i);
    this.tell(solvedNow ? `${told}. ${this.$("count").textContent}.` : told, false);
  }

  // Marks in the answer's editor what the check found in its line, while
  // the line is still the one checked.
  markAnswer(query, answer) {
    if (this.answer.text !== query) return;
    const found = answer.check
      ? problemsInAnswer(answer.check.warnings.yours.join(""))
      : problemsInAnswer(answer.messages);
    if (answer.check?.fault) found.push(faultProblem(answer.check.fault));
    this.answer.mark(marksFor(this.answer.doc, query, found));
  }
}
