// Links that carry an input: `#input=` and the input's bytes in the
// fragment encoding. The fragment stays in the browser, so sharing a link
// sends the input nowhere but to whoever opens it.
import { decodeFragment, encodeFragment, fragmentValue, longestLink } from "./fragment.js";

// The page's address without its fragment, the base of every link.
function pageAddress(location) {
  return location.href.replace(/#.*$/, "");
}

// The link to the whole page, not embedded, holding `bytes`; null when it
// would be longer than a link may be.
export async function fullPageLink(bytes, location) {
  const page = new URL(location.href);
  page.searchParams.delete("embed");
  page.hash = "";
  const link = `${page.href.replace(/#$/, "")}#input=${await encodeFragment(bytes)}`;
  return link.length > longestLink ? null : link;
}

// Shares `bytes` from the page at `location`: puts the link that holds
// them on the clipboard and resolves to { link, note }, the note saying
// what became of it; an input whose link would be longer than a link may
// be gets no link (null), and a note that says to send the file instead.
export async function share(bytes, location) {
  const link = `${pageAddress(location)}#input=${await encodeFragment(bytes)}`;
  if (link.length > longestLink) {
    const note =
      `The link to this input would be ${link.length.toLocaleString("en")} characters long, ` +
      `more than the ${longestLink.toLocaleString("en")} a link may hold: ` +
      "download input.txt and send the file instead.";
    return { link: null, note };
  }
  const note = (await copyText(link))
    ? "The link is on the clipboard. It holds the whole input, and the input goes nowhere else."
    : "Copy the link above: the browser did not let the page put it on the clipboard.";
  return { link, note };
}

// The input that the fragment `hash` carries: null when it carries none,
// else { bytes } or { error } with a message for the page.
export async function inputOfFragment(hash) {
  const value = fragmentValue(hash, "input");
  if (value === null) return null;
  try {
    return { bytes: await decodeFragment(value) };
  } catch (error) {
    return { error: `This link's input cannot be read: ${error.message}.` };
  }
}

// Puts `text` on the clipboard; resolves to whether the browser let it.
export async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
