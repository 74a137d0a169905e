"""The bench workloads: seeded data, the relalg query, and the same job for sqlite3.

Each workload is a list of tables, a relalg query and the SQL that computes
the query's result. From that, write() makes both inputs in one directory:
input.txt for relalg, and job.sql plus one CSV file per table for the sqlite3
shell. Both programs must then write the very same output file.
"""

import hashlib
import json
import random
import string
from dataclasses import dataclass, field
from pathlib import Path

ALNUM = string.ascii_letters + string.digits
# The handful of distinct values that W4 projects onto.
COLOURS = ["amber", "blue", "cyan", "green", "red", "violet"]


@dataclass
class Table:
    name: str
    columns: list  # (name, "int" or "char")
    rows: list  # tuples of int and str

    def header(self):
        return f"{self.name}({', '.join(f'{c} {t}' for c, t in self.columns)})"

    def names(self):
        return ", ".join(c for c, _ in self.columns)


@dataclass
class Workload:
    name: str
    about: str
    tables: list
    query: str  # relalg's query line
    result_header: str  # the header line relalg writes for the result
    result_sql: str  # one SELECT giving the result's rows, sorted and distinct
    # An index over all columns lets sqlite3 write a big table in order
    # without sorting it twice; for tiny tables it is pure cost.
    index: bool = True
    # sqlite3 sorts in bounded memory and spills the rest to temporary files;
    # only W3's big sort of pairs runs faster when let to stay in memory.
    pragmas: list = field(default_factory=list)
    rows_in: int = 0  # rows in the input, for time per row
    rows_out: int = 0  # rows in the result, for bytes per result row


def text(rng, shortest=4, longest=12):
    return "".join(rng.choices(ALNUM, k=rng.randint(shortest, longest)))


def people(rng, name, n, duplicates=0.01):
    """n rows of (int, char, char); about 1 % repeat an earlier row."""
    rows = []
    for _ in range(n):
        if rows and rng.random() < duplicates:
            rows.append(rows[rng.randrange(len(rows))])
        else:
            rows.append((rng.randint(-10**9, 10**9), text(rng), rng.choice(COLOURS)))
    return Table(name, [("a", "int"), ("b", "char"), ("c", "char")], rows)


def pairs(rng, name, n, columns, top=10**6):
    rows = [(rng.randrange(top), text(rng)) for _ in range(n)]
    return Table(name, columns, rows)


def distinct_rows(rows):
    return len(set(rows))


def w1(n):
    rng = random.Random(n)
    big = people(rng, "big", n)
    return Workload(f"W1-{n}" if n != 10**6 else "W1", f"load and write {n:,} rows",
                    [big], "big", big.header(),
                    "SELECT DISTINCT a, b, c FROM big ORDER BY a, b, c",
                    rows_in=n, rows_out=distinct_rows(big.rows))


def w2():
    rng = random.Random(2)
    big = people(rng, "big", 10**6)
    # a is uniform over [-10^9, 10^9], so a > 8 * 10^8 keeps about 10 %.
    limit = 8 * 10**8
    return Workload("W2", "select keeping ~10 % of 1,000,000 rows", [big],
                    f"select(big,GT(a,{limit}))", big.header(),
                    f"SELECT DISTINCT a, b, c FROM big WHERE a > {limit} ORDER BY a, b, c",
                    rows_in=10**6,
                    rows_out=distinct_rows([r for r in big.rows if r[0] > limit]))


def w3(query="product(l,r)"):
    rng = random.Random(3)
    left = pairs(rng, "l", 1000, [("a", "int"), ("b", "char")])
    right = pairs(rng, "r", 1000, [("c", "int"), ("d", "char")])
    product = distinct_rows(left.rows) * distinct_rows(right.rows)
    if query == "l":
        return Workload("W3-base", "W3's input, the query naming l", [left, right], "l",
                        left.header(), "SELECT DISTINCT a, b FROM l ORDER BY a, b",
                        rows_in=2000, rows_out=distinct_rows(left.rows))
    # The product of two duplicate-free tables is duplicate-free, so each
    # side is made distinct and the pairs need no DISTINCT of their own.
    return Workload("W3", "product of two 1,000-row tables", [left, right], query,
                    "l*r(a int, b char, c int, d char)",
                    "SELECT * FROM (SELECT DISTINCT a, b FROM l), (SELECT DISTINCT c, d FROM r)"
                    " ORDER BY a, b, c, d",
                    pragmas=["temp_store=MEMORY", "cache_size=-1000000"],
                    rows_in=2000, rows_out=product)


def w4():
    rng = random.Random(4)
    big = people(rng, "big", 10**6)
    return Workload("W4", "project 1,000,000 rows onto a column of 6 values", [big],
                    "project(big,c)", "big(c char)",
                    "SELECT DISTINCT c FROM big ORDER BY c",
                    rows_in=10**6, rows_out=len(COLOURS))


