// Shows tables of the page's data as HTML tables: a table's data has its
// heading (the header line), its columns, its number of rows, the first
// rows (sample) and how many more there are. Every text goes in as text.

function plural(n, word) {
  return `${n.toLocaleString("en")} ${word}${n === 1 ? "" : "s"}`;
}

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

// A table element with a header cell per column and a row per sample row.
export function tableElement(item) {
  const table = element("table", "rows");
  const head = table.createTHead().insertRow();
  for (const name of item.columns) head.appendChild(element("th", "", name));
  const body = table.createTBody();
  for (const values of item.sample) {
    const row = body.insertRow();
    for (const value of values) row.insertCell().textContent = value;
  }
  return table;
}

// A section for one table: its header line and count, the table, and a
// line for the rows not shown.
export function listing(item, title) {
  const section = element("section", "listing");
  section.dataset.table = item.name ?? "";
  const h3 = element("h3");
  h3.appendChild(element("code", "heading", title ?? item.heading));
  h3.appendChild(element("span", "count", ` ${plural(item.rows, "row")}`));
  section.appendChild(h3);
  section.appendChild(tableElement(item));
  if (item.more > 0) {
    section.appendChild(
      element("p", "more", `… and ${plural(item.more, "more row")}: the raw output has them all`),
    );
  }
  return section;
}

export { plural, element };
