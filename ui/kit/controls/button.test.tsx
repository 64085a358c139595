import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { Button, type ButtonVariant } from "./button";

describe("Button", () => {
  it("while loading shows the spinner before the caption, is disabled and ignores clicks", async () => {
    const onClick = vi.fn();
    render(
      <Button loading onClick={onClick}>
        Save
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Save" });
    expect(button).toBeDisabled();
    expect(button.firstElementChild?.tagName.toLowerCase()).toBe("svg");
    expect(button.firstElementChild).toHaveClass("animate-spin");
    expect(button).toHaveTextContent("Save");
    expect(button.className).toContain("disabled:opacity-50");
    await userEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
  });

  it("calls its click handler when enabled and passes the caller's type", async () => {
    const onClick = vi.fn();
    render(
      <Button type="submit" onClick={onClick}>
        Go
      </Button>,
    );
    await userEvent.click(screen.getByRole("button", { name: "Go" }));
    expect(onClick).toHaveBeenCalledOnce();
    expect(screen.getByRole("button")).toHaveAttribute("type", "submit");
  });

  it("a variant outside the table adds no colours but keeps the shape", () => {
    render(<Button variant={"toString" as ButtonVariant}>Odd</Button>);
    const button = screen.getByRole("button");
    const classes = button.className.split(" ");
    expect(classes.filter((name) => /^(hover:)?(bg|text|border|shadow)-/.test(name))).toEqual(["text-sm"]);
    expect(button.className).toContain("rounded-lg");
    expect(button.className).toContain("px-5");
  });

  it("caller classes add to the variant's look", () => {
    render(
      <Button variant="danger" className="mt-4 w-full">
        Deny
      </Button>,
    );
    expect(screen.getByRole("button")).toHaveClass("bg-error", "text-white", "mt-4", "w-full");
  });
});
