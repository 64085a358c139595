// For tests only. jsdom has no animations: this stands in for the browser's `animate`,
// records each call and lets a test finish or inspect the animations it started.
import { vi } from "vitest";

export interface RecordedAnimation {
  element: Element;
  keyframes: Keyframe[];
  options: KeyframeAnimationOptions;
  /** Ends the animation as the browser would at its end. */
  finish: () => Promise<void>;
  cancel: ReturnType<typeof vi.fn>;
  state: "running" | "finished" | "cancelled";
}

export function recordAnimations(): RecordedAnimation[] {
  const started: RecordedAnimation[] = [];
  Object.defineProperty(Element.prototype, "animate", {
    configurable: true,
    writable: true,
    value(this: Element, keyframes: Keyframe[], options: KeyframeAnimationOptions) {
      let settle!: (finished: boolean) => void;
      const finished = new Promise<void>((resolve, reject) => {
        settle = (done) => (done ? resolve() : reject(new DOMException("cancelled", "AbortError")));
      });
      finished.catch(() => {});
      const record: RecordedAnimation = {
        element: this,
        keyframes,
        options,
        state: "running",
        finish: async () => {
          if (record.state !== "running") return;
          record.state = "finished";
          settle(true);
          await finished;
        },
        cancel: vi.fn(() => {
          if (record.state !== "running") return;
          record.state = "cancelled";
          settle(false);
        }),
      };
      started.push(record);
      return { finished, cancel: record.cancel } as unknown as Animation;
    },
  });
  return started;
}

/** Takes the stand-in away again: the components then show their end states at once. */
export function stopRecordingAnimations() {
  delete (Element.prototype as { animate?: unknown }).animate;
}
