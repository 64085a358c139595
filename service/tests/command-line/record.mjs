// Writes the help texts and cases.json from case-args.json with the answers of the binary as it
// is now. Run it only when a change of the command line's behaviour is meant: the diff of the
// data is that change, for review.
//   node service/tests/command-line/record.mjs
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { SERVICE_BINARY } from '../../../e2e/lib/service.mjs';
import { answerOf, FIXTURES } from './answers.mjs';

const run = (args) =>
  spawnSync(SERVICE_BINARY, args.map((a) => a.replaceAll('$FIXTURES', FIXTURES)), { encoding: 'utf8', timeout: 30000 });
for (const [file, args] of [['help.txt', ['--help']], ['backup-help.txt', ['backup', '--help']], ['export-help.txt', ['export', '--help']]])
  writeFileSync(new URL(file, import.meta.url), run(args).stdout);
const args = JSON.parse(readFileSync(new URL('case-args.json', import.meta.url), 'utf8'));
const cases = args.map((a) => ({ args: a, ...answerOf(run(a)) }));
// One case a line, so that a change of behaviour shows as the lines it changed.
writeFileSync(new URL('cases.json', import.meta.url), `[\n${cases.map((c) => JSON.stringify(c)).join(',\n')}\n]\n`);
