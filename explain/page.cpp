/*
 * Holds a page as three fixed texts, meant to be written in order with the run's own content
 * between them. The first ends inside the code element of the heading, so the escaped query line
 * comes next, and then the closing tags, an error if there is one and the drawing. The second ends
 * inside the data element, where the JSON goes, and the third closes that element and brings the
 * script. The style sheet and the script find the boxes by the classes and ids listed below, so a
 * name has to change in all of these places together.
 */
#include "explain/page.h"

// The page's parts, with the names a script or a browser test may rely on.
const char* const pageStart = R"html(<!DOCTYPE html>
<!--
  A query drawn by relalg-explain. Names that scripts and tests may rely on:
  #query              the query line
  #error              the error message, present only when the query failed
  #tree               the drawing, an SVG element; each box is a g.step with
                      id "step-N" and data-step="N", N its index in the
                      data's "steps", and the classes kind-K (relation,
                      condition, ignored, elided) and state-S (yielded, held,
                      failed, unfinished, unevaluated, ignored, elided);
                      inside it .step-label, .step-count and, on the box of
                      the failed node, .step-error; edges are path.edge
  #detail             what the last clicked box gave: #detail-title,
                      #detail-summary, #detail-table (thead th per column,
                      tbody tr.row per row, td per value) and #detail-more
                      (how many rows are not shown; empty when none)
  #tables             the loaded tables, each a section.listing with
                      data-table set to its name, holding an h3 and a table
                      laid out as #detail-table
  #result             the query's result, laid out as a listing
  #explain-data       the data, JSON in a script element: "query", "steps"
                      (label, kind, state, depth, parent, and for a table:
                      rows, heading, columns, sample, more; for a condition:
                      tested, held; for elided levels: nodes, from, to),
                      "tables", "result" (a step index, or -1) and "error"
                      (null, or the step index and the message)
