import { ServiceError } from "./service-error";

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPEN_OBJECT = 0x7b;
const CLOSE_OBJECT = 0x7d;
const OPEN_ARRAY = 0x5b;
const CLOSE_ARRAY = 0x5d;

const OPENING = /^\s*$/;
const BETWEEN = /^\s*,\s*$/;
const TRAILING = /^\s*$/;

/**
 * Reads a JSON array of objects from its text as the text arrives, in pieces cut anywhere,
 * and hands over each object once its closing brace is in. A list of a decade's records then
 * draws its first cards while the rest is still on the wire.
 *
 * Only the outline is scanned here (strings, nesting, the commas between elements); the
 * elements that a piece completes are parsed together by the platform's JSON reader, which
 * also checks everything inside them. Anything that is not an array of objects, and an array
 * whose end never comes, fails with a ServiceError without a status: an answer the desk
 * cannot use, as a failure answer from a proxy would be.
 */
export class JsonArrayReader {
  /** The text not yet handed over: from the end of the last element handed over. */
  private text = "";
  /** Where the scan goes on in `text`. */
  private scan = 0;
  /** Nesting: 0 before the array opens, 1 inside it between elements, more inside an element. */
  private depth = 0;
  private inString = false;
  /** Where the element being scanned starts in `text`, or -1 between elements. */
  private elementStart = -1;
  private elementsSeen = 0;
  private closed = false;

  /** Takes the next piece of the answer; completes with the objects it finished, in order. */
  push(piece: string): object[] {
    this.text += piece;
    if (this.closed) {
      this.checkTrailing();
      return [];
    }
    // Elements completed by this piece: from `batchStart` to `batchEnd` in `text`.
    // An element that an earlier piece began is the first of this batch.
    let batchStart = this.elementStart;
    let batchEnd = -1;
    const text = this.text;
    const length = text.length;
    let i = this.scan;
    while (i < length) {
      if (this.inString) {
        const quote = text.indexOf('"', i);
        if (quote < 0) {
          i = length;
          break;
        }
        // A quote behind an odd number of backslashes is part of the string.
        let slashes = 0;
        for (let j = quote - 1; text.charCodeAt(j) === BACKSLASH; j -= 1) slashes += 1;
        i = quote + 1;
        if (slashes % 2 === 0) this.inString = false;
        continue;
      }
      const code = text.charCodeAt(i);
      if (code === QUOTE) {
        if (this.depth < 2) throw notAList(this.depth === 0 ? "something else" : "a value that is not an object");
        this.inString = true;
      } else if (code === OPEN_OBJECT || code === OPEN_ARRAY) {
        if (this.depth === 0) {
          if (code !== OPEN_ARRAY || !OPENING.test(text.slice(0, i))) throw notAList("something else");
          this.text = text.slice(i + 1);
          this.scan = 0;
          this.depth = 1;
          return this.push("");
        }
        if (this.depth === 1) {
          if (code !== OPEN_OBJECT) throw notAList("a value that is not an object");
          const gap = text.slice(batchEnd < 0 ? 0 : batchEnd, i);
          if (!(this.elementsSeen === 0 ? OPENING : BETWEEN).test(gap)) throw notAList("text between its elements");
          this.elementStart = i;
          if (batchStart < 0) batchStart = i;
        }
        this.depth += 1;
      } else if (code === CLOSE_OBJECT || code === CLOSE_ARRAY) {
        if (this.depth === 0) throw notAList("something else");
        // The array's own brackets and its elements' braces; the platform's reader checks the rest.
        if (this.depth <= 2 && code !== (this.depth === 1 ? CLOSE_ARRAY : CLOSE_OBJECT)) throw notAList("a broken outline");
        this.depth -= 1;
        if (this.depth === 1) {
          this.elementsSeen += 1;
          this.elementStart = -1;
          batchEnd = i + 1;
        } else if (this.depth === 0) {
          if (!(this.elementsSeen === 0 ? OPENING : TRAILING).test(text.slice(batchEnd < 0 ? 0 : batchEnd, i))) {
            throw notAList("text between its elements");
          }
          this.closed = true;
          const elements = this.take(batchStart, batchEnd);
          this.text = text.slice(i + 1);
          this.checkTrailing();
          return elements;
        }
      } else if (this.depth < 2 && code > 0x20 && code !== 0x2c) {
        // A number, true, false or null between the elements, or text before the array.
        throw notAList(this.depth === 0 ? "something else" : "a value that is not an object");
      }
      i += 1;
    }
    const elements = this.take(batchStart, batchEnd);
    // Keep only what is still to come: the unfinished element, or the gap after the last one.
    const keepFrom = this.elementStart >= 0 ? this.elementStart : batchEnd >= 0 ? batchEnd : 0;
    this.text = text.slice(keepFrom);
    this.scan = i - keepFrom;
    if (this.elementStart >= 0) this.elementStart -= keepFrom;
    return elements;
  }

  /** The answer is over: fails unless the array was whole. */
  end(): void {
    if (!this.closed) throw new ServiceError("The list answer ended before the list did");
  }

  private take(start: number, end: number): object[] {
    if (start < 0 || end < 0) return [];
    let elements: unknown;
    try {
      elements = JSON.parse(`[${this.text.slice(start, end)}]`);
    } catch (error) {
      throw new ServiceError(`The list answer is not valid JSON: ${(error as Error).message}`);
    }
    return elements as object[];
  }

  private checkTrailing(): void {
    if (!TRAILING.test(this.text)) throw notAList("text after its end");
    this.text = "";
  }
}

function notAList(what: string): ServiceError {
  return new ServiceError(`Expected a list of records, got ${what}`);
}
