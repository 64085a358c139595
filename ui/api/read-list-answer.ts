import { JsonArrayReader } from "./json-array-reader";

/**
 * Reads a success answer that is a JSON array of records as its bytes arrive. `onArrival` is
 * called after each piece that completes records, with the list so far: always the same
 * array, grown in place, which is also what the read completes with once the answer is whole.
 * A cut or malformed answer fails the read; the records handed over before stay with the caller.
 */
export async function readListAnswer<T>(response: Response, onArrival: (soFar: readonly T[]) => void): Promise<T[]> {
  const list: T[] = [];
  const reader = new JsonArrayReader();
  const take = (text: string) => {
    const records = reader.push(text) as T[];
    if (records.length === 0) return;
    for (const record of records) list.push(record);
    onArrival(list);
  };
  if (response.body === null) {
    take(await response.text());
  } else {
    const decoder = new TextDecoder();
    const body = response.body.getReader();
    for (;;) {
      const { done, value } = await body.read();
      if (done) break;
      take(decoder.decode(value, { stream: true }));
    }
    take(decoder.decode());
  }
  reader.end();
  return list;
}
