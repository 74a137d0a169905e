// A student's progress in an exercise set, kept in the browser's
// localStorage so that a reload keeps it: per task, the answer last
// written and the verdict of its last check. A set is known by its title,
// a task by its title (and its place among tasks of the same title); a
// verdict holds only for the reference and tables it was checked against,
// so a teacher's change of either drops the solved mark but keeps the
// answer. A browser may refuse storage (a private window, a full quota):
// the page then keeps the progress only while it is open.
const prefix = "relalg-exercises:";

// A short digest of `text`, FNV-1a, to tell whether a reference changed.
function digest(text) {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
  return (h >>> 0).toString(16);
}

export class progress {
  // The progress in `set`, whose checks run on the table blocks
  // `tablesTexts` (a list of texts).
  constructor(set, tablesTexts) {
    this.key = prefix + set.title;
    const seen = new Map();
    this.tasks = set.tasks.map((t) => {
      const n = (seen.get(t.title) ?? 0) + 1;
      seen.set(t.title, n);
      return { name: n === 1 ? t.title : `${t.title} #${n}`, against: digest([t.reference, ...tablesTexts].join("\n")) };
    });
    this.kept = { tasks: {} };
    try {
      const stored = JSON.parse(localStorage.getItem(this.key) ?? "null");
      if (stored?.tasks && typeof stored.tasks === "object") this.kept = stored;
    } catch {
      // Unreadable or refused: start afresh.
    }
  }

  entry(i) {
    return this.kept.tasks[this.tasks[i].name] ?? {};
  }

  answer(i) {
    return this.entry(i).answer ?? "";
  }

  // The last check of task `i`, while the answer, the reference and the
  // tables stay as they were checked: { verdict, words }, the verdict
  // "equivalent", "no difference found", "different" or "error" and the
  // line that told it; null otherwise.
  lastCheck(i) {
    const e = this.entry(i);
    const holds = e.verdict && e.against === this.tasks[i].against && e.checked === e.answer;
    return holds ? { verdict: e.verdict, words: e.words } : null;
  }

  // Whether some check of an answer to task `i` found no difference from
  // its reference as it is now: the mark stays while the answer is edited.
  solved(i) {
    return this.entry(i).solved === this.tasks[i].against;
  }

  get solvedCount() {
    return this.tasks.filter((_, i) => this.solved(i)).length;
  }

  setAnswer(i, answer) {
    this.kept.tasks[this.tasks[i].name] = { ...this.entry(i), answer };
    this.save();
  }

  // Keeps the check of `answer`: its verdict and the line that told it.
  setCheck(i, answer, verdict, words) {
    const against = this.tasks[i].against;
    const right = ["equivalent", "no difference found"].includes(verdict);
    const solved = right ? against : this.entry(i).solved;
    this.kept.tasks[this.tasks[i].name] = { answer, checked: answer, verdict, words, against, solved };
    this.save();
  }

  clear() {
    this.kept = { tasks: {} };
    try {
      localStorage.removeItem(this.key);
    } catch {
      // Nothing kept to remove.
    }
  }

  save() {
    try {
      localStorage.setItem(this.key, JSON.stringify(this.kept));
    } catch {
      // Kept in memory only.
    }
  }
}
