// The playground page: the editor, the toolbar, and what a run shows. The
// input goes to the module as bytes: the editor's text as UTF-8, or, while
// the text is still that of an opened file or link, those bytes, so that
// any byte survives. With ?embed in the address the page shows only the
// editor, Run and the result, and keeps nothing in the browser's storage,
// so that several frames of it on one page do not share an input.
import "../../report/report.css";
import "./style.css";

import examples from "relalg-examples";

import { editor } from "./editor.js";
import { fillHelp } from "./help.js";
import { diagnostics, listMessages, placeIn } from "./messages.js";
import { runner } from "./runner.js";
import { fullPageLink, inputOfFragment, share } from "./share.js";
import { savedInput, saveInput } from "./store.js";
import { element, plural, showListings, shownRows } from "../../report/report.js";
import { exercises } from "./exercises.js";
import { treeView } from "./tree-view.js";
import { notationView } from "./notation-view.js";

// How much of the output the raw view shows.
const shownOutputChars = 1 << 20;

const $ = (id) => document.getElementById(id);

const embedded = new URLSearchParams(location.search).has("embed");
document.body.classList.toggle("embed", embedded);

let opened = null;
let saveTimer = 0;

const input = new editor($("editor"), (embedded ? null : savedInput()) ?? examples[0].input, {
  label: "Input file: the query on line 1, then the tables",
  onRun: () => run(),
  onChange: (text) => {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(() => (embedded ? linkToFullPage() : saveInput(text)), 300);
  },
});

// Embedded, the page links to the whole playground with the input, which
// the link carries as long as it is not too long for one.
async function linkToFullPage() {
  const link = await fullPageLink(inputBytes(), location);
  const a = $("open-full");
  if (link) a.href = link;
  else a.removeAttribute("href");
  a.hidden = link === null;
}

const worker = new runner((ms) => {
  $("elapsed").textContent = `${(ms / 1000).toFixed(1)} s`;
});

const tree = new treeView($("drawing"), $("detail"));
const notation = new notationView($("notation-pane"), worker);

function inputBytes() {
  if (opened && opened.text === input.text) return opened.bytes.slice();
  return new TextEncoder().encode(input.text);
}

function setBusy(busy) {
  $("busy").hidden = !busy;
  $("run").disabled = busy;
  $("stop").disabled = !busy;
  document.body.classList.toggle("busy", busy);
}

// Sets the editor to `bytes`, which go to the module as they are as long
// as the text is not edited.
function openBytes(bytes) {
  input.setText(new TextDecoder().decode(bytes));
  opened = { text: input.text, bytes };
}

function showMessages(found, bytes) {
  const placeOf = (d) => placeIn(input.doc, bytes, d);
  input.mark(listMessages($("messages"), found, placeOf, (from) => input.goTo(from)));
}

function announce(text) {
  $("status").textContent = text;
}

// What the status region says of a finished run: the error and its place,
// or the result's size, and how many warnings came with it.
function outcome(status, found, report) {
  const error = found.find((d) => d.severity === "error");
  const warnings = found.length - (error ? 1 : 0);
  const also = warnings > 0 ? ` ${plural(warnings, "warning")}.` : "";
  if (error) {
    const where = error.line > 0 ? ` on line ${error.line}${error.column > 0 ? `, column ${error.column}` : ""}` : "";
    return `Error${where}: ${error.message} (status ${status}).${also}`;
  }
  const step = report?.result != null ? report.steps[report.result] : null;
  const size = step ? `the result ${step.table.name} has ${plural(step.table.rows, "row")}` : "no result";
  return `Done: ${size} (status ${status}).${also}`;
}


function showOutput(output) {
  const raw = $("raw-output");
  const link = $("download");
  if (link.href) URL.revokeObjectURL(link.href);
  if (!output) {
    raw.textContent = "(the run wrote no output file)";
    link.removeAttribute("href");
    link.classList.add("disabled");
    link.setAttribute("aria-disabled", "true");
    return;
  }
  const text = new TextDecoder().decode(output.subarray(0, shownOutputChars));
  raw.textContent = output.length > shownOutputChars ? `${text}\n… (download for the rest)` : text;
  link.href = URL.createObjectURL(new Blob([output], { type: "application/octet-stream" }));
  link.classList.remove("disabled");
  link.removeAttribute("aria-disabled");
}

