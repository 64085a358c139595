import { fireEvent, render, renderHook, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { TiltBody, TiltContainer, TiltLayer, tiltRotation, useMouseEnter } from "./tilt";

describe("tiltRotation", () => {
  const card = { left: 100, top: 50, width: 800, height: 100 };
  it.each([
    ["centre: flat", 500, 100, 0, 0],
    ["middle of the right edge", 900, 100, 16, 0],
    ["middle of the bottom edge", 500, 150, 0, -2],
    ["top-left corner", 100, 50, -16, 2],
  ])("%s", (_name, x, y, rotateY, rotateX) => {
    const rotation = tiltRotation(card, x, y);
    expect(rotation.rotateY).toBeCloseTo(rotateY);
    expect(rotation.rotateX).toBeCloseTo(rotateX);
  });
});

describe("tilt card", () => {
  it("useMouseEnter outside a TiltContainer fails at once", () => {
    expect(() => renderHook(() => useMouseEnter())).toThrow(
      "useMouseEnter must be used within a MouseEnterProvider",
    );
  });

  it("raises its layers while the pointer is over it and lowers them and flattens on leaving", () => {
    render(
      <TiltContainer>
        <TiltBody>
          <TiltLayer translateZ={50} rotateX={10}>
            Figure
          </TiltLayer>
        </TiltBody>
      </TiltContainer>,
    );
    const layer = screen.getByText("Figure");
    const card = layer.parentElement!.parentElement!;
    // At rest nothing is transformed, so no element is held on a compositing layer of its own.
    expect(layer.style.transform).toBe("none");
    fireEvent.mouseEnter(card);
    expect(layer.style.transform).toBe(
      "translateX(0px) translateY(0px) translateZ(50px) rotateX(10deg) rotateY(0deg) rotateZ(0deg)",
    );
    fireEvent.mouseMove(card, { clientX: 40, clientY: 0 });
    expect(card.style.transform).toMatch(/^rotateY\(1\.6deg\) rotateX\(-?0deg\)$/);

    fireEvent.mouseLeave(card);
    expect(card.style.transform).toBe("none");
    expect(layer.style.transform).toBe("none");
  });

  it("draws a layer as the element kind asked for, with its attributes", () => {
    render(
      <TiltContainer>
        <TiltLayer as="button" type="button" aria-label="open">
          x
        </TiltLayer>
      </TiltContainer>,
    );
    expect(screen.getByRole("button", { name: "open" })).toHaveAttribute("type", "button");
  });
});
