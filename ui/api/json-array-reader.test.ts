import { describe, expect, it } from "vitest";
import { JsonArrayReader } from "./json-array-reader";
import { readListAnswer } from "./read-list-answer";
import { ServiceError } from "./service-error";

const WHOLE_ANSWERS: Record<string, string> = {
  "an empty list": "[]",
  "an empty list with blanks": " \n[ \t]\r\n ",
  "one record": '[{"id":1,"rmaNumber":"RMA-2026-000001"}]',
  "records with blanks around them": ' [ {"id": 1} ,\n {"id" : 2}\t] ',
  "texts that hold quotes, backslashes and brackets": String.raw`[{"a":"say \"hi\" {[","b":"C:\\","c":"\\\"}]"},{"d":"]}"}]`,
  "nested objects, lists and every kind of value": '[{"a":{"b":[1,{"c":null}],"d":true},"e":-1.5e3,"f":false},{"g":[]}]',
  "texts beyond ASCII": '[{"name":"Zoë Ångström ✓ 😀","note":"\\u00e9"},{"x":"€"}]',
};

const MALFORMED_ANSWERS: Record<string, string> = {
  "an object": '{"error":"no"}',
  "a number": "42",
  "null": "null",
  "nothing at all": "",
  "a proxy's page": "<html><body>Bad Gateway</body></html>",
  "a list of numbers": "[1,2]",
  "a list of texts": '["a"]',
  "a list of lists": "[[]]",
  "a list with null": "[{},null]",
  "a trailing comma": "[{},]",
  "a leading comma": "[,{}]",
  "two commas": "[{},,{}]",
  "a missing comma": "[{} {}]",
  "a wrong closing bracket": "[{}}",
  "a broken record": '[{"a":}]',
  "an unquoted key": "[{a:1}]",
  "text after the list": "[{}] x",
  "a second list": "[{}][]",
  "text before the list": "x[{}]",
};

/** Feeds the pieces one after another, then ends; completes with every record handed over. */
function read(pieces: string[]): object[] {
  const reader = new JsonArrayReader();
  const records: object[] = [];
  for (const piece of pieces) records.push(...reader.push(piece));
  reader.end();
  return records;
}

/** Every way to cut the text in two, and the text one character at a time. */
function cuttings(text: string): string[][] {
  const cuts = [[text], [...text]];
  for (let at = 0; at <= text.length; at += 1) cuts.push([text.slice(0, at), text.slice(at)]);
  return cuts;
}

/** The answer's bytes as a streamed body, in pieces of the given lengths. */
function streamedAnswer(bytes: Uint8Array, cuts: number[]): Response {
  const pieces = [0, ...cuts, bytes.length].slice(1).map((end, index, ends) => bytes.slice(index === 0 ? 0 : ends[index - 1], end));
  return new Response(
    new ReadableStream({
      start(controller) {
        for (const piece of pieces) controller.enqueue(piece);
        controller.close();
      },
    }),
  );
}

describe("JsonArrayReader", () => {
  it.each(Object.entries(WHOLE_ANSWERS))("reads %s the same however its text is cut", (_, text) => {
    for (const pieces of cuttings(text)) expect(read(pieces)).toEqual(JSON.parse(text));
  });

  it.each(Object.entries(WHOLE_ANSWERS))("hands over each record of %s as soon as its text is complete", (_, text) => {
    const expected = JSON.parse(text) as object[];
    const reader = new JsonArrayReader();
    const handed: object[] = [];
    for (let at = 0; at < text.length; at += 1) {
      handed.push(...reader.push(text[at]));
      // The records whose closing brace is in by now, and no more.
      const closed = expected.filter((_, index) => text.slice(0, at + 1).length >= recordEnd(text, index));
      expect(handed).toEqual(closed);
    }
  });

  it.each(Object.entries(WHOLE_ANSWERS).filter(([, text]) => text.trim() !== "[]"))(
    "fails %s cut at any point before its end, after handing over only whole records",
    (_, text) => {
      const expected = JSON.parse(text) as object[];
      const end = text.lastIndexOf("]");
      for (let at = 0; at <= end; at += 1) {
        const reader = new JsonArrayReader();
        const handed = reader.push(text.slice(0, at));
        expect(expected.slice(0, handed.length)).toEqual(handed);
        expect(() => reader.end()).toThrow(ServiceError);
      }
    },
  );

  it.each(Object.entries(MALFORMED_ANSWERS))("fails %s with an unreadable answer however it is cut", (_, text) => {
    for (const pieces of cuttings(text)) expect(() => read(pieces)).toThrow(ServiceError);
  });
});

describe("readListAnswer", () => {
  it.each(Object.entries(WHOLE_ANSWERS))("reads %s from its bytes cut anywhere, inside a character too", async (_, text) => {
    const bytes = new TextEncoder().encode(text);
    for (let at = 0; at <= bytes.length; at += 1) {
      const sizes: number[] = [];
      const list = await readListAnswer(streamedAnswer(bytes, [at]), (soFar) => sizes.push(soFar.length));
      expect(list).toEqual(JSON.parse(text));
      expect(sizes.at(-1) ?? 0).toBe(list.length);
    }
  });

  it("hands over the first records of a long first piece before it reads the rest of that piece", async () => {
    const records = Array.from({ length: 2000 }, (_, id) => ({ id, rmaNumber: `RMA-2026-${String(id).padStart(6, "0")}` }));
    const text = JSON.stringify(records);
    const sizes: number[] = [];
    const list = await readListAnswer(streamedAnswer(new TextEncoder().encode(text), []), (soFar) => sizes.push(soFar.length));
    expect(list).toEqual(records);
    expect(sizes).toHaveLength(2);
    expect(sizes[0]).toBeGreaterThan(0);
    expect(sizes[0]).toBeLessThan(records.length / 2);
    expect(sizes[1]).toBe(records.length);
  });

  it("fails an answer cut inside a record, after handing over the records before it", async () => {
    const text = '[{"id":1},{"id":2},{"id":3}]';
    const bytes = new TextEncoder().encode(text).slice(0, text.indexOf("{", 12) + 3);
    let seen: readonly unknown[] = [];
    await expect(readListAnswer(streamedAnswer(bytes, []), (soFar) => (seen = [...soFar]))).rejects.toThrow(ServiceError);
    expect(seen).toEqual([{ id: 1 }, { id: 2 }]);
  });
});

/** Where the index-th record of the list's text ends (one past its closing brace), by the platform's reader. */
function recordEnd(text: string, index: number): number {
  for (let at = 1; at <= text.length; at += 1) {
    try {
      if ((JSON.parse(`${text.slice(0, at)}]`) as unknown[]).length > index) return at;
    } catch {
      // not at the end of a record
    }
  }
  return Infinity;
}
