import { describe, expect, it, vi } from "vitest";
import { deferred, type Deferred } from "../shared/fake-service";
import { coalesced } from "./coalesced";

describe("coalesced", () => {
  it("runs a burst of calls as the run in progress and one more after it", async () => {
    const runs: Deferred<void>[] = [];
    const run = coalesced(() => {
      const answer = deferred<void>();
      runs.push(answer);
      return answer.promise;
    });
    run();
    run();
    run();
    run();
    expect(runs).toHaveLength(1);
    runs[0].resolve();
    await vi.waitFor(() => expect(runs).toHaveLength(2));
    runs[1].resolve();
    await Promise.resolve();
    run();
    await vi.waitFor(() => expect(runs).toHaveLength(3));
  });

  it("keeps running after a failed run", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    let calls = 0;
    const run = coalesced(async () => {
      calls += 1;
      if (calls === 1) throw new Error("offline");
    });
    run();
    await vi.waitFor(() => expect(consoleError).toHaveBeenCalledWith("Failed to fetch RMAs:", new Error("offline")));
    run();
    await vi.waitFor(() => expect(calls).toBe(2));
    consoleError.mockRestore();
  });
});
