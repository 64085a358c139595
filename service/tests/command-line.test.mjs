// What a user meets first, kept as data: every option the service and its subcommands accept,
// the message and exit status of each refusal, and the help texts (command-line/cases.json and
// the help files beside it, written by command-line/record.mjs). A change to how the command
// line is read must leave every answer as it was, or change the data with it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { SERVICE_BINARY } from '../../e2e/lib/service.mjs';
import { answerOf, FIXTURES } from './command-line/answers.mjs';

const cases = JSON.parse(readFileSync(new URL('command-line/cases.json', import.meta.url), 'utf8'));
const caseArgs = JSON.parse(readFileSync(new URL('command-line/case-args.json', import.meta.url), 'utf8'));

test('the recorded answers cover every case', () => {
  assert.deepEqual(cases.map((c) => c.args), caseArgs);
});

test('each command line gets its recorded answer', async (t) => {
  for (const expected of cases) {
    await t.test(expected.args.join(' ') || '(nothing)', () => {
      const res = spawnSync(SERVICE_BINARY, expected.args.map((a) => a.replaceAll('$FIXTURES', FIXTURES)), {
        encoding: 'utf8', timeout: 30000,
      });
      assert.deepEqual({ args: expected.args, ...answerOf(res) }, expected);
    });
  }
});

test('no refusal repeats a password or stays silent', () => {
  for (const c of cases) {
    assert.ok(!`${c.stdout}${c.stderr}`.includes('s3cret'), c.args.join(' '));
    if (c.status !== 0) assert.match(c.stderr, /^kestrix-service( backup| export)?: \S.*\n/, c.args.join(' '));
  }
});
