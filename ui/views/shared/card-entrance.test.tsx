import { render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CardEntrance, cardEntranceRules } from "./card-entrance";

// The test environment draws nothing: what is checked is what the card asks of the browser,
// the stylesheet rule written into the document and the delay the card names.
const entranceStyles = () => [...document.head.querySelectorAll(`style[data-rules="card-entrance"]`)];

afterEach(() => {
  delete (Element.prototype as { animate?: unknown }).animate;
});

describe("CardEntrance", () => {
  it("fades in over 0.3 s and rises 20 px on the position spring, both held back until the delay", () => {
    const { getByTestId } = render(
      <CardEntrance delay={0.15} data-testid="card" className="flex">
        content
      </CardEntrance>,
    );
    const card = getByTestId("card");
    expect(card.className).toBe("flex");
    expect(card.textContent).toBe("content");
    expect(card.style.animationDelay).toBe("150ms");
    expect(card.hasAttribute("data-card-entrance")).toBe(true);

    const rules = cardEntranceRules();
    expect(rules).toContain("@keyframes card-entrance-fade { from { opacity: 0; } to { opacity: 1; } }");
    expect(rules).toContain(
      "@keyframes card-entrance-rise { from { transform: translateY(20px); } to { transform: translateY(0px); } }",
    );
    expect(rules).toContain("card-entrance-fade 300ms cubic-bezier(0.25, 0.1, 0.35, 1) backwards");
    const rise = /card-entrance-rise ([\d.]+)ms (.+) backwards;/.exec(rules);
    expect(rise).not.toBeNull();
    // The spring settles in a few tenths of a second.
    expect(Number(rise![1])).toBeGreaterThan(100);
    expect(Number(rise![1])).toBeLessThan(1000);
    expect(entranceStyles().map((style) => style.textContent)).toEqual([rules]);
  });

  it("writes its rule into the document once for a whole list", () => {
    render(
      <>
        {Array.from({ length: 5 }, (_, index) => (
          <CardEntrance key={index} delay={index * 0.05} data-testid="card" />
        ))}
      </>,
    );
    expect(entranceStyles()).toHaveLength(1);
  });

  it("shows a card that does not enter in place, and does not replay when it is drawn again", () => {
    const { getByTestId, rerender } = render(<CardEntrance delay={0} enters={false} data-testid="card" />);
    rerender(<CardEntrance delay={0.5} enters data-testid="card" />);
    const card = getByTestId("card");
    expect(card.hasAttribute("data-card-entrance")).toBe(false);
    expect(card.style.animationDelay).toBe("");
  });

  it("keeps the delay of its first drawing when its place in the list changes", () => {
    const { getByTestId, rerender } = render(<CardEntrance delay={0.5} data-testid="card" />);
    rerender(<CardEntrance delay={0.05} data-testid="card" />);
    expect(getByTestId("card").style.animationDelay).toBe("500ms");
  });

  it("runs no script animation, so an engine that refuses one still shows every card", () => {
    const animate = vi.fn(() => {
      throw new TypeError("The operation is not supported.");
    });
    Object.defineProperty(Element.prototype, "animate", { configurable: true, writable: true, value: animate });
    const { getByTestId } = render(<CardEntrance delay={0.2} data-testid="card" />);
    expect(getByTestId("card")).toBeTruthy();
    expect(animate).not.toHaveBeenCalled();
  });
});
