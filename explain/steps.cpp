#include "explain/steps.h"

#include <algorithm>
#include <string>

#include "explain/text.h"

namespace {

// One row of a tabular: the cells joined by &.
template <class cellOf>
void writeRow(std::ostream& out, std::size_t width, cellOf cell) {
  for (std::size_t j = 0; j < width; ++j) out << (j == 0 ? "" : " & ") << latexText(cell(j));
  out << R"( \\)" << '\n';
}

void writeLatexStep(std::ostream& out, const relalg::plan& p, std::size_t at, const step& done,
                    const heading& h, std::size_t rows) {
  out << R"(\par\noindent$)" << notationOf(p, at, notationStyle::latex)
      << "$: " << counted(done.rows, "row") << R"(\par\nopagebreak\noindent)" << '\n';
  // A table without columns still gets one column, to hold its empty rows.
  const std::size_t width = h.columns.size();
  out << R"(\begin{tabular}{)" << std::string(std::max<std::size_t>(width, 1), 'l') << "}\n"
      << R"(\hline)" << '\n';
  writeRow(out, width, [&](std::size_t j) { return h.columns[j].name; });
  out << R"(\hline)" << '\n';
  const std::size_t shown = shownOf(rows, done.sample.size(), done.rows);
  for (std::size_t i = 0; i < shown; ++i)
    writeRow(out, width, [&](std::size_t j) { return done.sample.value(i, j); });
  if (shown < done.rows)
    out << R"(\multicolumn{)" << std::max<std::size_t>(width, 1) << R"(}{l}{\dots{} and )"
        << counted(done.rows - shown, "more row") << R"(} \\)" << '\n';
  out << R"(\hline)" << '\n' << R"(\end{tabular}\par\medskip)" << '\n';
}

void writeUnicodeStep(std::ostream& out, const relalg::plan& p, std::size_t at, const step& done,
                      const heading& h, std::size_t rows) {
  out << notationOf(p, at, notationStyle::unicode) << ": " << counted(done.rows, "row") << '\n'
      << h.line << '\n';
  const std::size_t shown = shownOf(rows, done.sample.size(), done.rows);
  for (std::size_t i = 0; i < shown; ++i) out << done.sample.line(i) << '\n';
  if (shown < done.rows) out << "... and " << counted(done.rows - shown, "more row") << '\n';
}

}  // namespace

void writeSteps(std::ostream& out, const relalg::plan& p, const recorder& record, std::size_t rows,
                notationStyle style) {
  bool first = true;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const step* done = record.find(*p[i].at);
    if (done == nullptr || !done->ended) continue;
    if (!first) out << '\n';
    first = false;
    const heading& h = record.headings()[done->heading];
    if (style == notationStyle::latex)
      writeLatexStep(out, p, i, *done, h, rows);
    else
      writeUnicodeStep(out, p, i, *done, h, rows);
  }
}
