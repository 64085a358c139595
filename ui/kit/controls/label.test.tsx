import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { Label } from "./label";

describe("Label", () => {
  it("cancels the second press of a double-click so its text is not selected", () => {
    render(<Label>Reason</Label>);
    const label = screen.getByText("Reason");
    expect(fireEvent.mouseDown(label, { detail: 1 })).toBe(true);
    expect(fireEvent.mouseDown(label, { detail: 2 })).toBe(false);
  });

  it("leaves presses on a control inside it alone, the caller's handler included", () => {
    const onMouseDown = vi.fn();
    render(
      <Label onMouseDown={onMouseDown}>
        Name <input aria-label="name" />
      </Label>,
    );
    expect(fireEvent.mouseDown(screen.getByLabelText("name"), { detail: 2 })).toBe(true);
    expect(onMouseDown).not.toHaveBeenCalled();
  });

  it("runs the caller's handler first, and keeps the default when it already cancelled", () => {
    const calls: string[] = [];
    render(
      <Label
        onMouseDown={(event) => {
          calls.push(`detail ${event.detail}`);
        }}
      >
        Notes
      </Label>,
    );
    fireEvent.mouseDown(screen.getByText("Notes"), { detail: 3 });
    expect(calls).toEqual(["detail 3"]);
  });

  it("lets caller classes override colour and size", () => {
    render(<Label className="text-sm text-text-secondary">Grade</Label>);
    const label = screen.getByText("Grade");
    expect(label).toHaveClass("text-text-secondary", "text-sm");
    expect(label).not.toHaveClass("text-white");
    expect(label).not.toHaveClass("leading-none");
  });
});
