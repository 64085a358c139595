import { ServiceError } from "./service-error";

// How many closing braces, from the end of the text in hand, are tried as the end of the last
// complete record before waiting for more text. A brace inside a text or a nested object fails
// its try; the records before it are then handed over with a later piece.
const BRACES_TRIED = 4;

/**
 * Reads a JSON array of objects from its text as the text arrives, in pieces cut anywhere,
 * and hands over the objects that each piece completes. A list of a decade's records then
 * draws its first cards while the rest is still on the wire.
 *
 * The platform's JSON reader does all the reading: the text in hand is tried up to one of its
 * last closing braces, with the array's brackets put around it. Such a try succeeds only where
 * the brace ends an element of the array (inside a text, or inside an element, the brackets do
 * not close), so no character is looked at here, and the whole list costs about one parse.
 * Anything that is not an array of objects, and an array whose end never comes, fails with a
 * ServiceError without a status: an answer the desk cannot use, as a proxy's page would be.
 */
export class JsonArrayReader {
  /** The text not yet handed over: after the opening bracket, or after the last element handed over. */
  private text = "";
  private opened = false;
  private closed = false;
  private elementsSeen = 0;

  /** Takes the next piece of the answer; completes with the objects it finished, in order. */
  push(piece: string): object[] {
    this.text += piece;
    if (!this.opened) {
      const start = this.text.trimStart();
      if (start === "") return [];
      if (start[0] !== "[") throw notAList("something else");
      this.opened = true;
      this.text = start.slice(1);
    }
    if (this.closed) {
      if (this.text.trim() !== "") throw notAList("text after its end");
      return [];
    }
    if (this.closesNow()) return [];
    const body = this.elementsSeen === 0 ? this.text : this.afterComma();
    if (body === undefined) return [];

    // The whole rest first: the last piece of an answer brings the array's end.
    if (body.trimEnd().endsWith("]")) {
      const all = tryParse(`[${body}`);
      if (all !== undefined) {
        this.closed = true;
        this.text = "";
        return this.handOver(all);
      }
    }
    let end = body.length;
    for (let tried = 0; tried < BRACES_TRIED; tried += 1) {
      end = body.lastIndexOf("}", end - 1);
      if (end < 0) break;
      const elements = tryParse(`[${body.slice(0, end + 1)}]`);
      if (elements !== undefined) {
        this.text = body.slice(end + 1);
        return this.handOver(elements);
      }
    }
    return [];
  }

  /** The answer is over: fails unless the array was whole. */
  end(): void {
    if (!this.closed && !(this.opened && this.closesNow())) {
      throw new ServiceError("The list answer ended before the list did, or is not a list of records");
    }
  }

  /** Whether the text in hand is the array's closing bracket (and blanks): then the list is whole. */
  private closesNow(): boolean {
    const rest = this.text.trimStart();
    if (!rest.startsWith("]")) return false;
    this.closed = true;
    this.text = rest.slice(1);
    if (this.text.trim() !== "") throw notAList("text after its end");
    return true;
  }

  /** The text after the comma that must follow an element, or undefined while it has not come. */
  private afterComma(): string | undefined {
    const rest = this.text.trimStart();
    if (rest === "") return undefined;
    if (rest[0] !== ",") throw notAList("text between its elements");
    return rest.slice(1);
  }

  private handOver(elements: unknown[]): object[] {
    for (const element of elements) {
      if (typeof element !== "object" || element === null || Array.isArray(element)) {
        throw notAList("a value that is not an object");
      }
    }
    // "[," or ",]" parse as nothing: an element must stand between the commas.
    if (elements.length === 0) throw notAList("an empty place between its commas");
    this.elementsSeen += elements.length;
    if (this.closed && this.text.trim() !== "") throw notAList("text after its end");
    return elements as object[];
  }
}

function tryParse(text: string): unknown[] | undefined {
  try {
    return JSON.parse(text) as unknown[];
  } catch {
    return undefined;
  }
}

function notAList(what: string): ServiceError {
  return new ServiceError(`Expected a list of records, got ${what}`);
}
