// What a check of an answer shows, in relalg-check's words: "right:
// proved equivalent to the reference"; "no difference found on N
// databases", with what that does not prove; or "different", with its
// report of the difference, where the answer first goes wrong, a hint
// behind a button, the counterexample's tables, what each query gives on
// it, the trees drawn on it and a button that opens it as the playground's
// input; or the message of a query that failed. A set can hide its
// reference: its text and tree then appear nowhere.
import { button } from "./controls.js";
import { element, listing, plural } from "../../report/report.js";
import { treeView } from "./tree-view.js";

// A pre of `text` that keyboards can scroll.
function scrolling(className, text) {
  const pre = element("pre", className, text);
  pre.tabIndex = 0;
  return pre;
}

// relalg's message `text` about a reference whose text is hidden: the
// message line alone, without the excerpt that quotes the reference.
export function hiddenMessage(text) {
  return text.split("\n")[0];
}

// What one query gives on the counterexample: its result from its run's
// report, or relalg's message from the check's outcome.
function outcome(title, report, given, shown = true) {
  const part = element("section", "outcome");
  part.appendChild(element("h4", "", title));
  if (report.result != null) part.appendChild(listing(report.steps[report.result].table));
  else {
    const message = given.message.replace(/\n$/, "");
    part.appendChild(scrolling("error", shown ? message : hiddenMessage(message)));
  }
  return part;
}

// A tree of one query's run (its report, as relalg-explain --json gives
// it), with its tools, under `title`.
function tree(title, report, prefix) {
  const part = element("section", "check-tree");
  part.setAttribute("aria-label", title);
  part.appendChild(element("h4", "", title));
  const drawing = element("div", "drawing");
  const detail = element("div", "detail");
  part.append(drawing, detail);
  const view = new treeView(drawing, detail, { prefix, name: title });
  // Two trees stand side by side: each starts fitted to its half, unless
  // its text would be too small to read there; it scrolls then, from its
  // middle, where the root is drawn.
  const show = () => {
    view.show(report);
    view.fit(true);
    drawing.scrollLeft = (drawing.scrollWidth - drawing.clientWidth) / 2;
  };
  return { part, show };
}

// relalg's warnings about the queries, as relalg writes them, when there
// are any: the commonest slips are named there. The reference's are left
// out when its text is hidden, since they quote it.
function warningsOf(check, showReference) {
  const all = [...check.warnings.yours, ...(showReference ? check.warnings.reference : [])];
  if (all.length === 0) return null;
  const part = element("section", "check-warnings");
  part.setAttribute("aria-label", "Warnings");
  part.appendChild(element("h4", "", all.length === 1 ? "A warning" : `${all.length} warnings`));
  part.appendChild(scrolling("warning", all.join("").replace(/\n$/, "")));
  return part;
}

// The verdict's line: its word in bold, then relalg-check's headline.
function verdictLine(kind, word, headline) {
  const line = element("p", `verdict ${kind}`);
  line.appendChild(element("strong", "verdict-word", word));
  if (headline) line.append(": ", element("span", "verdict-headline", headline));
  return line;
}

// Where the answer first goes wrong, as relalg-check's fault says, with a
// button that selects that step in the answer's editor.
function faultOf(fault, query, goTo) {
  const part = element("section", "check-fault");
  part.setAttribute("aria-label", "Where your query goes wrong");
  part.appendChild(element("h4", "", "Where your query goes wrong"));
  const step = new TextDecoder().decode(new TextEncoder().encode(query).subarray(fault.column - 1, fault.column - 1 + fault.length));
  const says = element("p", "fault-why");
  says.append(element("code", "", step), `: ${fault.why}.`);
  part.append(says, button("Show it in your query", goTo, { id: "exercise-show-fault" }));
  return part;
}

// The best of the repairs that relalg-check proved, behind a button: a
// hint is the student's to ask for.
function hintOf(repair) {
  const part = element("section", "check-hint");
  part.setAttribute("aria-label", "Hint");
  const shown = element("div", "hint-text");
  shown.id = "exercise-hint";
  shown.hidden = true;
  const ask = button("Show a hint", () => {
    ask.hidden = true;
    shown.hidden = false;
    shown.tabIndex = -1;
    shown.focus();
  }, { id: "exercise-show-hint" });
  ask.setAttribute("aria-controls", shown.id);
  shown.append(
    element("h4", "", "A hint"),
    element("p", "", `${repair.edits.map((e) => e.says).join(", then ")}, and your query is right (proved):`),
    scrolling("repaired", repair.query),
  );
  part.append(ask, shown);
  return part;
}