def halves(seed):
    """Two 500,000-row tables that share half their rows."""
    rng = random.Random(seed)
    pool = {}
    while len(pool) < 750_000:
        pool[(rng.randint(-10**9, 10**9), text(rng), rng.choice(COLOURS))] = None
    pool = list(pool)
    p = pool[:500_000]
    q = pool[250_000:]
    rng.shuffle(p)
    rng.shuffle(q)
    columns = [("a", "int"), ("b", "char"), ("c", "char")]
    return Table("p", columns, p), Table("q", columns, q)


def w5(word):
    p, q = halves(5)
    sql_word = {"union": "UNION", "minus": "EXCEPT"}[word]
    # Both tables are free of duplicates, and share exactly 250,000 rows.
    rows = 750_000 if word == "union" else 250_000
    return Workload("W5u" if word == "union" else "W5m", f"{word} of two 500,000-row tables",
                    [p, q], f"{word}(p,q)", p.header(),
                    f"SELECT a, b, c FROM p {sql_word} SELECT a, b, c FROM q ORDER BY a, b, c",
                    rows_in=10**6, rows_out=rows)


def balanced_and(terms):
    # sqlite refuses expressions nested more than 1000 deep, and a plain
    # chain of ANDs nests one level per term; a balanced tree stays shallow.
    if len(terms) == 1:
        return terms[0]
    middle = len(terms) // 2
    return f"({balanced_and(terms[:middle])} AND {balanced_and(terms[middle:])})"


def w6(depth=5000):
    rng = random.Random(6)
    s = pairs(rng, "s", 1000, [("a", "int"), ("b", "char")])
    # The innermost select has the smallest bound, so every level drops a
    # few rows and about half of them reach the top.
    bounds = [100 * i for i in range(depth)]
    query = "s"
    for k in bounds:
        query = f"select({query},GT(a,{k}))"
    where = balanced_and([f"a > {k}" for k in bounds])
    return Workload("W6", f"select nested {depth:,} deep over 1,000 rows", [s], query,
                    s.header(), f"SELECT DISTINCT a, b FROM s WHERE {where} ORDER BY a, b",
                    rows_in=1000, rows_out=distinct_rows([r for r in s.rows if r[0] > bounds[-1]]))


def w7(count=10_000, size=10):
    rng = random.Random(7)
    tables = [pairs(rng, f"t{i:05d}", size, [("id", "int"), ("name", "char")], top=100)
              for i in range(count)]
    rng.shuffle(tables)  # relalg must order the tables by name itself
    chosen = next(t for t in tables if t.name == f"t{count // 2 + 1:05d}")
    return Workload("W7", f"{count:,} tables of {size} rows", tables, chosen.name,
                    chosen.header(),
                    f"SELECT DISTINCT id, name FROM {chosen.name} ORDER BY id, name",
                    index=False, rows_in=count * size, rows_out=distinct_rows(chosen.rows))


def shaped(name, about, columns, rows, query=None, header=None, sql=None):
    """A one-table workload over `rows` whose query names the table, unless given."""
    t = Table("t", columns, rows)
    return Workload(name, about, [t], query or "t", header or t.header(),
                    sql or f"SELECT DISTINCT {t.names()} FROM t ORDER BY {t.names()}",
                    rows_in=len(rows), rows_out=distinct_rows(rows))


PEOPLE = [("a", "int"), ("b", "char"), ("c", "char")]


def w8(shape, n=10**6):
    """Loading shapes that W1's random integers first never show."""
    rng = random.Random(80 + list(SHAPES).index(shape))
    about = SHAPES[shape].replace("1,000,000", f"{n:,}")
    if shape == "W8p":
        # A text first, every one with the same 9 bytes in front.
        numbers = rng.sample(range(10**7), n)
        rows = [(f"customer-{k:07d}", rng.randint(-10**9, 10**9), rng.choice(COLOURS))
                for k in numbers]
        return shaped(shape, about, [("a", "char"), ("b", "int"), ("c", "char")], rows)
    if shape == "W8k":
        rows = [(rng.randrange(10), text(rng), rng.choice(COLOURS)) for _ in range(n)]
        return shaped(shape, about, PEOPLE, rows)
    if shape == "W8i":
        # Every row the same but its last value.
        rows = [(42, "identical", k) for k in rng.sample(range(-10**9, 10**9), n)]
        return shaped(shape, about, [("a", "int"), ("b", "char"), ("c", "int")], rows)
    if shape in ("W8a", "W8d"):
        rows = sorted(people(rng, "t", n).rows, reverse=shape == "W8d")
        return shaped(shape, about, PEOPLE, rows)
    assert shape == "W8w"
    # Twenty columns: a unique number, then small numbers and few words,
    # as a wide table of codes and categories has.
    columns = [("a", "int")] + [(f"c{i:02d}", "int" if i % 2 else "char") for i in range(1, 20)]
    rows = [(rng.randint(-10**9, 10**9),) +
            tuple(rng.randrange(100) if i % 2 else rng.choice(COLOURS) for i in range(1, 20))
            for _ in range(n)]
    return shaped(shape, about, columns, rows)


