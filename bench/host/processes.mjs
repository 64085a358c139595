// What the window benchmarks share: polling for a figure, and ending a program they started.
import { setTimeout as delay } from 'node:timers/promises';

const TIMEOUT_MS = Number(process.env.BENCH_TIMEOUT_MS ?? 60000);

/** Calls `probe` every 20 ms until it returns a value other than undefined; throws after 60 s. */
export async function poll(probe, what) {
  const deadline = Date.now() + TIMEOUT_MS;
  while (Date.now() < deadline) {
    const value = await probe();
    if (value !== undefined) return value;
    await delay(20);
  }
  throw new Error(`timed out waiting for ${what}`);
}

/** Ends `child` with SIGTERM (SIGKILL after 5 s) and waits for it; a program already ended is left. */
export async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once('close', resolve));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
  await ended;
  clearTimeout(timer);
}
