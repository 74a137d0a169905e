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

// One run with the command-line arguments `args`, in the current directory
// of the module's file system. Returns the status and the messages' bytes.
export function runWithArguments(module, args) {
  const pointers = args.map((arg) => cString(module, arg));
  const argv = module._malloc(4 * Math.max(pointers.length, 1));
  pointers.forEach((pointer, i) => {
    module.HEAPU32[argv / 4 + i] = pointer;
  });
  const status = module._relalg_run(args.length, argv);
  return { status, messages: messagesOf(module) };
}

// The page's run of the input `bytes` (a Uint8Array), showing the first
// `rows` rows of each table. Returns the status, the messages' bytes, the
// output file's bytes (null when the run wrote none) and the run's report
// as relalg-explain --json writes it (null when the run made none).
export function runPage(module, bytes, rows) {
  module.FS.writeFile("/input.txt", bytes);
  const status = module._relalg_page(rows);
  let output = null;
  if (module.FS.analyzePath("/output.txt").exists) output = module.FS.readFile("/output.txt");
  const dataBytes = bytesAt(module, module._relalg_data(), module._relalg_data_size());
  const data = JSON.parse(new TextDecoder().decode(dataBytes));
  return { status, messages: messagesOf(module), output, data };
}
