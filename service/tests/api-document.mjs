// Holds every answer the service tests receive to the published interface document
// (service/api/openapi.json): the answer's status must be one the document gives the operation,
// its media type the documented one, and its body must validate against the documented schema.
// An answer that drifts from the document fails the test that received it.
import { AssertionError } from 'node:assert';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import Ajv2020 from 'ajv/dist/2020.js';
import addFormats from 'ajv-formats';

export const API_DOCUMENT_PATH = join(dirname(fileURLToPath(import.meta.url)), '..', 'api', 'openapi.json');
export const apiDocument = JSON.parse(readFileSync(API_DOCUMENT_PATH, 'utf8'));

const DOCUMENT_ID = 'kestrix-api';
// Validation as any client's validator does it at its default settings, so that what passes
// here passes there. Only reporting differs (every error at once), the document's own top-level
// fields are no schema keywords, and the union types JSON Schema allows are taken without a
// warning on every run.
const ajv = new Ajv2020({ allErrors: true, allowUnionTypes: true });
addFormats(ajv);
ajv.addVocabulary(Object.keys(apiDocument));
// The two-decimal rule the document states in words for Money: no schema keyword tests it
// exactly on binary numbers, so the check adds one. An amount is written as the shortest decimal
// that reads back as it, the same text in JavaScript as from the service.
ajv.addKeyword({
  keyword: 'wholeCents',
  type: 'number',
  schemaType: 'boolean',
  error: { message: 'must have at most two decimals' },
  validate: (_, value) => /^\d+(\.\d{1,2})?$/.test(String(value)),
});
const checkedDocument = structuredClone(apiDocument);
checkedDocument.components.schemas.Money.wholeCents = true;
ajv.addSchema(checkedDocument, DOCUMENT_ID);

const METHODS = ['get', 'put', 'post', 'delete', 'patch'];
const pointer = (...parts) => parts.map((p) => String(p).replaceAll('~', '~0').replaceAll('/', '~1')).join('/');

/** Each documented operation: the template, a matcher for concrete paths, and its responses. */
const operations = Object.entries(apiDocument.paths)
  .flatMap(([template, item]) =>
    METHODS.filter((m) => item[m]).map((method) => ({
      method: method.toUpperCase(),
      template,
      segments: template.split('/'),
      responses: item[method].responses,
    })),
  )
  // A literal segment wins over a parameter at the same place (/returns/stats, not /returns/{key}).
  .sort((a, b) => literalRank(b) - literalRank(a));

function literalRank(op) {
  return op.segments.reduce((rank, s, i) => rank + (s.startsWith('{') ? 0 : 2 ** (16 - i)), 0);
}

function matches(op, segments) {
  return op.segments.length === segments.length && op.segments.every((s, i) => s.startsWith('{') ? segments[i] !== '' : s === segments[i]);
}

function findTemplate(pathname) {
  const segments = pathname.split('/');
  return operations.filter((op) => matches(op, segments));
}

const compiled = new Map();
function validatorFor(ref) {
  if (!compiled.has(ref)) compiled.set(ref, ajv.compile({ $ref: `${DOCUMENT_ID}#${ref}` }));
  return compiled.get(ref);
}

function resolveResponse(response) {
  const ref = response.$ref;
  if (!ref) return response;
  return ref.split('/').slice(1).reduce((node, part) => node[part.replaceAll('~1', '/').replaceAll('~0', '~')], apiDocument);
}

function fail(what, message) {
  throw new AssertionError({ message: `${what}: ${message}` });
}

function describeErrors(errors) {
  return errors
    .map((e) => {
      const field = e.instancePath || '(the body)';
      if (e.keyword === 'additionalProperties') return `${field || '(the body)'}: unknown field ${e.params.additionalProperty}`;
      if (e.keyword === 'required') return `${e.instancePath || '(the body)'}: missing field ${e.params.missingProperty}`;
      return `${field} ${e.message}${e.keyword === 'enum' ? ` (${e.params.allowedValues.join(', ')})` : ''}`;
    })
    .join('; ');
}

function validateBody(what, ref, body) {
  const validate = validatorFor(ref);
  if (!validate(body)) fail(what, `the answer does not match the document: ${describeErrors(validate.errors)}`);
}

const errorRef = '/components/schemas/Error';

/**
 * Checks one answer: {status, headers, text, json} as serviceRequest resolves it, to `method`
 * on `pathname` (the URL's path, /ravix/…). Throws an AssertionError naming the operation,
 * the status and each field that disagrees.
 */
export function checkAnswer(method, pathname, res) {
  // A preflight is the browser's machinery, not an operation of the interface.
  if (method === 'OPTIONS' || method === 'HEAD') return;
  const candidates = findTemplate(pathname);
  const op = candidates.find((o) => o.method === method);
  const what = `${method} ${op?.template ?? pathname} ${res.status}`;
  if (!op) {
    // No such endpoint (404), or a method the path does not take (405), or a request refused
    // before routing: always an error body.
    if (res.status < 400) fail(what, `the document has no ${method} ${pathname}, yet it answered ${res.status}`);
    if (res.json === undefined) fail(what, `an error answer must be JSON, got ${JSON.stringify(res.text.slice(0, 200))}`);
    validateBody(what, errorRef, res.json);
    return;
  }
  const documented = op.responses[res.status];
  if (!documented) fail(what, `status ${res.status} is not documented for ${op.method} ${op.template} (documented: ${Object.keys(op.responses).join(', ')}); body ${res.text.slice(0, 200)}`);
  const response = resolveResponse(documented);
  const media = Object.keys(response.content ?? {});
  if (media.length === 0) {
    if (res.text !== '') fail(what, 'the document gives this answer no body');
    return;
  }
  const contentType = String(res.headers['content-type'] ?? '');
  const type = media.find((m) => contentType.split(';')[0].trim() === m);
  if (!type) fail(what, `Content-Type ${JSON.stringify(contentType)} is not the documented ${media.join(' or ')}`);
  if (type === 'application/json') {
    if (res.json === undefined) fail(what, `the body is not JSON (cut short?): ${JSON.stringify(res.text.slice(-200))}`);
    const at = documented.$ref?.slice(1) ?? pointer('', 'paths', op.template, op.method.toLowerCase(), 'responses', res.status);
    validateBody(what, `${at}/content/${pointer(type)}/schema`, res.json);
  } else {
    validateBody(what, `${pointer('', 'paths', op.template, op.method.toLowerCase(), 'responses', res.status)}/content/${pointer(type)}/schema`, res.text);
  }
}

/** The documented operations, as "METHOD /template". */
export function documentedOperations() {
  return operations.map((op) => `${op.method} ${op.template}`);
}
