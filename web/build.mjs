// Bundles the page with esbuild into a plain folder of static files:
// index.html, playground.css and playground.js, which holds the page's
// script, the editor, and the worker's script with the WebAssembly module
// in it, and KaTeX's fonts in fonts/, so that the page needs nothing else
// and works from a web server and from disk alike.
//
// node web/build.mjs MODULE_DIR OUT_DIR [--datasets DIR] [--exercises DIR]
//   MODULE_DIR holds emscripten's relalg.js and relalg.wasm.
//   --datasets DIR holds a course's own inputs for the page's menu, beside
//   the bundled examples: each NAME.txt, or NAME/input.txt, is one entry.
//   The page's menu of exercise sets holds every *.json of the
//   --exercises DIR (by default web/exercises, the sample), each of which
//   must be a valid set.
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";

import * as esbuild from "esbuild";

import { readExerciseSet, tablesFiles } from "./src/exerciseset.js";

const here = new URL(".", import.meta.url).pathname;
const [moduleDir, outDir, ...options] = process.argv.slice(2);
// The folder an option names, `fallback` when the option is not given.
function optionDir(name, fallback) {
  const at = options.indexOf(name);
  return at >= 0 ? options[at + 1] : fallback;
}
const datasetsDir = optionDir("--datasets", null);
const exercisesDir = optionDir("--exercises", join(here, "exercises"));
if (!moduleDir || !outDir || datasetsDir === undefined || exercisesDir === undefined) {
  console.error("usage: node web/build.mjs MODULE_DIR OUT_DIR [--datasets DIR] [--exercises DIR]");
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

// The inputs of `dir` for the menu's `group`: each folder's input.txt and
// each .txt file, by name.
function inputsIn(dir, group) {
  const list = [];
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    const folderInput = join(dir, e.name, "input.txt");
    if (e.isDirectory() && existsSync(folderInput)) {
      list.push({ group, name: e.name, input: readFileSync(folderInput, "utf8") });
    } else if (e.isFile() && e.name.endsWith(".txt")) {
      list.push({ group, name: basename(e.name, ".txt"), input: readFileSync(join(dir, e.name), "utf8") });
    }
  }
  return list.sort((a, b) => a.name.localeCompare(b.name));
}

// The bundled examples first: the page opens with the first of them.
function examples() {
  const list = inputsIn(examplesDir, "Examples");
  if (datasetsDir) list.push(...inputsIn(datasetsDir, "Datasets"));
  return { contents: JSON.stringify(list), loader: "json" };
}

// The exercise sets built into the page, each { name, set, files }, named
// by their file, with the text of each tables file the set names (by its
// path, relative to the set's file); a set that cannot be used, or a
// tables file that cannot be read, stops the build with its problems.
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
    const files = {};
    for (const tables of tablesFiles(read.set)) {
      try {
        files[tables] = readFileSync(join(exercisesDir, tables), "utf8");
      } catch (error) {
        console.error(`${path}: the tables file ${tables} cannot be read (${error.code})`);
        process.exit(1);
      }
    }
    sets.push({ name: basename(file, ".json"), set: read.set, files });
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
  // KaTeX's fonts, for the Notation view, as files beside the style sheet.
  loader: { ".woff2": "file", ".woff": "file", ".ttf": "file" },
  assetNames: "fonts/[name]",
  plugins: [
    provided({
      "relalg-worker": () => ({ contents: worker.outputFiles[0].text, loader: "text" }),
      "relalg-examples": examples,
      "relalg-exercises": exerciseSets,
    }),
  ],
});
copyFileSync(join(here, "src", "index.html"), join(outDir, "index.html"));
