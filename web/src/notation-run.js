// The query of an input in textbook notation and its tree as a picture, as
// relalg-explain --latex, --unicode and --svg write them, for the page's
// Notation view; run in the worker, in one fresh instance of the module.
import { explainWithArguments } from "./engine.js";

// Resolves with { latex, unicode, svg, messages } for the input `bytes`
// (a Uint8Array) in the instance `fresh()` gives: `latex` and `unicode`
// null, and `messages` relalg's message, when the query cannot be written
// (a step with an error); `svg` null when the tables do not load.
export async function notationOf(fresh, bytes) {
  const module = await fresh();
  module.FS.writeFile("/input.txt", bytes);
  const latex = explainWithArguments(module, ["--latex", "input.txt"]);
  const unicode = explainWithArguments(module, ["--unicode", "input.txt"]);
  explainWithArguments(module, ["--svg", "tree.svg", "input.txt"]);
  const drawn = module.FS.analyzePath("/tree.svg").exists;
  const written = latex.status === 0;
  return {
    latex: written ? latex.out.trimEnd() : null,
    unicode: written ? unicode.out.trimEnd() : null,
    svg: drawn ? module.FS.readFile("/tree.svg", { encoding: "utf8" }) : null,
    messages: new TextDecoder().decode(latex.messages),
  };
}
