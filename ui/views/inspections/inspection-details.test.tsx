import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { InspectionRecord } from "../../model";
import "../shared/view-test-setup";
import { InspectionDetails } from "./inspection-details";
import { inspectionRecord } from "../shared/test-records";

function renderDetails(fields: Partial<InspectionRecord>) {
  const onClose = vi.fn();
  render(<InspectionDetails inspection={inspectionRecord(fields)} onClose={onClose} />);
  return { onClose };
}

/** The condition tiles as [text, look] pairs, in order. */
const tiles = () =>
  within(screen.getByRole("list"))
    .getAllByRole("listitem")
    .map((tile) => [tile.textContent, tile.getAttribute("data-look")]);

describe("InspectionDetails", () => {
  it.each([
    [
      "all checks passed",
      { isFunctional: true, hasOriginalPackaging: true, hasAllAccessories: true, hasPhysicalDamage: false },
      [
        ["Functional", "success"],
        ["Original Packaging", "success"],
        ["All Accessories", "success"],
        ["No Physical Damage", "success"],
      ],
    ],
    [
      "all checks failed",
      { isFunctional: false, hasOriginalPackaging: false, hasAllAccessories: false, hasPhysicalDamage: true },
      [
        ["Non-functional", "error"],
        ["Original Packaging", "neutral"],
        ["All Accessories", "neutral"],
        ["Has Physical Damage", "error"],
      ],
    ],
    [
      "flags missing, which count as false",
      {
        isFunctional: undefined,
        hasOriginalPackaging: undefined,
        hasAllAccessories: undefined,
        hasPhysicalDamage: undefined,
      },
      [
        ["Non-functional", "error"],
        ["Original Packaging", "neutral"],
        ["All Accessories", "neutral"],
        ["No Physical Damage", "success"],
      ],
    ],
  ])("shows the condition tiles with %s", (_case, flags, expected) => {
    renderDetails(flags);
    expect(tiles()).toEqual(expected);
  });

  it("shows who inspected when, the grade and the recommendation", () => {
    renderDetails({
      grade: "D",
      rmaNumber: "RMA-2026-000044",
      inspectedBy: "Lee Park",
      recommendedDisposition: "SALVAGE",
    });
    expect(screen.getByText("D")).toBeInTheDocument();
    expect(screen.getByText("RMA-2026-000044")).toBeInTheDocument();
    expect(screen.getByText("Inspected By").nextElementSibling).toHaveTextContent("Lee Park");
    expect(screen.getByText("Inspected At").nextElementSibling).toHaveTextContent(/^[A-Z][a-z]{2} \d{1,2}, 2026$/);
    expect(screen.getByText("Recommended Disposition").nextElementSibling).toHaveTextContent("Salvage");
  });

  it("shows the damage description and the notes, line breaks kept, only when present", () => {
    renderDetails({ damageDescription: "Crack in the lid", notes: "Line one\n  line two" });
    expect(screen.getByText("Damage Description").nextElementSibling).toHaveTextContent("Crack in the lid");
    const notes = screen.getByText("Notes").nextElementSibling as HTMLElement;
    expect(notes.textContent).toBe("Line one\n  line two");
    expect(notes).toHaveClass("whitespace-pre-wrap");
  });

  it.each([
    ["absent", undefined],
    ["null", null],
    ["empty", ""],
  ])("leaves out damage and notes sections that are %s", (_case, value) => {
    renderDetails({ damageDescription: value, notes: value });
    expect(screen.queryByText("Damage Description")).not.toBeInTheDocument();
    expect(screen.queryByText("Notes")).not.toBeInTheDocument();
  });

  it("closes through its Close button", async () => {
    const { onClose } = renderDetails({});
    await userEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
