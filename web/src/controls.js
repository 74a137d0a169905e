// The buttons of the playground's own views (the exercises, the tree's
// tools, the presentation).
import { element } from "../../report/report.js";

// A button showing `text` that calls `act` when clicked, with the id `id`
// and, for a button whose text is a sign or says less than it does, the
// accessible name and tooltip `label`.
export function button(text, act, { id, label } = {}) {
  const b = element("button", "", text);
  b.type = "button";
  if (id) b.id = id;
  if (label) {
    b.setAttribute("aria-label", label);
    b.title = label;
  }
  b.addEventListener("click", act);
  return b;
}
