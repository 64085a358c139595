import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { BorderBeam } from "./border-beam";
import { TextReveal } from "./text-reveal";

describe("TextReveal", () => {
  it("splits at every single space and starts each word hidden and blurred", () => {
    const { container } = render(<TextReveal words="Returns  Dashboard" className="text-4xl" />);
    const words = [...container.querySelectorAll("span")];
    expect(words.map((word) => word.textContent)).toEqual(["Returns ", " ", "Dashboard "]);
    for (const word of words) {
      expect(Number(word.style.opacity)).toBeLessThan(0.01);
      expect(word.style.filter).toBe("blur(10px)");
    }
    // The caller's size sits on the outer block; the words keep the inner 24 px.
    expect(container.firstElementChild).toHaveClass("font-bold", "text-4xl");
    expect(words[0].parentElement).toHaveClass("text-2xl", "leading-snug", "tracking-wide", "text-white");
  });

  it("without the filter the words only fade", () => {
    const { container } = render(<TextReveal words="Kit" filter={false} />);
    const word = container.querySelector("span")!;
    expect(Number(word.style.opacity)).toBeLessThan(0.01);
    expect(word.style.filter).toBe("");
  });
});

describe("BorderBeam", () => {
  it.each([
    [{}, { size: "200px", duration: "15s", delay: "0s", anchor: "90% 50%", border: "1.5px" }],
    [
      { size: 150, duration: 8, delay: 4, anchor: 50, borderWidth: 2 },
      { size: "150px", duration: "8s", delay: "-4s", anchor: "50% 50%", border: "2px" },
    ],
  ])("draws %o as a beam running round the border strip", (props, expected) => {
    render(
      <div className="relative">
        <BorderBeam {...props} />
      </div>,
    );
    const overlay = document.querySelector<HTMLElement>("[data-border-beam]")!;
    const beam = overlay.firstElementChild as HTMLElement;
    expect(overlay.style.borderWidth).toBe(expected.border);
    expect(overlay).toHaveClass("absolute", "inset-0", "rounded-[inherit]", "pointer-events-none");
    // Drawn over the card's content, so that content never has to be composited above it.
    expect(overlay.style.zIndex).toBe("1");
    expect(beam.style.width).toBe(expected.size);
    expect(beam.style.animationDuration).toBe(expected.duration);
    expect(beam.style.animationDelay).toBe(expected.delay);
    expect(beam.style.getPropertyValue("offset-anchor")).toBe(expected.anchor);
    expect(beam).toHaveClass("animate-beam-travel");
  });
});
