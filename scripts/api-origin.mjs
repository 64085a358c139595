#!/usr/bin/env node
// The one rule for KESTRIX_API_ORIGIN, the returns service's origin. The interface build
// (ui/vite.config.ts), the browser tests' builds (e2e/lib/dist.mjs) and the host build (CMake)
// all take the origin from here, so the page's requests and the host's connect-src can never
// name two different places.
//
//   node scripts/api-origin.mjs [ORIGIN]   prints the normalised origin (ORIGIN defaults to
//                                          $KESTRIX_API_ORIGIN), or one line saying what is
//                                          wrong and exits 1.

import path from "node:path";
import { pathToFileURL } from "node:url";

export const DEFAULT_API_ORIGIN = "https://localhost:8443";

const DEFAULT_PORTS = { https: "443", http: "80" };

/** Plain http is allowed only where it never leaves the machine. */
function isLoopback(host) {
  return host === "localhost" || host === "[::1]" || /^127(\.\d{1,3}){3}$/.test(host);
}

const HOST_NAME = /^(?=.{1,253}$)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)(\.[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)*$/;
const IPV4 = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/;

/** The host in its one written form, or { problem } saying what is wrong with it. */
function canonicalHost(host) {
  if (host === "") return { problem: "has no host" };
  if (host.startsWith("[")) {
    const unusable = { problem: `has an unusable IPv6 address "${host}"` };
    if (!/^\[[0-9a-f:.]+\]$/.test(host)) return unusable;
    try {
      return { host: new URL(`https://${host}/`).hostname }; // "[::0001]" is written "[::1]"
    } catch {
      return unusable;
    }
  }
  const v4 = IPV4.exec(host);
  if (v4) {
    // A leading zero makes a part octal to a browser ("010" is 8) and decimal to a person.
    const usable = v4.slice(1).every((n) => /^(0|[1-9]\d{0,2})$/.test(n) && Number(n) <= 255);
    return usable ? { host } : { problem: `has an unusable IPv4 address "${host}"` };
  }
  return HOST_NAME.test(host) ? { host } : { problem: `has an unusable host name "${host}"` };
}

/**
 * Checks `text` against the origin rule: https://HOST[:PORT] (http only for loopback hosts),
 * no user part, path, query or fragment. Scheme and host are lower-cased, a default port and
 * one trailing slash are dropped.
 * @param {string} text
 * @returns {{ ok: true, origin: string } | { ok: false, message: string }}
 */
export function normaliseApiOrigin(text) {
  const refuse = (why) => ({ ok: false, message: `KESTRIX_API_ORIGIN "${text}" ${why}` });
  const scheme = /^([A-Za-z][A-Za-z0-9+.-]*):\/\/(.*)$/s.exec(text);
  if (!scheme) return refuse("is not an origin like https://host:port");
  const protocol = scheme[1].toLowerCase();
  let rest = scheme[2];
  if (protocol !== "https" && protocol !== "http") return refuse(`has the scheme "${protocol}"; use https`);
  if (rest.endsWith("/")) rest = rest.slice(0, -1);
  if (/[\s\\]/.test(rest)) return refuse("contains a space or a backslash");
  if (rest.includes("#")) return refuse("has a fragment");
  if (rest.includes("?")) return refuse("has a query");
  if (rest.includes("/")) return refuse("has a path");
  if (rest.includes("@")) return refuse("has a user part");

  // The port's colon is the first one after an IPv6 address's closing bracket.
  const bracketEnd = rest.startsWith("[") ? rest.indexOf("]") + 1 || rest.length : 0;
  const colon = rest.indexOf(":", bracketEnd);
  const checked = canonicalHost((colon < 0 ? rest : rest.slice(0, colon)).toLowerCase());
  if (checked.problem) return refuse(checked.problem);
  const { host } = checked;
  let port = colon < 0 ? null : rest.slice(colon + 1);
  if (port !== null) {
    if (!/^\d{1,5}$/.test(port) || Number(port) < 1 || Number(port) > 65535)
      return refuse(`has the port "${port}"; a port is a number from 1 to 65535`);
    port = String(Number(port));
    if (port === DEFAULT_PORTS[protocol]) port = null;
  }
  if (protocol === "http" && !isLoopback(host))
    return refuse("uses http for a host other than this machine; use https");
  return { ok: true, origin: `${protocol}://${host}${port === null ? "" : `:${port}`}` };
}

/** The normalised origin of `text`; throws an Error whose message is the rule's one line. */
export function apiOrigin(text = process.env.KESTRIX_API_ORIGIN ?? DEFAULT_API_ORIGIN) {
  const result = normaliseApiOrigin(text);
  if (!result.ok) throw new Error(result.message);
  return result.origin;
}

// The name of the file a build of the interface leaves in its output directory, holding the
// origin it was built for: the host build refuses to embed an output made for another origin.
export const ORIGIN_STAMP = ".kestrix-api-origin";

const invokedDirectly = process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href;
if (invokedDirectly) {
  const result = normaliseApiOrigin(process.argv[2] ?? process.env.KESTRIX_API_ORIGIN ?? DEFAULT_API_ORIGIN);
  if (result.ok) process.stdout.write(`${result.origin}\n`);
  else {
    process.stderr.write(`${result.message}\n`);
    process.exit(1);
  }
}
