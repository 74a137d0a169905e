// The playground page: the editor, the toolbar, and what a run shows. The
// input goes to the module as bytes: the editor's text as UTF-8, or, while
// the text is still that of an opened file, the file's own bytes, so that
// any byte survives.
import "./report.css";
import "./style.css";

import examples from "relalg-examples";

import { editor } from "./editor.js";
import { diagnostics, placeIn } from "./messages.js";
import { runner } from "./runner.js";
import { savedInput, saveInput } from "./store.js";
import { element, showListings } from "./report.js";
import { exercises } from "./exercises.js";
import { treeView } from "./tree-view.js";

// How many rows of each table and step the page shows; the raw output and
// the download have them all.
const shownRows = 100;
// How much of the output the raw view shows.
const shownOutputChars = 1 << 20;

const $ = (id) => document.getElementById(id);

let opened = null;
let saveTimer = 0;

const input = new editor($("editor"), savedInput() ?? examples[0].input, {
  onRun: () => run(),
  onChange: (text) => {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(() => saveInput(text), 300);
  },
});

const worker = new runner((ms) => {
  $("elapsed").textContent = `${(ms / 1000).toFixed(1)} s`;
});

const tree = new treeView($("drawing"), $("detail"));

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

function showMessages(found, bytes) {
  const box = $("messages");
  box.textContent = "";
  const warnings = element("ul");
  warnings.id = "warnings";
  const marks = [];
  for (const d of found) {
    const place = placeIn(input.doc, bytes, d);
    if (place) marks.push({ ...place, severity: d.severity, message: d.message });
    const item = element(d.severity === "error" ? "div" : "li", d.severity);
    item.appendChild(element("pre", "", d.text));
    if (place) {
      item.classList.add("goes-to");
      item.title = `line ${d.line}`;
      item.addEventListener("click", () => input.goTo(place.from));
    }
    (d.severity === "error" ? box : warnings).appendChild(item);
  }
  if (warnings.childElementCount > 0) box.appendChild(warnings);
  input.mark(marks);
}


function showOutput(output) {
  const raw = $("raw-output");
  const link = $("download");
  if (link.href) URL.revokeObjectURL(link.href);
  if (!output) {
    raw.textContent = "(the run wrote no output file)";
    link.removeAttribute("href");
    link.classList.add("disabled");
    return;
  }
  const text = new TextDecoder().decode(output.subarray(0, shownOutputChars));
  raw.textContent = output.length > shownOutputChars ? `${text}\n… (download for the rest)` : text;
  link.href = URL.createObjectURL(new Blob([output], { type: "application/octet-stream" }));
  link.classList.remove("disabled");
}

async function run() {
  if (worker.busy) return;
  setBusy(true);
  $("elapsed").textContent = "";
  const bytes = inputBytes();
  const ran = bytes.slice();
  const answer = await worker.run(bytes, shownRows);
  setBusy(false);
  if (answer.stopped || answer.crashed) {
    const why = answer.stopped
      ? "Stopped."
      : `The browser ended the run (${answer.crashed}); the next run starts afresh.`;
    showMessages([{ severity: "error", line: 0, column: 0, length: 0, message: why, text: why }], ran);
    $("elapsed").textContent = "";
    return;
  }
  $("elapsed").textContent = `status ${answer.status}, ${(answer.elapsed / 1000).toFixed(2)} s`;
  showMessages(diagnostics(answer.data, new TextDecoder().decode(answer.messages)), ran);
  showListings($("result"), $("tables"), answer.data, ": the raw output has them all");
  showOutput(answer.output);
  tree.show(answer.data);
}

for (const e of examples) {
  const option = element("option", "", e.name);
  option.value = e.name;
  $("examples").appendChild(option);
}

$("examples").addEventListener("change", (event) => {
  const chosen = examples.find((e) => e.name === event.target.value);
  if (chosen) {
    opened = null;
    input.setText(chosen.input);
  }
});

// Puts the input `bytes` in the editor, keeping its bytes as they are.
function openBytes(bytes) {
  input.setText(new TextDecoder().decode(bytes));
  opened = { text: input.text, bytes };
}

$("open-file").addEventListener("change", async (event) => {
  const file = event.target.files[0];
  if (!file) return;
  openBytes(new Uint8Array(await file.arrayBuffer()));
  event.target.value = "";
});

new exercises($("exercise-view"), $("exercises-open"), {
  worker,
  keep: [document.querySelector("body > header")],
  openInput: (bytes) => {
    openBytes(bytes);
    run();
  },
});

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
  }
});
