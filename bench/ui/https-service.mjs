// The list views are measured as the desks use them: the page speaks HTTPS to the service on
// a keep-alive connection. The service runs with the local certificate, and Chromium trusts
// exactly that certificate's public key (SPKI allow-list), nothing else, so certificate
// checking stays on for every other name and key.
import { createHash, X509Certificate } from "node:crypto";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const lib = (name) => import(path.join(repo, "e2e", "lib", name));
const { localCertificate, startService } = await lib("service.mjs");
const { CHROMIUM_ARGS, CHROMIUM_PATH } = await lib("browser.mjs");
const { buildDist } = await lib("dist.mjs");
const { serveDist } = await lib("serve-dist.mjs");
const { listenablePort } = await lib("listenable-port.mjs");
// playwright-core is installed for the browser tests; the benchmarks borrow it from there.
const { chromium } = createRequire(path.join(repo, "e2e", "package.json"))("playwright-core");

/** Base64 SHA-256 of the certificate's SubjectPublicKeyInfo, the form Chromium's allow-list takes. */
export function spkiHash(certificatePem) {
  const spki = new X509Certificate(certificatePem).publicKey.export({ type: "spki", format: "der" });
  return createHash("sha256").update(spki).digest("base64");
}

/** A free loopback port, the preferred one when it is free (it keeps the interface build cached). */
export const servicePort = listenablePort;

/** The origin the page calls: the certificate names "localhost". */
export const httpsOrigin = (port) => `https://localhost:${port}`;

/** The interface built for the HTTPS origin and served the way the host serves it. */
export async function serveInterface(port) {
  const apiOrigin = httpsOrigin(port);
  return serveDist({ distDir: await buildDist({ apiOrigin }), apiOrigin });
}

/** The real service over TLS on `port`, with the page's origin allowed. */
export function startHttpsService({ port, server, dbPath }) {
  return startService({
    tls: true,
    dbPath,
    allowOrigins: [server.origin],
    args: ["--listen", `127.0.0.1:${port}`],
  });
}

/** Debian's Chromium, trusting the local service certificate's key and no other unknown one. */
export function launchTrustingChromium() {
  const { ca } = localCertificate();
  return chromium.launch({
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: [...CHROMIUM_ARGS, `--ignore-certificate-errors-spki-list=${spkiHash(ca)}`],
  });
}
