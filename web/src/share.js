// Links that carry an input: `#input=` and the input's bytes in the
// fragment encoding. The fragment stays in the browser, so sharing a link
// sends the input nowhere but to whoever opens it.
import { decodeFragment, encodeFragment, fragmentValue, longestLink } from "./fragment.js";

// The page's address without its fragment, the base of every link.
function pageAddress(location) {
  return location.href.replace(/#.*$/, "");
}

// The link to the page holding `bytes`: { link } or, when it would be
// longer than a link may be, { tooLong: its length }.
export async function linkFor(bytes, location) {
  const link = `${pageAddress(location)}#input=${await encodeFragment(bytes)}`;
  return link.length > longestLink ? { tooLong: link.length } : { link };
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
