import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { MotionGlobalConfig } from "motion/react";
import { afterEach, describe, expect, it, vi } from "vitest";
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
  afterEach(() => {
    MotionGlobalConfig.skipAnimations = false;
  });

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
    MotionGlobalConfig.skipAnimations = false;
    const user = userEvent.setup();
    render(<Reopenable />);
    await user.type(screen.getByLabelText("Received By"), "Lee");
    await user.click(screen.getByRole("button", { name: "Close" }));
    // The closing animation is still running: the old panel is in the document.
    expect(screen.getByLabelText("Received By")).toHaveValue("Lee");
    await user.click(screen.getByRole("button", { name: "Open", hidden: true }));

    await waitFor(() => expect(screen.getAllByLabelText("Received By")).toHaveLength(1));
    expect(screen.getByLabelText("Received By")).toHaveValue("");
  });
});
