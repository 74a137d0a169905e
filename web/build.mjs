// Bundles the page with esbuild into a plain folder of static files:
// index.html, playground.css and playground.js, which holds the page's
// script, the editor, and the worker's script with the WebAssembly module
// in it, so that the page needs nothing else and works from a web server
// and from disk alike.
//
// node web/build.mjs MODULE_DIR OUT_DIR [--exercises DIR]
//   MODULE_DIR holds emscripten's relalg.js and relalg.wasm. The page's
//   menu of exercise sets holds every *.json of DIR (by default
//   web/exercises, the sample), each of which must be a valid set.
import { copyFileSync, mkdirSync, readdirSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";

import * as esbuild from "esbuild";

import { readExerciseSet } from "./src/exerciseset.js";

const here = new URL(".", import.meta.url).pathname;
const [moduleDir, outDir, ...options] = process.argv.slice(2);
const exercisesAt = options.indexOf("--exercises");
const exercisesDir = exercisesAt >= 0 ? options[exercisesAt + 1] : join(here, "exercises");
if (!moduleDir || !outDir || !exercisesDir) {
  console.error("usage: node web/build.mjs MODULE_DIR OUT_DIR [--exercises DIR]");
  process.exit(2);
}
const examplesDir = join(here, "..", "examples");

// Names the sources import that the build provides.
function provided(contentsOf) {
  return {
    name: "provided",
    setup(build) {
      const names = new RegExp(`^(${Object.keys(contentsOf).join("|")})$`);
      build.onResolve({ filter: names }, (args) => ({ path: args.path, namespace: "provided" }));
      build.onLoad({ filter: /.*/, namespace: "provided" }, (args) => contentsOf[args.path]());
    },
  };
}

function examples() {
  const list = readdirSync(examplesDir, { withFileTypes: true })
    .filter((e) => e.isDirectory())
    .map((e) => ({ name: e.name, input: readFileSync(join(examplesDir, e.name, "input.txt"), "utf8") }))
    .sort((a, b) => a.name.localeCompare(b.name));
  return { contents: JSON.stringify(list), loader: "json" };
}

// The exercise sets built into the page, each { name, set }, named by
// their file; a set that cannot be used stops the build with its problems.
function exerciseSets() {
  let names;
  try {
    names = readdirSync(exercisesDir);
  } catch (error) {
    console.error(`${exercisesDir}: cannot be read as a folder of exercise sets (${error.code})`);
    process.exit(1);
  }
  const files = names.filter((name) => name.endsWith(".json")).sort();
  const sets = [];
  for (const file of files) {
    const path = join(exercisesDir, file);
    const read = readExerciseSet(readFileSync(path, "utf8"));
    if (read.problems) {
      for (const problem of read.problems) console.error(`${path}: ${problem}`);
      process.exit(1);
    }
    sets.push({ name: basename(file, ".json"), set: read.set });
  }
  return { contents: JSON.stringify(sets), loader: "json" };
}

const common = { bundle: true, minify: true, platform: "browser", target: "es2020", logLevel: "warning" };

const worker = await esbuild.build({
  ...common,
  entryPoints: [join(here, "src", "worker.js")],
  format: "iife",
  write: false,
  // emscripten's glue reads these only under node.
  external: ["fs", "path", "crypto"],
  plugins: [
    provided({
      "relalg-module": () => ({ contents: readFileSync(join(moduleDir, "relalg.js")), loader: "js" }),
      "relalg-wasm": () => ({ contents: readFileSync(join(moduleDir, "relalg.wasm")), loader: "binary" }),
    }),
  ],
});

mkdirSync(outDir, { recursive: true });
await esbuild.build({
  ...common,
  entryPoints: { playground: join(here, "src", "main.js") },
  format: "iife",
  outdir: outDir,
  plugins: [
    provided({
      "relalg-worker": () => ({ contents: worker.outputFiles[0].text, loader: "text" }),
      "relalg-examples": examples,
      "relalg-exercises": exerciseSets,
    }),
  ],
});
copyFileSync(join(here, "src", "index.html"), join(outDir, "index.html"));
