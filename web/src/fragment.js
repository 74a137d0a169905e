// The encoding of what a link's fragment carries (`#input=...`,
// `#exercises=...`): the bytes compressed with raw deflate and written in
// base64url without padding. The fragment never reaches a server, so a link
// sends nothing anywhere; a script can make the same links with any zlib
// (raw deflate, window bits -15) and base64url.

// The longest link text the page offers: longer links break in mail and
// chat programs, and such an input is better sent as a file.
export const longestLink = 32 * 1024;

async function through(bytes, stream) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

function base64url(bytes) {
  let binary = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error("the link holds characters that base64url does not use");
  const padded = text.replace(/-/g, "+").replace(/_/g, "/") + "=".repeat((4 - (text.length % 4)) % 4);
  const binary = atob(padded);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The fragment's value for `bytes` (a Uint8Array).
export async function encodeFragment(bytes) {
  return base64url(await through(bytes, new CompressionStream("deflate-raw")));
}

// The bytes a fragment's value carries; throws an Error with a message fit
// for the page when the value is not one that encodeFragment made.
export async function decodeFragment(text) {
  const packed = fromBase64url(text);
  try {
    return await through(packed, new DecompressionStream("deflate-raw"));
  } catch {
    throw new Error("the link's data is not raw deflate: the link may have been cut short");
  }
}

// The named value of a fragment such as "#input=..." (null when absent).
export function fragmentValue(hash, name) {
  const prefix = `${name}=`;
  for (const part of hash.replace(/^#/, "").split("&")) {
    if (part.startsWith(prefix)) return part.slice(prefix.length);
  }
  return null;
}