SHAPES = {
    "W8p": "1,000,000 rows, a text with a 9-byte common prefix first",
    "W8k": "1,000,000 rows, 10 distinct integers first",
    "W8i": "1,000,000 rows, identical but the last column",
    "W8a": "1,000,000 rows, input already sorted",
    "W8d": "1,000,000 rows, input sorted descending",
    "W8w": "1,000,000 rows of 20 columns",
}


def keeping(name, base=False, n=10**6):
    """Operators that keep (nearly) every row, against loading the same rows."""
    rng = random.Random(90)
    if name.startswith("W9p"):
        # Two int columns, b distinct: project keeps every row.
        rows = list(zip((rng.randrange(1000) for _ in range(n)), rng.sample(range(10**9), n)))
        t = Table("t", [("a", "int"), ("b", "int")], rows)
        if base:
            return shaped(name, "W9p's input, the query naming t", t.columns, rows)
        return shaped(name, "project 1,000,000 rows keeping every one", t.columns, rows,
                      "project(t,b)", "t(b int)", "SELECT DISTINCT b FROM t ORDER BY b")
    if name.startswith("W9s"):
        big = people(rng, "t", n)
        if base:
            return shaped(name, "W9s's input, the query naming t", PEOPLE, big.rows)
        return shaped(name, "select keeping every one of 1,000,000 rows", PEOPLE, big.rows,
                      "select(t,GTE(a,-1000000000))", None,
                      "SELECT DISTINCT a, b, c FROM t WHERE a >= -1000000000 ORDER BY a, b, c")
    assert name.startswith("W9u")
    # Two tables of a million rows each, no row in both.
    numbers = rng.sample(range(-10**9, 10**9), 2 * n)
    rows = [(k, text(rng), rng.choice(COLOURS)) for k in numbers]
    p, q = Table("p", PEOPLE, rows[:n]), Table("q", PEOPLE, rows[n:])
    if base:
        return Workload(name, "W9u's input, the query naming p", [p, q], "p", p.header(),
                        "SELECT DISTINCT a, b, c FROM p ORDER BY a, b, c",
                        rows_in=2 * n, rows_out=n)
    return Workload(name, "union of two disjoint 1,000,000-row tables", [p, q], "union(p,q)",
                    p.header(), "SELECT a, b, c FROM p UNION SELECT a, b, c FROM q ORDER BY a, b, c",
                    rows_in=2 * n, rows_out=2 * n)


