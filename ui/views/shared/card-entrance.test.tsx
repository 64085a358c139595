import { render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CardEntrance } from "./card-entrance";

// The test environment draws nothing, so the browser's animation call is the edge: it is
// recorded here, and what the card asks of it is checked.
interface Call {
  element: Element;
  keyframes: Keyframe[];
  options: KeyframeAnimationOptions;
  cancel: ReturnType<typeof vi.fn>;
}

function recordAnimations(refuse = false): Call[] {
  const calls: Call[] = [];
  Object.defineProperty(Element.prototype, "animate", {
    configurable: true,
    writable: true,
    value(this: Element, keyframes: Keyframe[], options: KeyframeAnimationOptions) {
      if (refuse && calls.length > 0) throw new TypeError("The operation is not supported.");
      const cancel = vi.fn();
      calls.push({ element: this, keyframes, options, cancel });
      return { cancel } as unknown as Animation;
    },
  });
  return calls;
}

afterEach(() => {
  delete (Element.prototype as { animate?: unknown }).animate;
});

describe("CardEntrance", () => {
  it("fades in over 0.3 s and rises 20 px on the position spring, both held back until the delay", () => {
    const calls = recordAnimations();
    const { getByTestId } = render(
      <CardEntrance delay={0.15} data-testid="card" className="flex">
        content
      </CardEntrance>,
    );
    const card = getByTestId("card");
    expect(card.className).toBe("flex");
    expect(card.textContent).toBe("content");
    expect(calls.map((call) => call.element)).toEqual([card, card]);
    const [fade, rise] = calls;
    expect(fade.keyframes).toEqual([{ opacity: 0 }, { opacity: 1 }]);
    expect(fade.options).toMatchObject({ duration: 300, delay: 150, easing: "cubic-bezier(0.25, 0.1, 0.35, 1)", fill: "backwards" });
    expect(rise.keyframes).toEqual([{ transform: "translateY(20px)" }, { transform: "translateY(0px)" }]);
    expect(rise.options).toMatchObject({ delay: 150, fill: "backwards" });
    // The spring settles in a few tenths of a second.
    expect(rise.options.duration).toBeGreaterThan(100);
    expect(rise.options.duration).toBeLessThan(1000);
  });

  it("shows a card that does not enter in place, and does not replay when it is drawn again", () => {
    const calls = recordAnimations();
    const { rerender } = render(<CardEntrance delay={0} enters={false} data-testid="card" />);
    rerender(<CardEntrance delay={0.5} enters data-testid="card" />);
    expect(calls).toEqual([]);
  });

  it("stops its animations when the card leaves", () => {
    const calls = recordAnimations();
    const { unmount } = render(<CardEntrance delay={1} />);
    unmount();
    expect(calls.map((call) => call.cancel.mock.calls.length)).toEqual([1, 1]);
  });

  it("shows the card in place when the engine refuses an animation", () => {
    const calls = recordAnimations(true);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { getByTestId } = render(<CardEntrance delay={0.2} data-testid="card" />);
    expect(getByTestId("card")).toBeTruthy();
    expect(calls[0].cancel).toHaveBeenCalled();
    expect(warn).toHaveBeenCalled();
  });
});
