// Driving the exercise view as a student would, for the browser tests:
// opening it, choosing a task, typing an answer into its editor and
// checking it.

// Opens the exercise view, which loads the first built-in set.
export async function openExercises(page) {
  await page.click("#exercises-open");
  await page.waitForSelector("#exercise-tasks button");
}

// The answer editor's text, as its lines show it (without the
// placeholder an empty editor shows).
export function answerText(page) {
  return page.$$eval("#exercise-answer .cm-line", (lines) =>
    lines
      .map((l) => {
        const copy = l.cloneNode(true);
        for (const p of copy.querySelectorAll(".cm-placeholder")) p.remove();
        return copy.textContent;
      })
      .join("\n"),
  );
}

// Chooses the task numbered `task` (from 0) and types `query` as its
// answer, key by key, over what was there: the editor closes brackets
// and quotes as they are typed, and steps over them as they are typed
// again, so a whole query ends as typed, and a part of one as `shows`,
// with the brackets still open closed.
export async function writeAnswer(page, task, query, shows = query) {
  await page.click(`#exercise-task-${task + 1}`);
  await page.click("#exercise-answer .cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  await page.keyboard.type(query);
  const written = await answerText(page);
  if (written !== shows) throw new Error(`the answer reads ${written}, not ${shows}`);
}

// Waits for the check in progress to end.
export function checkEnded(page) {
  return page.waitForFunction(
    () => !document.querySelector("#exercise-check").disabled && !/^(|Checking…)$/.test(document.querySelector("#exercise-status").textContent),
    { timeout: 60000 },
  );
}

// Writes the answer as writeAnswer does and clicks Check.
export async function startCheck(page, task, query) {
  await writeAnswer(page, task, query);
  await page.click("#exercise-check");
}

// Checks `query` as startCheck does and waits for the check to end.
export async function answer(page, task, query) {
  await startCheck(page, task, query);
  await checkEnded(page);
}
