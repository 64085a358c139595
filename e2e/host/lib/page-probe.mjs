// The host as the release program runs it (no automation), with a script of the test's own run
// in its page once the interface has loaded. The script reports with report(text); the test
// build prints each report as a line "probe <text>" on standard output.
import { automationBinary } from './paths.mjs';
import { startProcess } from './process.mjs';
import { waitForWindow } from './x11.mjs';
import { waitFor } from './wait.mjs';

export const MAIN_TITLE = 'Kestrix | Varnhold';

/** Starts the host with `script` for its page; resolves once its main window is shown. */
export async function startWithPageScript(script) {
  const withReport = `const report = (text) => window.webkit.messageHandlers.probe.postMessage(String(text));\n${script}`;
  const host = startProcess(automationBinary, ['--no-automation', '--page-script', withReport]);
  try {
    const window = await waitForWindow(MAIN_TITLE, { pid: host.child.pid });
    return { host, window };
  } catch (error) {
    host.child.kill('SIGKILL');
    throw new Error(`${error.message}; stderr: ${host.stderr()}`);
  }
}

/** The "probe …" lines the page has reported so far, without their prefix. */
export function probeLines(host) {
  return host.stdout().split('\n').filter((line) => line.startsWith('probe ')).map((line) => line.slice(6));
}

/** Waits until the page has reported `line`. */
export async function waitForProbe(host, line, timeoutMs = 30000) {
  try {
    await waitFor(() => probeLines(host).includes(line), { timeoutMs, what: `the page to report "${line}"` });
  } catch (error) {
    throw new Error(`${error.message}; reported: ${JSON.stringify(probeLines(host))}; stderr: ${host.stderr().slice(-800)}`);
  }
}
