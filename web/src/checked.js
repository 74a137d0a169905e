// What a check of an answer shows: "proved", or "no difference found" with
// what was tried, and relalg-check's report; or its words for the
// difference, the
// counterexample's tables, what each query gives on it, both trees drawn on
// it and a button that opens it as the playground's input; or the message
// of a query that failed.
import { button } from "./controls.js";
import { element, listing } from "../../report/report.js";
import { treeView } from "./tree-view.js";

// A pre of `text` that keyboards can scroll.
function scrolling(className, text) {
  const pre = element("pre", className, text);
  pre.tabIndex = 0;
  return pre;
}

// What one query gives on the counterexample: its result from its run's
// report, or relalg's message from the check's outcome.
function outcome(title, report, given) {
  const part = element("section", "outcome");
  part.appendChild(element("h4", "", title));
  if (report.result != null) part.appendChild(listing(report.steps[report.result].table));
  else part.appendChild(scrolling("error", given.message.replace(/\n$/, "")));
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
  // Two trees stand side by side: each starts fitted to its half.
  const show = () => {
    view.show(report);
    view.fit();
  };
  return { part, show };
}

// relalg's warnings about each query, as relalg writes them, when there
// are any: the commonest slips are named there.
function warningsOf(check) {
  const all = [...check.warnings.yours, ...check.warnings.reference];
  if (all.length === 0) return null;
  const part = element("section", "check-warnings");
  part.setAttribute("aria-label", "Warnings");
  part.appendChild(element("h4", "", all.length === 1 ? "A warning" : `${all.length} warnings`));
  part.appendChild(scrolling("warning", all.join("").replace(/\n$/, "")));
  return part;
}

// The difference, when the check found one (status 3).
function showDifference(result, answer, openInput) {
  const { check } = answer;
  const verdict = check.headline;
  result.appendChild(element("p", "verdict differ", verdict));
  const found = check.counterexample != null;
  result.appendChild(scrolling("check-report", check.details));
  const open = button(
    found ? "Open the counterexample as input" : "Open your query on these tables as input",
    () => openInput(new Uint8Array(answer.counterexample)),
    { id: "exercise-open-counterexample" },
  );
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
      outcome("the reference gives on it:", check.reports.reference, check.counterexample.reference),
    );
    result.appendChild(outcomes);
  } else {
    result.appendChild(open);
  }
  const where = found ? "on it" : "on the tables";
  const trees = element("div", "check-trees");
  const drawn = [
    tree(`Your query ${where}`, check.reports.yours, "exercise-yours-"),
    tree(`The reference ${where}`, check.reports.reference, "exercise-reference-"),
  ];
  for (const d of drawn) trees.appendChild(d.part);
  result.appendChild(trees);
  for (const d of drawn) d.show();
  return verdict;
}

// Fills `result` with what the check `answer` (as checkAnswer gives it,
// with the worker's elapsed time) found; `openInput(bytes)` opens an input
// in the playground. Returns the line a screen reader is told.
export function showChecked(result, answer, openInput) {
  result.appendChild(element("p", "check-time", `checked in ${(answer.elapsed / 1000).toFixed(2)} s`));
  const warned = answer.check == null ? null : warningsOf(answer.check);
  if (warned != null) result.appendChild(warned);
  if (answer.status === 0) {
    // Only a proof says the answer is right; a search that found nothing
    // says only that.
    const proved = answer.check.verdict === "equivalent";
    const words = proved ? "proved" : "no difference found";
    result.appendChild(element("p", `verdict ${proved ? "proved" : "unproved"}`, words));
    result.appendChild(scrolling("check-report", `${answer.check.headline}\n${answer.check.details}`));
    return words;
  }
  if (answer.status === 3) return showDifference(result, answer, openInput);
  result.appendChild(scrolling("error", answer.messages.replace(/\n$/, "")));
  return "The check ended with an error.";
}
