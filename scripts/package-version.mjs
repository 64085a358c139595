#!/usr/bin/env node
// The Debian version of a build: the project's version, plus the service's host when the desk
// is built for an origin other than the default, so that two sites' packages can never be
// taken for one another (kestrix 1.0.0+returns.example is the desk of returns.example).
//
//   node scripts/package-version.mjs VERSION [ORIGIN]   (ORIGIN defaults to $KESTRIX_API_ORIGIN)

import path from "node:path";
import { pathToFileURL } from "node:url";
import { apiOrigin, DEFAULT_API_ORIGIN } from "./api-origin.mjs";

// The service's own port: an origin on it needs no port in the version.
const SERVICE_PORT = "8443";

/**
 * @param {string} version the project's VERSION, e.g. "1.0.0"
 * @param {string} origin a service origin; checked and normalised by the origin rule
 * @returns {string}
 */
export function packageVersion(version, origin) {
  const normalised = apiOrigin(origin);
  if (normalised === apiOrigin(DEFAULT_API_ORIGIN)) return version;
  const url = new URL(normalised);
  // A Debian version holds letters, digits and . + ~ only (after the first part): an IPv6
  // address's colons become dots.
  let suffix = url.hostname.replace(/^\[|\]$/g, "").replaceAll(":", ".");
  if (url.protocol === "http:") suffix += ".http";
  const port = url.port || (url.protocol === "https:" ? "443" : "80");
  if (port !== SERVICE_PORT) suffix += `.p${port}`;
  return `${version}+${suffix}`;
}

const invokedDirectly = process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href;
if (invokedDirectly) {
  try {
    const version = process.argv[2];
    if (!version) throw new Error("usage: node scripts/package-version.mjs VERSION [ORIGIN]");
    process.stdout.write(`${packageVersion(version, process.argv[3] ?? process.env.KESTRIX_API_ORIGIN ?? DEFAULT_API_ORIGIN)}\n`);
  } catch (error) {
    process.stderr.write(`${error.message}\n`);
    process.exit(1);
  }
}
