import { createServer } from "node:net";

/** The port itself when nothing listens on it yet, else null. Port 0 asks for any free port. */
function listenable(port) {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.once("error", () => resolve(null));
    probe.listen(port, "127.0.0.1", () => {
      const { port: bound } = probe.address();
      probe.close(() => resolve(bound));
    });
  });
}

/**
 * The port a test's service should take: the preferred one (the origin the interface was built
 * for) while it is free, else whichever the system hands out.
 */
export async function listenablePort(preferred) {
  return (await listenable(preferred)) ?? (await listenable(0));
}
