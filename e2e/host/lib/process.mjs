// Starting a program and learning how it ended.
import { spawn } from 'node:child_process';

/**
 * Starts `binary` with `args`; collects its standard output and error.
 * Returns { child, stdout(), stderr(), exited } where `exited` resolves to { code, signal }.
 */
export function startProcess(binary, args = [], { env = {} } = {}) {
  const child = spawn(binary, args, {
    env: { ...process.env, NO_AT_BRIDGE: '1', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('close', (code, signal) => resolve({ code, signal }));
  });
  return { child, stdout: () => out, stderr: () => err, exited };
}

/** Resolves to the exit of `proc` or rejects after `timeoutMs` (and kills the process). */
export async function exitWithin(proc, timeoutMs = 30000) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => {
      proc.child.kill('SIGKILL');
      reject(new Error(`process did not exit within ${timeoutMs} ms`));
    }, timeoutMs);
  });
  try {
    return await Promise.race([proc.exited, timeout]);
  } finally {
    clearTimeout(timer);
  }
}
