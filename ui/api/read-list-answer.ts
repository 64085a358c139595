import { JsonArrayReader } from "./json-array-reader";

// A screenful of records and more, in the head of the text read first.
const FIRST_RECORDS_FROM = 16 * 1024;
// A page that is not drawn (a hidden window) gets no frames: it reads on after this.
const DRAWING_AT_MOST_MS = 50;

/** Resolves once the page has drawn a frame after now, or after DRAWING_AT_MOST_MS without one. */
function afterNextDrawing(): Promise<void> {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, DRAWING_AT_MOST_MS);
    // A frame's callbacks run before its drawing; a task queued from them runs after it.
    requestAnimationFrame(() => {
      clearTimeout(fallback);
      setTimeout(resolve, 0);
    });
  });
}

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
  // The first read of a long answer can bring megabytes (whatever the connection buffered):
  // the first records are handed over from its head alone, and the rest waits until the page
  // has drawn them.
  const takeFirst = async (text: string) => {
    take(text.slice(0, FIRST_RECORDS_FROM));
    if (list.length > 0) await afterNextDrawing();
    take(text.slice(FIRST_RECORDS_FROM));
  };
  if (response.body === null) {
    take(await response.text());
  } else {
    const decoder = new TextDecoder();
    const body = response.body.getReader();
    for (;;) {
      const { done, value } = await body.read();
      if (done) break;
      const text = decoder.decode(value, { stream: true });
      if (list.length === 0 && text.length > FIRST_RECORDS_FROM) await takeFirst(text);
      else take(text);
    }
    take(decoder.decode());
  }
  reader.end();
  return list;
}
