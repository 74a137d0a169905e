// Runs relalg in a fresh instance of the WebAssembly module, for the page's
// worker and for the tests alike. A fresh instance per run costs a few
// milliseconds and means that no run can see what an earlier one left in
// memory, even one that the browser ended by a stack overflow.

// A new instance of the module `compiled` (a WebAssembly.Module) through
// emscripten's factory `create`. Whatever the module would print goes to
// `log`: relalg itself prints nothing, but an abort is told there.
export function instantiate(create, compiled, log = () => {}) {
  return create({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    print: log,
    printErr: log,
  });
}

function bytesAt(module, pointer, size) {
  return module.HEAPU8.slice(pointer, pointer + size);
}

function messagesOf(module) {
  return bytesAt(module, module._relalg_messages(), module._relalg_messages_size());
}

function cString(module, text) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  module.stringToUTF8(text, pointer, size);
  return pointer;
}

// Calls `entry` with `args` as its argc and argv.
function withArguments(module, args, entry) {
  const pointers = args.map((arg) => cString(module, arg));
  const argv = module._malloc(4 * Math.max(pointers.length, 1));
  pointers.forEach((pointer, i) => {
    module.HEAPU32[argv / 4 + i] = pointer;
  });
  return entry(args.length, argv);
}

// One run of relalg with the command-line arguments `args`, in the current
// directory of the module's file system. Returns the status and the
// messages' bytes.
export function runWithArguments(module, args) {
  const status = withArguments(module, args, module._relalg_run);
  return { status, messages: messagesOf(module) };
}

// One check of relalg-check with the command-line arguments `args`, as
// runWithArguments runs relalg; its report is the module's data.
export function checkWithArguments(module, args) {
  const status = withArguments(module, args, module._relalg_check);
  return { status, messages: messagesOf(module) };
}

// One run of relalg-explain with the command-line arguments `args`, as
// runWithArguments runs relalg: its standard output is the module's data,
// returned as a text.
export function explainWithArguments(module, args) {
  const status = withArguments(module, args, module._relalg_explain);
  const out = bytesAt(module, module._relalg_data(), module._relalg_data_size());
  return { status, messages: messagesOf(module), out: new TextDecoder().decode(out) };
}

// The page's run of the input `bytes` (a Uint8Array), showing the first
// `rows` rows of each table. Returns the status, the messages' bytes, the
// output file's bytes (null when the run wrote none) and the run's report
// as relalg-explain --json writes it (null when the run made none).
// The query language's words, as the core's one table lists them.
export function wordsOf(module) {
  module._relalg_words();
  const bytes = bytesAt(module, module._relalg_data(), module._relalg_data_size());
  return JSON.parse(new TextDecoder().decode(bytes));
}

export function runPage(module, bytes, rows) {
  module.FS.writeFile("/input.txt", bytes);
  const status = module._relalg_page(rows);
  let output = null;
  if (module.FS.analyzePath("/output.txt").exists) output = module.FS.readFile("/output.txt");
  const dataBytes = bytesAt(module, module._relalg_data(), module._relalg_data_size());
  const data = JSON.parse(new TextDecoder().decode(dataBytes));
  return { status, messages: messagesOf(module), output, data };
}

// relalg's run of the input `bytes` as the file `name`, in a fresh
// instance that `fresh()` gives: its status and its messages as a text.
export async function runNamed(fresh, name, bytes) {
  const module = await fresh();
  module.FS.writeFile(`/${name}`, bytes);
  const ran = runWithArguments(module, [name, "output.txt"]);
  return { status: ran.status, messages: new TextDecoder().decode(ran.messages) };
}

// The files a check reads and writes in the module's file system. The
// names are those its messages give.
const answerFile = "answer.txt";
const referenceFile = "reference.txt";
const counterexampleFile = "counterexample.txt";

// relalg-check's comparison of the query of `answer` (the bytes of an
// input: the query to check on line 1, then the tables) with the query
// line `reference`, in a fresh instance that `fresh()` gives. Resolves with
// the check's status (0 agree, 3 differ, 1 or 2 as relalg's), its messages
// as a text, and its report as relalg-check --json --explain writes it
// (`check`, null when the check ended in an error): each query's run in it
// shows each step's first `rows` rows. When the queries differ,
// `counterexample` is the database they differ on as an input: the rows
// found, as the check wrote them, or the given tables when the columns
// differ and there are no rows to find. Without `repairs` the fault is
// looked for but no repair.
export async function checkAnswer(fresh, answer, reference, rows, repairs = true) {
  const module = await fresh();
  module.FS.writeFile(`/${answerFile}`, answer);
  module.FS.writeFile(`/${referenceFile}`, `${reference}\n`);
  const checked = checkWithArguments(module, [
    // A set that shows no hints needs no search for repairs.
    ...(repairs ? [] : ["--hints", "fault"]),
    "--json",
    "--explain",
    "--tree-rows",
    String(rows),
    "--write",
    counterexampleFile,
    answerFile,
    referenceFile,
  ]);
  const decode = (bytes) => new TextDecoder().decode(bytes);
  const report = decode(bytesAt(module, module._relalg_data(), module._relalg_data_size()));
  const result = {
    status: checked.status,
    messages: decode(checked.messages),
    check: report === "" ? null : JSON.parse(report),
  };
  if (checked.status !== 3) return result;
  const written = module.FS.analyzePath(`/${counterexampleFile}`).exists;
  return { ...result, counterexample: written ? module.FS.readFile(`/${counterexampleFile}`) : answer };
}
