// Serves a built dist/ the way the desktop host serves its embedded documents, so browser
// tests meet the same fallbacks, media types and content security policy as the real window.
import { createHash } from "node:crypto";
import { readdir, readFile } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { ORIGIN_STAMP } from "../../scripts/api-origin.mjs";

const MEDIA_TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".png": "image/png",
  ".json": "application/json",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
  ".txt": "text/plain",
};

/** The host's token form: 'sha256-<Base64 of the SHA-256 digest>', quotes included. */
export function scriptHashToken(scriptText) {
  return `'sha256-${createHash("sha256").update(scriptText, "utf8").digest("base64")}'`;
}

// The one global token the host adds to script-src of every HTML document; the host's
// embedder hashes the empty script, and so do we.
export const HOST_SCRIPT_HASH = scriptHashToken("");

/** The policy of the page, with the script-src the host adds to every HTML document. */
export function contentSecurityPolicy(apiOrigin, scriptHashes = []) {
  return [
    "default-src 'self'",
    `connect-src 'self' ${new URL(apiOrigin).origin}`,
    "img-src 'self' data: https:",
    "style-src 'self' 'unsafe-inline'",
    ["script-src 'self'", ...scriptHashes].join(" "),
  ].join("; ");
}

/**
 * Percent-decodes a path; byte sequences that are not UTF-8 become U+FFFD rather than an error,
 * as in the host.
 */
export function percentDecode(text) {
  const bytes = [];
  for (let i = 0; i < text.length; ) {
    if (text[i] === "%" && /^[0-9A-Fa-f]{2}$/.test(text.slice(i + 1, i + 3))) {
      bytes.push(parseInt(text.slice(i + 1, i + 3), 16));
      i += 3;
    } else {
      const code = text.codePointAt(i);
      const char = String.fromCodePoint(code);
      bytes.push(...Buffer.from(char, "utf8"));
      i += char.length;
    }
  }
  return Buffer.from(bytes).toString("utf8");
}

/** Request path → document key ("/returns/" → "/returns", "/" → "/index.html"). */
export function documentKey(requestPath) {
  let p = requestPath.endsWith("/") ? requestPath.slice(0, -1) : requestPath;
  p = percentDecode(p);
  p = p === "" ? "index.html" : p.startsWith("/") ? p.slice(1) : p;
  return `/${p}`;
}

/** The key, then key.html, key/index.html, then the entry document. */
export function resolveKey(documents, key) {
  for (const candidate of [key, `${key}.html`, `${key}/index.html`, "/index.html"]) {
    if (documents.has(candidate)) return candidate;
  }
  return null;
}

// The table is fixed when the server starts, like the host's compiled-in one. Lookups are exact
// matches on its keys, which is what makes "/../" and friends harmless: no request path is ever
// joined onto the file system.
async function loadDocuments(distDir) {
  const documents = new Map();
  async function walk(dir) {
    for (const entry of await readdir(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) await walk(full);
      else if (entry.isFile()) {
        const key = "/" + path.relative(distDir, full).split(path.sep).join("/");
        if (key === `/${ORIGIN_STAMP}`) continue; // the build's note, which the host never serves
        documents.set(key, await readFile(full));
      }
    }
  }
  await walk(distDir);
  return documents;
}

function mediaType(key) {
  return MEDIA_TYPES[path.posix.extname(key).toLowerCase()] ?? "application/octet-stream";
}

/**
 * Starts an HTTP server on 127.0.0.1 and a free port serving distDir under the host's rules.
 * @param {{ distDir: string, apiOrigin: string, scriptHashes?: string[] }} options
 *   scriptHashes: tokens the host adds to script-src (default: the host's one global token).
 * @returns {Promise<{ origin: string, url: (p?: string) => string, close: () => Promise<void> }>}
 */
export async function serveDist({ distDir, apiOrigin, scriptHashes = [HOST_SCRIPT_HASH] }) {
  const documents = await loadDocuments(distDir);
  const policy = contentSecurityPolicy(apiOrigin, scriptHashes);

  const server = createServer((request, response) => {
    const requestPath = new URL(request.url ?? "/", "http://placeholder").pathname;
    const key = resolveKey(documents, documentKey(requestPath));
    if (key === null) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const type = mediaType(key);
    const headers = { "Content-Type": type, "Content-Length": documents.get(key).length };
    if (type === "text/html") headers["Content-Security-Policy"] = policy;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : documents.get(key));
  });
  // Browsers hold keep-alive sockets open; without this close() would wait for them.
  const sockets = new Set();
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });

  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: (p = "/") => origin + (p.startsWith("/") ? p : `/${p}`),
    close: () =>
      new Promise((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
}