def joins(name, base=False):
    """Equi-joins, against loading and writing the same tables."""
    rng = random.Random(10)
    if name.startswith("W11"):
        n = 3 * 10**4
        student = Table("student", [("id", "int"), ("name", "char")],
                        [(i, text(rng)) for i in range(n)])
        enrolled = Table("enrolled", [("sid", "int"), ("cid", "int")],
                         distinct_pairs(rng, n, n))
        course = Table("course", [("code", "int"), ("title", "char")],
                       [(i, text(rng)) for i in range(n)])
        tables = [student, enrolled, course]
        if base:
            return Workload(name, "W11's input, the query naming course", tables, "course",
                            course.header(), "SELECT DISTINCT code, title FROM course ORDER BY "
                            "code, title", rows_in=3 * n, rows_out=n)
        return Workload(name, "a chain of three 30,000-row tables joined two by two", tables,
                        "project(select(product(product(student,enrolled),course),"
                        "AND(EQ(id,sid),EQ(cid,code))),name,title)",
                        "student*enrolled*course(name char, title char)",
                        "SELECT DISTINCT name, title FROM student, enrolled, course "
                        "WHERE id = sid AND cid = code ORDER BY name, title",
                        rows_in=3 * n, rows_out=n)
    n = 10**5
    emp = Table("emp", [("id", "int"), ("name", "char"), ("dept", "int")],
                [(i, text(rng), rng.randrange(n)) for i in range(n)])
    dept = Table("dept", [("no", "int"), ("title", "char")], [(i, text(rng)) for i in range(n)])
    if base:
        return Workload(name, "W10's input, the query naming emp", [emp, dept], "emp",
                        emp.header(), "SELECT DISTINCT id, name, dept FROM emp ORDER BY id, name, "
                        "dept", rows_in=2 * n, rows_out=n)
    extra = name.startswith("W10x")
    condition = "AND(EQ(dept,no),GT(id,50000))" if extra else "EQ(dept,no)"
    where = "dept = no AND id > 50000" if extra else "dept = no"
    return Workload(name, "equi-join of two 100,000-row tables" + (", and another conjunct"
                                                                    if extra else ""),
                    [emp, dept], f"project(select(product(emp,dept),{condition}),name,title)",
                    "emp*dept(name char, title char)",
                    f"SELECT DISTINCT name, title FROM emp, dept WHERE {where} ORDER BY name, title",
                    rows_in=2 * n, rows_out=n // 2 if extra else n)


def distinct_pairs(rng, n, top):
    """n distinct (int, int) rows below top."""
    seen = set()
    while len(seen) < n:
        seen.add((rng.randrange(top), rng.randrange(top)))
    return sorted(seen)


WORKLOADS = {
    "W1": lambda: w1(10**6),
    "W2": w2,
    "W3": w3,
    "W4": w4,
    "W5u": lambda: w5("union"),
    "W5m": lambda: w5("minus"),
    "W6": w6,
    "W7": w7,
    # Scaling run of W1, and the baseline for W3's memory per result row.
    "W1-10000": lambda: w1(10**4),
    "W1-100000": lambda: w1(10**5),
    "W1-4000000": lambda: w1(4 * 10**6),
    "W3-base": lambda: w3("l"),
    **{shape: (lambda shape=shape: w8(shape)) for shape in SHAPES},
    # Scaling runs of the shapes.
    **{f"{shape}-{n}": (lambda shape=shape, n=n: w8(shape, n))
       for shape in SHAPES for n in (10**4, 10**5, 4 * 10**6)},
    "W9p": lambda: keeping("W9p"),
    "W9s": lambda: keeping("W9s"),
    "W9u": lambda: keeping("W9u"),
    "W9p-base": lambda: keeping("W9p-base", base=True),
    "W9s-base": lambda: keeping("W9s-base", base=True),
    "W9u-base": lambda: keeping("W9u-base", base=True),
    "W10": lambda: joins("W10"),
    "W10x": lambda: joins("W10x"),
    "W11": lambda: joins("W11"),
    "W10-base": lambda: joins("W10-base", base=True),
    "W11-base": lambda: joins("W11-base", base=True),
}


def relalg_input(w):
    lines = [w.query, ""]
    for t in w.tables:
        lines.append(t.header())
        lines.extend(",".join(map(str, r)) for r in t.rows)
        lines.append("")
    return "\n".join(lines) + "\n"


def sqlite_job(w, directory):
    """Writes the CSV files and returns the sqlite3 shell script."""
    sql_type = {"int": "INTEGER", "char": "TEXT"}
    job = [f"PRAGMA {p};" for p in ["journal_mode=OFF", "synchronous=OFF"] + w.pragmas]
    for t in w.tables:
        columns = ", ".join(f"{c} {sql_type[ty]}" for c, ty in t.columns)
        job.append(f"CREATE TABLE {t.name}({columns});")
        csv = f"{t.name}.csv"
        (directory / csv).write_text("".join(",".join(map(str, r)) + "\n" for r in t.rows))
        job.append(f".import --csv {csv} {t.name}")
        if w.index:
            job.append(f"CREATE INDEX {t.name}_all ON {t.name}({t.names()});")
    job += [".mode list", ".separator ,", ".headers off", ".output sqlite-output.txt",
            f'.print "{w.query}"', ".print"]
    for t in sorted(w.tables, key=lambda t: t.name.encode()):
        job += [f'.print "{t.header()}"',
                f"SELECT DISTINCT {t.names()} FROM {t.name} ORDER BY {t.names()};", ".print"]
    job += [f'.print "{w.result_header}"', w.result_sql + ";", ".print", ".output stdout"]
    return "\n".join(job) + "\n"


def duckdb_job(w):
    """The job for bench/duckdb.mjs, which reads the CSV files sqlite_job() wrote."""
    def described(t):
        return {"name": t.name, "header": t.header(), "columns": t.columns, "csv": f"{t.name}.csv"}
    return {"query": w.query, "tables": [described(t) for t in w.tables],
            "written": [described(t) for t in sorted(w.tables, key=lambda t: t.name.encode())],
            "resultHeader": w.result_header, "resultSql": w.result_sql}


def write(w, directory):
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    (directory / "input.txt").write_text(relalg_input(w))
    (directory / "job.sql").write_text(sqlite_job(w, directory))
    (directory / "duckdb.json").write_text(json.dumps(duckdb_job(w)))


def fingerprint():
    """Changes whenever this file does, so cached data is made anew."""
    return hashlib.sha256(Path(__file__).read_bytes()).hexdigest()[:16]
