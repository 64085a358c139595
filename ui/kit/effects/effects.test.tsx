import { render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { BorderBeam } from "./border-beam";
import { recordAnimations, stopRecordingAnimations } from "./recorded-animations";
import { TextReveal } from "./text-reveal";

describe("TextReveal", () => {
  afterEach(stopRecordingAnimations);

  it("splits at every single space and brings each word in from hidden and blurred, 0.2 s apart", () => {
    const animations = recordAnimations();
    const { container } = render(<TextReveal words="Returns  Dashboard" className="text-4xl" duration={0.3} />);
    const words = [...container.querySelectorAll("span")];
    expect(words.map((word) => word.textContent)).toEqual(["Returns ", " ", "Dashboard "]);
    expect(animations.map((animation) => animation.element)).toEqual(words);
    for (const [index, { keyframes, options }] of animations.entries()) {
      expect(keyframes).toEqual([
        { opacity: 0, filter: "blur(10px)" },
        { opacity: 1, filter: "blur(0px)" },
      ]);
      // Each word waits hidden for its turn, then eases out over the duration.
      expect(options).toEqual({ duration: 300, easing: "cubic-bezier(0, 0, 0.58, 1)", delay: index * 200, fill: "backwards" });
    }
    // The caller's size sits on the outer block; the words keep the inner 24 px.
    expect(container.firstElementChild).toHaveClass("font-bold", "text-4xl");
    expect(words[0].parentElement).toHaveClass("text-2xl", "leading-snug", "tracking-wide", "text-white");
  });

  it("without the filter the words only fade, each over 1 s when the duration is 0", () => {
    const animations = recordAnimations();
    render(<TextReveal words="Kit" filter={false} duration={0} />);
    expect(animations[0].keyframes).toEqual([{ opacity: 0 }, { opacity: 1 }]);
    expect(animations[0].options.duration).toBe(1000);
  });

  it("shows the words at once where there are no animations", () => {
    const { container } = render(<TextReveal words="Kit Overview" />);
    for (const word of container.querySelectorAll("span")) {
      expect(word.style.opacity).toBe("");
      expect(word.style.filter).toBe("");
    }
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
