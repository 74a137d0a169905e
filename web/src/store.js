// Keeps the editor's text across reloads in the browser's localStorage. A
// browser may refuse storage (a private window, a full quota); the page
// then simply forgets.
const key = "relalg-playground-input";

export function savedInput() {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function saveInput(text) {
  try {
    localStorage.setItem(key, text);
  } catch {
    // Nothing to do: the text stays in the editor.
  }
}
