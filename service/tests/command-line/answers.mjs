// How a run of kestrix-service that starts nothing is kept as data: its exit status and both
// streams, with the fixtures' folder written $FIXTURES so that the data holds on any checkout.
// A stream that is one of the help texts is kept as that text's file name.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const FIXTURES = fileURLToPath(new URL('fixtures', import.meta.url));
export const HELP_FILES = ['help.txt', 'backup-help.txt', 'export-help.txt'];

const helpTexts = () => Object.fromEntries(HELP_FILES.map((f) => [readFileSync(new URL(f, import.meta.url), 'utf8'), `@${f}`]));

export function answerOf(res, helps = helpTexts()) {
  const kept = (text) => helps[text] ?? text.replaceAll(FIXTURES, '$FIXTURES');
  return { status: res.status, stdout: kept(res.stdout), stderr: kept(res.stderr) };
}
