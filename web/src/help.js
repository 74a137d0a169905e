// The page's help: the six operators and nine condition words with an
// example each, the input file's format, the recipes for the operators
// relalg does not have, the page's views and the keyboard shortcuts. Every example is a
// query over the university example's tables, so that "Try it" can put it
// in the editor above those tables and run it.

import { element } from "../../report/report.js";
import { conditionWords, operatorWords } from "./words.js";

// Each word's operands, what it gives and an example, in the order of the
// core's table of words, which names them.
const operatorUses = [
  ["(source,condition)", "the rows for which the condition holds", "select(student,EQ(year,2))"],
  ["(source,column,...)", "the named columns, in the order of the source's columns", "project(student,name,year)"],
  ["(left,right)", "every row of the left combined with every row of the right", "product(student,course)"],
  ["(left,right)", "the rows of both; the column types must agree", "union(select(student,EQ(year,1)),select(student,EQ(year,3)))"],
  ["(left,right)", "the rows of the left that are not in the right", "minus(project(student,id),project(enrolled,sid))"],
  ["(source,newname(column,...))", "a new name for the table and, in order, for its columns", "rename(course,c(code2,title2))"],
];

const conditionUses = [
  ["both hold", "select(student,AND(GT(year,1),LT(id,104)))"],
  ["at least one holds", "select(student,OR(EQ(year,1),EQ(year,3)))"],
  ["does not hold", "select(student,NOT(EQ(year,2)))"],
  ["equal", "select(enrolled,EQ(course,'DB101'))"],
  ["not equal", "select(student,NEQ(year,2))"],
  ["less than", "select(student,LT(id,103))"],
  ["less than or equal", "select(student,LTE(year,2))"],
  ["greater than", "select(student,GT(year,1))"],
  ["greater than or equal", "select(student,GTE(id,104))"],
];

export const operatorHelp = operatorWords.map((w, i) => [w + operatorUses[i][0], operatorUses[i][1], operatorUses[i][2]]);
export const conditionHelp = conditionWords.map((w, i) => [w, ...conditionUses[i]]);

export const recipeHelp = [
  [
    "Join",
    "a select over a product: each enrolment with the course's title",
    "project(select(product(enrolled,course),EQ(course,code)),sid,title)",
  ],
  [
    "Intersection",
    "the rows in both a and b are minus(a,minus(a,b)): the students in DB101 and in AI201",
    "minus(project(select(enrolled,EQ(course,'DB101')),sid),minus(project(select(enrolled,EQ(course,'DB101')),sid),project(select(enrolled,EQ(course,'AI201')),sid)))",
  ],
  [
    "Division",
    "all students minus those for whom some course is missing: the students in every course",
    "minus(project(enrolled,sid),project(minus(product(project(enrolled,sid),project(course,code)),enrolled),sid))",
  ],
];

export const shortcutHelp = [
  ["Ctrl+Enter (⌘+Enter)", "run the input"],
  ["F1", "open this help; Escape closes it"],
  ["Ctrl+Space", "complete a word, a table's or a column's name"],
  ["Ctrl+Z, Ctrl+Shift+Z", "undo and redo, also after Try it or an opened example"],
  ["Tab, Shift+Tab", "move between the editor and the page's controls"],
];

// What each part of the page below the editor shows, by the heading or
// button it is found under.
export const viewHelp = [
  ["How the query was evaluated", "the query's tree: each step with its count of rows; a click on a box lists its rows"],
  [
    "Notation",
    "the last run's query in textbook notation (σ, π, ×, ∪, −, ρ), the same in Unicode and in LaTeX to copy, " +
      "and its tree as an SVG picture to download",
  ],
  ["Exercises", "tasks to answer with a query, each checked against the teacher's as relalg-check checks it"],
  [
    "Textbook notation in the editor",
    "is not run: the message says how relalg writes the same query, as select(student,EQ(year,2)) for σ year=2 (student)",
  ],
];

const inputFormat = [
  "The first line is the query, one bracket expression.",
  "Then come the tables, separated by empty lines. A table starts with its header, " +
    "such as emp(id int, name char(10)): the name, then each column's name and type, int or char.",
  "Each line after the header is a row: the values in column order, separated by commas. " +
    "A char value is kept exactly as written, quotes included: 'ann' and ann differ.",
  "A condition's operand is a text in single quotes, else a column of the table, else a number.",
  "The last line needs a line feed after it, or it is not read.",
];

function section(title, id) {
  const s = element("section");
  const h = element("h3", "", title);
  h.id = id;
  s.setAttribute("aria-labelledby", id);
  s.appendChild(h);
  return s;
}

// A list of entries, each its term, what it means, and a query to try.
function entries(rows, tryIt) {
  const list = element("dl", "help-entries");
  for (const [term, meaning, query] of rows) {
    list.appendChild(element("dt")).appendChild(element("code", "", term));
    const dd = list.appendChild(element("dd"));
    dd.appendChild(element("span", "", `${meaning}: `));
    dd.appendChild(element("code", "help-query", query));
    const button = dd.appendChild(element("button", "try", "Try it"));
    button.type = "button";
    button.setAttribute("aria-label", `Try it: ${query}`);
    button.addEventListener("click", () => tryIt(query));
  }
  return list;
}

// Fills the dialog `dialog` with the help; `tryIt(query)` puts a query in
// the editor above the university tables and runs it.
export function fillHelp(dialog, tryIt) {
  const body = dialog.querySelector(".help-body");
  const format = section("The input file", "help-format");
  const points = format.appendChild(element("ul"));
  for (const text of inputFormat) points.appendChild(element("li", "", text));
  const operators = section("The six operators", "help-operators");
  operators.appendChild(entries(operatorHelp, tryIt));
  const words = section("The nine condition words", "help-conditions");
  words.appendChild(entries(conditionHelp, tryIt));
  const recipes = section("Recipes", "help-recipes");
  recipes.appendChild(entries(recipeHelp, tryIt));
  const views = section("The page's views", "help-views");
  const viewList = views.appendChild(element("dl", "help-entries"));
  for (const [name, what] of viewHelp) {
    viewList.appendChild(element("dt", "", name));
    viewList.appendChild(element("dd", "", what));
  }
  const keys = section("Keyboard", "help-keys");
  const table = keys.appendChild(element("table"));
  for (const [key, what] of shortcutHelp) {
    const row = table.insertRow();
    row.appendChild(element("th", "", key)).scope = "row";
    row.insertCell().textContent = what;
  }
  body.append(format, operators, words, recipes, views, keys);
}
