// Deeply nested queries, one kind per way a query can nest, for the tests
// of the module's nesting limit. `levels` counts operators and condition
// words along the deepest path, as relalg's limit does.
export const table = "\n\nt(a int)\n1\n";

export const kinds = {
  select: (levels) => "select(".repeat(levels - 1) + "t" + ",EQ(a,1))".repeat(levels - 1),
  project: (levels) => "project(".repeat(levels) + "t" + ",a)".repeat(levels),
  rename: (levels) => "rename(".repeat(levels) + "t" + ",r(a))".repeat(levels),
  union: (levels) => "union(".repeat(levels) + "t" + ",t)".repeat(levels),
  minus: (levels) => "minus(".repeat(levels) + "t" + ",t)".repeat(levels),
  product: (levels) => "product(t,".repeat(levels) + "t" + ")".repeat(levels),
  NOT: (levels) => "select(t," + "NOT(".repeat(levels - 2) + "EQ(a,1)" + ")".repeat(levels - 1),
  AND: (levels) =>
    "select(t," + "AND(".repeat(levels - 2) + "EQ(a,1)" + ",EQ(a,1))".repeat(levels - 2) + ")",
};

const counted = /^(select|project|product|union|minus|rename|EQ|NEQ|LT|LTE|GT|GTE|AND|OR|NOT)\($/;

// The 1-based column of the first operator or condition word at level
// `level` of `query`, the levels of the words around it plus one; the new
// name of rename, like every leaf, does not count.
export function columnOfLevel(query, level) {
  const around = [];
  for (const m of query.matchAll(/\w*\(|\)/g)) {
    if (m[0] === ")") {
      around.pop();
      continue;
    }
    const depth = (around.at(-1) ?? 0) + (counted.test(m[0]) ? 1 : 0);
    if (depth === level && counted.test(m[0])) return m.index + 1;
    around.push(depth);
  }
  return 0;
}

export function tooDeep(query, limit) {
  return `relalg: input.txt:1:${columnOfLevel(query, limit + 1)}: the query is nested too deeply\n`;
}