function placeless(text) {
  return { severity: "error", line: 0, column: 0, length: 0, message: text, text, remarks: [] };
}

async function run() {
  notation.cancel();
  if (worker.busy) return;
  setBusy(true);
  announce("Running…");
  $("elapsed").textContent = "";
  const bytes = inputBytes();
  const ran = bytes.slice();
  const answer = await worker.run(bytes, shownRows);
  setBusy(false);
  if (answer.stopped || answer.crashed) {
    const why = answer.stopped
      ? "Stopped."
      : `The browser ended the run (${answer.crashed}); the next run starts afresh.`;
    showMessages([placeless(why)], ran);
    $("elapsed").textContent = "";
    announce(why);
    return;
  }
  $("elapsed").textContent = `status ${answer.status}, ${(answer.elapsed / 1000).toFixed(2)} s`;
  const found = diagnostics(answer.data, new TextDecoder().decode(answer.messages));
  showMessages(found, ran);
  announce(outcome(answer.status, found, answer.data));
  showListings($("result"), $("tables"), answer.data, ": the raw output has them all");
  showOutput(answer.output);
  tree.show(answer.data);
  notation.ran(ran);
}

// The menu lists the bundled examples and any datasets the page was built
// with, each kind under its own heading.
const groups = new Map();
for (const e of examples) {
  if (!groups.has(e.group)) {
    const group = element("optgroup");
    group.label = e.group;
    groups.set(e.group, $("examples").appendChild(group));
  }
  const option = element("option", "", e.name);
  option.value = e.name;
  groups.get(e.group).appendChild(option);
}

$("examples").addEventListener("change", (event) => {
  const chosen = examples.find((e) => e.name === event.target.value);
  if (chosen) {
    opened = null;
    input.setText(chosen.input);
  }
});

$("open-file").addEventListener("change", async (event) => {
  const file = event.target.files[0];
  if (!file) return;
  openBytes(new Uint8Array(await file.arrayBuffer()));
  event.target.value = "";
});

new exercises($("exercise-view"), $("exercises-open"), {
  worker,
  keep: [document.querySelector("body > header")],
  inputText: () => input.text,
  openInput: (bytes) => {
    openBytes(bytes);
    run();
  },
});

$("download-input").addEventListener("click", (event) => {
  const link = event.currentTarget;
  URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([inputBytes()], { type: "application/octet-stream" }));
});

$("share").addEventListener("click", async () => {
  const { link, note } = await share(inputBytes(), location);
  $("share-box").hidden = false;
  $("share-field").hidden = link === null;
  $("share-link").value = link ?? "";
  if (link) $("share-link").select();
  $("share-note").textContent = note;
  announce(note);
});

// A link's input replaces the editor's text and runs.
async function openFragment() {
  const carried = await inputOfFragment(location.hash);
  if (!carried) return;
  if (carried.error) {
    showMessages([placeless(carried.error)], new Uint8Array());
    announce(carried.error);
    return;
  }
  openBytes(carried.bytes);
  await run();
}
window.addEventListener("hashchange", openFragment);
openFragment();
if (embedded) linkToFullPage();

const help = $("help");
fillHelp(help, (query) => {
  const university = examples.find((e) => e.name === "university");
  opened = null;
  input.setText(`${query}\n${university.input.slice(university.input.indexOf("\n") + 1)}`);
  help.close();
  run();
});
const openHelp = () => {
  if (!help.open) help.showModal();
};
$("help-button").addEventListener("click", openHelp);
$("help-close").addEventListener("click", () => help.close());

$("run").addEventListener("click", () => run());
$("stop").addEventListener("click", () => worker.stop());
$("show-raw").addEventListener("change", (event) => {
  $("raw-output").hidden = !event.target.checked;
  $("listings").hidden = event.target.checked;
});
document.addEventListener("keydown", (event) => {
  if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    run();
  } else if (event.key === "F1" && !embedded) {
    event.preventDefault();
    openHelp();
  }
});
