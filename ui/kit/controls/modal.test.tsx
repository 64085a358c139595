import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { recordAnimations, stopRecordingAnimations } from "../effects/recorded-animations";
import { Modal } from "./modal";

function Harness({ title }: { title?: string }) {
  const [open, setOpen] = useState(true);
  return (
    <Modal isOpen={open} onClose={() => setOpen(false)} title={title}>
      <p>Body text</p>
      <input aria-label="field" />
    </Modal>
  );
}

describe("Modal", () => {
  it("stays open for clicks in the panel and for Escape, and closes on a backdrop click", async () => {
    render(<Harness title="Return Details" />);
    const dialog = screen.getByRole("dialog");
    await userEvent.click(screen.getByText("Body text"));
    await userEvent.keyboard("{Escape}");
    expect(screen.getByRole("dialog")).toBeInTheDocument();

    await userEvent.click(dialog.parentElement!);
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
  });

  it("the close button of the title row calls onClose", async () => {
    const onClose = vi.fn();
    render(
      <Modal isOpen onClose={onClose} title="Create Return">
        x
      </Modal>,
    );
    expect(screen.getByRole("heading", { level: 2, name: "Create Return" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("without a title has no title row and no close button", () => {
    render(<Harness />);
    expect(screen.queryByRole("heading")).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Close" })).not.toBeInTheDocument();
  });

  it("does not close when a press starting in the panel is released over the backdrop", () => {
    const onClose = vi.fn();
    render(
      <Modal isOpen onClose={onClose}>
        <input aria-label="field" />
      </Modal>,
    );
    const backdrop = screen.getByRole("dialog").parentElement!;
    fireEvent.pointerDown(screen.getByLabelText("field"));
    fireEvent.click(backdrop);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("takes another maximum width from the caller", () => {
    render(
      <Modal isOpen onClose={() => {}} className="max-w-2xl">
        x
      </Modal>,
    );
    expect(screen.getByRole("dialog")).toHaveClass("max-w-2xl");
    expect(screen.getByRole("dialog")).not.toHaveClass("max-w-lg");
  });
});

describe("Modal opened again while it closes", () => {
  afterEach(stopRecordingAnimations);

  function Reopenable() {
    const [open, setOpen] = useState(true);
    return (
      <>
        <button type="button" onClick={() => setOpen(true)}>
          Open
        </button>
        <Modal isOpen={open} onClose={() => setOpen(false)} title="Receive Return">
          <input aria-label="Received By" />
        </Modal>
      </>
    );
  }

  it("starts with fresh content rather than taking back the closing one with its entries", async () => {
    const animations = recordAnimations();
    const user = userEvent.setup();
    render(<Reopenable />);
    await user.type(screen.getByLabelText("Received By"), "Lee");
    await user.click(screen.getByRole("button", { name: "Close" }));
    // The closing animation is still running: the old panel is in the document.
    expect(screen.getByLabelText("Received By")).toHaveValue("Lee");
    const closing = animations.filter((animation) => animation.state === "running");
    await user.click(screen.getByRole("button", { name: "Open", hidden: true }));
    expect(screen.getAllByLabelText("Received By")).toHaveLength(2);

    await act(async () => {
      for (const animation of closing) await animation.finish();
    });
    expect(screen.getAllByLabelText("Received By")).toHaveLength(1);
    expect(screen.getByLabelText("Received By")).toHaveValue("");
  });
});

describe("Modal closing", () => {
  afterEach(stopRecordingAnimations);

  it("keeps backdrop, panel and content until both have gone back, then removes them", async () => {
    const animations = recordAnimations();
    const { rerender } = render(
      <Modal isOpen onClose={() => {}} title="Return Details">
        <p>Body text</p>
      </Modal>,
    );
    const panel = screen.getByRole("dialog");
    const backdrop = panel.parentElement!;
    // Both enter: the backdrop fades in, the panel springs in from its smaller, lower look.
    expect(animations.map((animation) => animation.element)).toEqual([backdrop, panel]);
    expect(animations[0].keyframes.map((frame) => frame.opacity)).toEqual(["0", "1"]);
    expect(animations[0].options).toMatchObject({ duration: 300, easing: "cubic-bezier(0.25, 0.1, 0.35, 1)" });
    expect(animations[1].keyframes[0].opacity).toBe("0");
    expect(animations[1].options.duration).toBeGreaterThan(200);

    rerender(
      <Modal isOpen={false} onClose={() => {}} title="Return Details">
        {null}
      </Modal>,
    );
    const [fade, spring] = animations.slice(2);
    expect([fade.element, spring.element]).toEqual([backdrop, panel]);
    expect([fade.keyframes[1].opacity, spring.keyframes[1].opacity]).toEqual(["0", "0"]);
    expect(screen.getByText("Body text")).toBeInTheDocument();

    await act(fade.finish);
    expect(screen.getByRole("dialog")).toBe(panel);
    await act(spring.finish);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(backdrop).not.toBeInTheDocument();
  });
});
