#include "explain/html.h"

#include <sstream>

#include "explain/escape.h"
#include "explain/json.h"
#include "explain/page.h"
#include "relalg/shown.h"

namespace {

// The query line heads the page; a line of megabytes is cut.
constexpr std::size_t longestQueryLine = 1000;

// The page's head, with the names a script or a browser test may rely on.
const char* const pageStart = R"html(<!DOCTYPE html>
<!--
  A query drawn by relalg-explain. Names that scripts and tests may rely on:
  #query              the query line
  #error              the error message, present only when the query failed
  #drawing            holds the drawing; before the script draws it, and
                      where scripts do not run, the text drawing in
                      pre#text-tree, as relalg-explain writes it; then an
                      SVG element #tree, whose each box is a
                      g.step with data-box="N", and for a step data-step="N",
                      N its index in the report's "steps", and the classes
                      kind-K (relation, condition, ignored, elided) and
                      state-S (yielded, held, failed, unfinished,
                      unevaluated, ignored, elided); inside it .step-label,
                      .step-count and, on the box of the failed step,
                      .step-error; edges are path.edge
  #detail             what the last clicked box gave: h3.detail-title,
                      p.summary, a table (thead th per column, tbody tr.row
                      per row, td per value) and p.more
  #tables             the loaded tables, each a section.listing with
                      data-table set to its name
  #result             the query's result, laid out as a listing
  #explain-data       the report, JSON in a script element, as
                      relalg-explain --json writes it
-->
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>relalg-explain</title>
<style>
body { font-family: system-ui, sans-serif; margin: 1.5em; color: #1d232b; background: #fdfdfc; }
h1 { font-size: 1.1em; font-weight: normal; }
#query { word-break: break-all; }
h2 { font-size: 1em; margin-top: 1.6em; border-bottom: 1px solid #d5d9de; }
h3 { font-size: 0.95em; margin: 1em 0 0.3em; }
#error { background: #fdecea; border: 1px solid #d93025; padding: 0.6em; white-space: pre-wrap; }
@media (prefers-color-scheme: dark) {
  body { color: #e6e9ec; background: #111418; }
  h2 { border-color: #4a545e; }
  #error { background: #3d1f1d; border-color: #ff7b72; }
}
)html";

}  // namespace

void writePage(std::ostream& out, const runReport& r, const std::string& message, const glyphs& g,
               std::size_t rows) {
  out << pageStart << reportStyle << "</style>\n</head>\n<body>\n"
      << R"(<h1>relalg-explain: <code id="query">)" << htmlText(shown(r.query, longestQueryLine))
      << "</code></h1>\n";
  if (!message.empty()) out << R"(<pre id="error">)" << htmlText(message) << "</pre>\n";
  std::ostringstream drawing;
  writeText(drawing, r, g, rows);
  out << R"(<div id="drawing"><pre id="text-tree">)" << htmlText(drawing.str()) << R"(</pre></div>
<section id="detail"></section>
<h2>Result</h2>
<div id="result"></div>
<h2>Loaded tables</h2>
<div id="tables"></div>
<script type="application/json" id="explain-data">)";
  writeJson(out, r);
  out << "</script>\n<script type=\"module\">\n" << reportScript << "</script>\n</body>\n</html>\n";
}