// The button that opens `bytes` in the playground, with what it does to
// the playground's input.
function opener(text, bytes, openInput) {
  const part = element("div", "open-input");
  const note = element("p", "open-note", "It replaces the playground's input and runs it; Ctrl+Z in the playground's editor brings the input back.");
  note.id = "exercise-open-note";
  const open = button(text, () => openInput(bytes), { id: "exercise-open-counterexample" });
  open.setAttribute("aria-describedby", note.id);
  part.append(open, note);
  return part;
}

// The difference, when the check found one (status 3).
function showDifference(result, answer, query, o) {
  const { check } = answer;
  result.appendChild(verdictLine("differ", "different", check.headline));
  if (check.fault) result.appendChild(faultOf(check.fault, query, o.goToFault));
  if (o.showHints && check.repairs?.length > 0) result.appendChild(hintOf(check.repairs[0]));
  const found = check.counterexample != null;
  result.appendChild(scrolling("check-report", check.details));
  const bytes = new Uint8Array(answer.counterexample);
  const open = opener(found ? "Open the counterexample as input" : "Open your query on these tables as input", bytes, o.openInput);
  if (found) {
    const tables = element("section", "counterexample");
    tables.setAttribute("aria-label", "The counterexample");
    tables.appendChild(element("h4", "", "The counterexample"));
    tables.appendChild(open);
    for (const t of check.reports.yours.tables) tables.appendChild(listing(t));
    result.appendChild(tables);
    const outcomes = element("div", "outcomes");
    outcomes.append(
      outcome("yours gives on it:", check.reports.yours, check.counterexample.yours),
      outcome("the reference gives on it:", check.reports.reference, check.counterexample.reference, o.showReference),
    );
    result.appendChild(outcomes);
  } else {
    result.appendChild(open);
  }
  const where = found ? "on it" : "on the tables";
  const trees = element("div", "check-trees");
  const drawn = [tree(`Your query ${where}`, check.reports.yours, "exercise-yours-")];
  if (o.showReference) drawn.push(tree(`The reference ${where}`, check.reports.reference, "exercise-reference-"));
  for (const d of drawn) trees.appendChild(d.part);
  result.appendChild(trees);
  for (const d of drawn) d.show();
  return `different: ${check.headline}`;
}

// How many databases the checks that agreed tried, all together.
function databasesTried(checks) {
  let n = 0;
  for (const { answer } of checks) {
    const tried = answer.check.tried;
    if (tried) n += tried.given_row_sets.count + tried.generated_databases.count;
  }
  return n;
}

// The checks that all agreed (status 0): proved when every one was.
function showAgreement(result, checks) {
  const proved = checks.every(({ answer }) => answer.check.verdict === "equivalent");
  let words;
  if (proved) {
    words = "right: proved equivalent to the reference";
    result.appendChild(verdictLine("proved", words));
  } else {
    words = `no difference found on ${plural(databasesTried(checks), "database")}`;
    result.appendChild(verdictLine("unproved", words));
    result.appendChild(
      element("p", "verdict-meaning",
        "Your query and the reference give the same rows on every database tried, but that does not prove your " +
          "query right, since a database not tried may still tell them apart. Look at your query again with that in mind."),
    );
  }
  for (const { name, answer } of checks) {
    if (checks.length > 1) result.appendChild(element("h4", "", `On ${name}`));
    result.appendChild(scrolling("check-report", `${answer.check.headline}\n${answer.check.details}`));
  }
  return words;
}

// Fills `result` with what the checks of the answer `query` found, one per
// database of the set, in order, each { name, answer } with the answer as
// checkAnswer gives it with the worker's elapsed time: every check but the
// last agreed. `o` holds `openInput(bytes)`, which opens an input in the
// playground, `goToFault()`, which selects the fault in the answer's
// editor, and `showReference` and `showHints`, the set's choices. Returns
// the line a screen reader is told.
export function showChecked(result, checks, query, o) {
  const seconds = checks.reduce((sum, c) => sum + c.answer.elapsed, 0) / 1000;
  result.appendChild(element("p", "check-time", `checked in ${seconds.toFixed(2)} s`));
  const last = checks.at(-1);
  const { answer } = last;
  const on = checks.length > 1 || o.databases > 1 ? ` (on ${last.name})` : "";
  const warned = answer.check == null ? null : warningsOf(answer.check, o.showReference);
  if (warned != null) result.appendChild(warned);
  if (answer.status === 0) return showAgreement(result, checks);
  if (on) result.appendChild(element("p", "check-on", `On ${last.name}:`));
  if (answer.status === 3) return showDifference(result, answer, query, o) + on;
  const messages = answer.messages.replace(/\n$/, "").split(/\n(?=relalg: )/);
  const shown = messages.map((m) => (o.showReference || !m.startsWith("relalg: reference.txt") ? m : hiddenMessage(m)));
  result.appendChild(scrolling("error", shown.join("\n")));
  return `The check ended with an error${on}.`;
}
