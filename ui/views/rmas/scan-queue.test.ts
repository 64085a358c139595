import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, type Deferred } from "../shared/fake-service";
import { ScanQueue } from "./scan-queue";

afterEach(() => vi.restoreAllMocks());

/** A queue whose every scan waits until the test settles it. */
function heldQueue() {
  const taken: string[] = [];
  const held: Deferred<void>[] = [];
  const pending: number[] = [];
  const queue = new ScanQueue<string>(
    (scan) => {
      taken.push(scan);
      const answer = deferred<void>();
      held.push(answer);
      return answer.promise;
    },
    (count) => pending.push(count),
  );
  const settle = async (index: number, failure?: Error) => {
    if (failure) held[index].reject(failure);
    else held[index].resolve();
    await vi.waitFor(() => expect(held.length > index + 1 || queue.pending === 0).toBe(true));
  };
  return { queue, taken, pending, settle };
}

describe("ScanQueue", () => {
  it("takes scans typed while one is in flight in order, one at a time, dropping none", async () => {
    const { queue, taken, pending, settle } = heldQueue();
    queue.push("A");
    queue.push("B");
    queue.push("C");
    expect(taken).toEqual(["A"]);
    expect(queue.pending).toBe(3);

    await settle(0);
    expect(taken).toEqual(["A", "B"]);
    queue.push("D");
    await settle(1);
    await settle(2);
    await settle(3);
    expect(taken).toEqual(["A", "B", "C", "D"]);
    expect(queue.pending).toBe(0);
    expect(pending.at(-1)).toBe(0);
    expect(Math.max(...pending)).toBe(3);
  });

  it("goes on with the next scan after one that failed unexpectedly", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const { queue, taken, settle } = heldQueue();
    queue.push("A");
    queue.push("B");
    await settle(0, new Error("boom"));
    expect(taken).toEqual(["A", "B"]);
    expect(consoleError).toHaveBeenCalledWith("Failed to receive return:", new Error("boom"));
    await settle(1);
    expect(queue.pending).toBe(0);
  });

  it("starts again when a scan comes after the queue ran dry", async () => {
    const { queue, taken, settle } = heldQueue();
    queue.push("A");
    await settle(0);
    expect(queue.pending).toBe(0);
    queue.push("B");
    expect(taken).toEqual(["A", "B"]);
  });
});