-->
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>relalg-explain</title>
<style>
body { font-family: system-ui, sans-serif; margin: 1.5em; color: #1d232b; background: #fdfdfc; }
h1 { font-size: 1.1em; font-weight: normal; }
h1 code, pre, td, th, .mono { font-family: ui-monospace, Menlo, Consolas, monospace; }
#query { word-break: break-all; }
h2 { font-size: 1em; margin-top: 1.6em; border-bottom: 1px solid #d5d9de; }
h3 { font-size: 0.95em; margin: 1em 0 0.3em; }
#error { background: #fdecea; border: 1px solid #d93025; padding: 0.6em; white-space: pre-wrap; }
#drawing { overflow: auto; border: 1px solid #d5d9de; background: #fff; max-height: 70vh; }
svg text { font-family: ui-monospace, Menlo, Consolas, monospace; font-size: 12px; }
.edge { fill: none; stroke: #8a949e; stroke-width: 1.2; }
.step { cursor: pointer; }
.step rect { fill: #eef3f8; stroke: #5b7083; stroke-width: 1.2; rx: 6; }
.step:focus { outline: none; }
.step:focus rect, .step.selected rect { stroke: #1a5fb4; stroke-width: 2.5; }
.kind-condition rect { fill: #f3f0fa; }
.state-unevaluated rect, .state-ignored rect, .state-unfinished rect { fill: #f4f4f4; stroke-dasharray: 4 3; }
.state-failed rect { fill: #fdecea; stroke: #d93025; stroke-width: 2.5; }
.kind-elided rect { fill: #fff; stroke-dasharray: 2 3; }
.step-count { fill: #4a5560; }
.step-error { fill: #b3261e; }
table { border-collapse: collapse; margin: 0.3em 0; }
th, td { border: 1px solid #d5d9de; padding: 0.15em 0.6em; text-align: left; white-space: pre; }
th { background: #eef3f8; }
.summary, .more { color: #4a5560; margin: 0.3em 0; }
</style>
</head>
<body>
<h1>relalg-explain: <code id="query">)html";

// Starts after the drawing, so the heading and the drawing's container have to be closed before
// it. The result and the tables are empty containers that the script fills, while the detail
// section already has its heading, paragraphs and an empty table with a head and a body, which
// fillTable() relies on. It stops right after the opening tag of the data element: whatever is
// written next, up to the closing tag that starts the last part, is handed to JSON.parse() as it
// stands.
const char* const pageMiddle = R"html(
<section id="detail">
<h2 id="detail-title">Click a box to see what that step gave</h2>
<p id="detail-summary" class="summary"></p>
<table id="detail-table"><thead></thead><tbody></tbody></table>
<p id="detail-more" class="more"></p>
</section>
<h2>Result</h2>
<div id="result"></div>
<h2>Loaded tables</h2>
<div id="tables"></div>
<script type="application/json" id="explain-data">)html";

// Runs at the end of the body, when the elements it looks up have been parsed. It needs a box with
// the id "step-N" for the step it shows first, which is the error's step or else step 0. Values
// are set as textContent, so markup in them appears as characters. show() passes an empty object
// for a step that yielded nothing, which clears the rows of the box clicked before. The opening
// scroll centres the box: at x 500 and width 100 in a view 800 wide, 500 - 400 + 50 gives 150,
// which puts its middle, 550, halfway across.
const char* const pageEnd = R"html(</script>
<script>
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("explain-data").textContent);

  function plural(n, word) { return n + " " + word + (n === 1 ? "" : "s"); }

  // Fills `table` with the columns and the kept rows of a table's data.
  function fillTable(table, item) {
    var head = table.tHead, body = table.tBodies[0];
    head.textContent = "";
    body.textContent = "";
    var tr = head.insertRow();
    (item.columns || []).forEach(function (name) {
      var th = document.createElement("th");
      th.textContent = name;
      tr.appendChild(th);
    });
    (item.sample || []).forEach(function (values) {
      var row = body.insertRow();
      row.className = "row";
      values.forEach(function (v) { row.insertCell().textContent = v; });
    });
  }

  function moreText(item) {
    return item.more > 0 ? "... and " + plural(item.more, "more row") : "";
  }

  function summary(step) {
    switch (step.state) {
      case "yielded": return plural(step.rows, "row") + ": " + step.heading;
      case "held": return "held for " + step.held + " of " + plural(step.tested, "row");
      case "failed": return "failed: " + (data.error ? data.error.message : "");
      case "unfinished": return "began and did not finish, because a step below it failed";
      case "unevaluated": return "not evaluated";
      case "ignored": return "ignored: its operator does not read this operand";
      default: return plural(step.nodes, "node") + " on levels " + step.from + " to " + step.to +
          " are not drawn";
    }
  }

  function show(index) {
    var step = data.steps[index];
    var selected = document.querySelector(".step.selected");
    if (selected) selected.classList.remove("selected");
    document.getElementById("step-" + index).classList.add("selected");
    document.getElementById("detail-title").textContent = step.label;
    document.getElementById("detail-summary").textContent = summary(step);
    fillTable(document.getElementById("detail-table"), step.state === "yielded" ? step : {});
    document.getElementById("detail-more").textContent =
        step.state === "yielded" ? moreText(step) : "";
  }

  function listing(item, name) {
    var section = document.createElement("section");
    section.className = "listing";
    section.setAttribute("data-table", name);
    var h = document.createElement("h3");
    h.textContent = plural(item.rows, "row") + ": " + item.heading;
    var table = document.createElement("table");
    table.createTHead();
    table.createTBody();
    fillTable(table, item);
    var more = document.createElement("p");
    more.className = "more";
    more.textContent = moreText(item);
    section.appendChild(h);
    section.appendChild(table);
    section.appendChild(more);
    return section;
  }

  var tables = document.getElementById("tables");
  data.tables.forEach(function (t) { tables.appendChild(listing(t, t.name)); });
  var result = document.getElementById("result");
  if (data.result >= 0) {
    result.appendChild(listing(data.steps[data.result], data.steps[data.result].label));
  } else {
    result.textContent = "No result: the query failed.";
  }

  Array.prototype.forEach.call(document.querySelectorAll(".step"), function (g) {
    var index = Number(g.getAttribute("data-step"));
    g.addEventListener("click", function () { show(index); });
    g.addEventListener("keydown", function (e) {
      if (e.key === "Enter" || e.key === " ") { e.preventDefault(); show(index); }
    });
  });
  // A wide drawing opens scrolled to the box it shows first.
  var first = data.error ? data.error.step : 0;
  show(first);
  var drawing = document.getElementById("drawing");
  var box = document.querySelector("#step-" + first + " rect");
  drawing.scrollLeft = Number(box.getAttribute("x")) - drawing.clientWidth / 2 +
      Number(box.getAttribute("width")) / 2;
  drawing.scrollTop = Number(box.getAttribute("y")) - drawing.clientHeight / 3;
})();
</script>
</body>
</html>
)html";
