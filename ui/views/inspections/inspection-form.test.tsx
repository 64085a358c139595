import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../api";
import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { InspectionForm } from "./inspection-form";
import { actionsOf, deferred, fakeReturnsService } from "../shared/fake-returns-service";
import { returnRecord } from "../shared/test-records";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));

const target = returnRecord({ id: 7, rmaNumber: "RMA-2026-000007" });

function renderForm(routes: Record<string, unknown> = {}) {
  const sent = fakeReturnsService({ "POST /inspections/quick": {}, "POST /inspections": {}, ...routes });
  const onClose = vi.fn();
  const onCreated = vi.fn();
  render(<InspectionForm returnRecord={target} onClose={onClose} onCreated={onCreated} />);
  return { sent, onClose, onCreated, user: userEvent.setup() };
}

const inspectorField = () => screen.getByLabelText("Inspector Name *");
const submitButton = () => screen.getByRole("button", { name: "Complete Inspection" });
const modeTab = (name: string) => screen.getByRole("tab", { name });
const stepStates = () => screen.getAllByRole("listitem").map((step) => step.getAttribute("data-state"));

let spies: OperatorMessages;
beforeEach(() => {
  spies = spyOnOperatorMessages();
});

describe("InspectionForm", () => {
  it("opens in quick mode with grade B, the return's number and steps up to the grade assignment", () => {
    renderForm();
    expect(screen.getByText("RMA-2026-000007")).toBeInTheDocument();
    expect(modeTab("Quick Inspection")).toHaveAttribute("aria-selected", "true");
    expect(screen.getByRole("button", { name: "B" })).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByText("B - Minor Issues")).toBeInTheDocument();
    expect(screen.queryByLabelText("Item is functional")).not.toBeInTheDocument();
    expect(stepStates()).toEqual(["done", "done", "current", "upcoming"]);
    expect(screen.getByRole("listitem", { current: "step" })).toHaveTextContent("Grade Assignment");
  });

  it("marks every step before the disposition done in detailed mode", async () => {
    const { user } = renderForm();
    await user.click(modeTab("Detailed Inspection"));
    expect(stepStates()).toEqual(["done", "done", "done", "current"]);
    expect(screen.getByRole("listitem", { current: "step" })).toHaveTextContent("Disposition");
    // Done steps show a tick instead of their number; the current one keeps its number.
    expect(screen.getAllByRole("listitem")[0]).not.toHaveTextContent("1");
    expect(screen.getAllByRole("listitem")[3]).toHaveTextContent("4");
  });

  it.each([
    ["without notes", "", { returnId: 7, inspectedBy: "  Lee Park ", grade: "D" }],
    ["with notes", "Scuffed\n lid", { returnId: 7, inspectedBy: "  Lee Park ", grade: "D", notes: "Scuffed\n lid" }],
  ])("sends a quick inspection %s, the name untrimmed", async (_case, notes, body) => {
    const { user, sent, onCreated } = renderForm();
    await user.type(inspectorField(), "  Lee Park ");
    await user.click(screen.getByRole("button", { name: "D" }));
    expect(screen.getByText("D - Significant Issues")).toBeInTheDocument();
    if (notes) await user.type(screen.getByLabelText("Notes"), notes);
    await user.click(submitButton());
    await waitFor(() => expect(onCreated).toHaveBeenCalledTimes(1));
    expect(actionsOf(sent)).toEqual([{ method: "POST", path: "/inspections/quick", body }]);
  });

  it("keeps detailed values out of a quick inspection, and keeps them across mode switches", async () => {
    const { user, sent, onCreated } = renderForm();
    await user.click(modeTab("Detailed Inspection"));
    await user.click(screen.getByLabelText("Item is functional"));
    await user.click(screen.getByLabelText("Has physical damage"));
    await user.type(screen.getByLabelText("Damage Description"), "Cracked");
    await user.selectOptions(screen.getByLabelText("Recommended Disposition"), "Salvage");
    await user.click(modeTab("Quick Inspection"));
    await user.click(modeTab("Detailed Inspection"));

    expect(screen.getByLabelText("Item is functional")).not.toBeChecked();
    expect(screen.getByLabelText("Has physical damage")).toBeChecked();
    expect(screen.getByLabelText("Damage Description")).toHaveValue("Cracked");
    expect(screen.getByLabelText("Recommended Disposition")).toHaveValue("SALVAGE");

    await user.click(modeTab("Quick Inspection"));
    await user.type(inspectorField(), "Lee");
    await user.click(submitButton());
    await waitFor(() => expect(onCreated).toHaveBeenCalled());
    expect(actionsOf(sent)[0].body).toEqual({ returnId: 7, inspectedBy: "Lee", grade: "B" });
  });

  it("sends the initial checks of a detailed inspection when only the name was entered", async () => {
    const { user, sent, onCreated } = renderForm();
    await user.click(modeTab("Detailed Inspection"));
    await user.type(inspectorField(), "Lee");
    await user.click(submitButton());
    await waitFor(() => expect(onCreated).toHaveBeenCalled());
    expect(actionsOf(sent)).toEqual([
      {
        method: "POST",
        path: "/inspections",
        body: {
          returnId: 7,
          inspectedBy: "Lee",
          grade: "B",
          isFunctional: true,
          hasOriginalPackaging: false,
          hasAllAccessories: false,
          hasPhysicalDamage: false,
          recommendedDisposition: "RESTOCK",
        },
      },
    ]);
  });

  it("still sends a damage description whose box was unticked after typing it", async () => {
    const { user, sent, onCreated } = renderForm();
    await user.click(modeTab("Detailed Inspection"));
    await user.type(inspectorField(), "Lee");
    await user.click(screen.getByLabelText("Has physical damage"));
    await user.type(screen.getByLabelText("Damage Description"), "Dent on the side");
    await user.click(screen.getByText("Has physical damage")); // the row's text toggles the box too
    expect(screen.queryByLabelText("Damage Description")).not.toBeInTheDocument();
    await user.click(submitButton());
    await waitFor(() => expect(onCreated).toHaveBeenCalled());
    expect(actionsOf(sent)[0].body).toMatchObject({ hasPhysicalDamage: false, damageDescription: "Dent on the side" });
  });

  it("leaves an empty name to the field's required check and sends nothing", async () => {
    const { user, sent } = renderForm();
    await user.click(submitButton());
    expect(inspectorField()).toBeInvalid();
    expect(spies.alert).not.toHaveBeenCalled();
    expect(sent).toEqual([]);
  });

  it("refuses a name of blanks with a message box and sends nothing", async () => {
    const { user, sent } = renderForm();
    await user.type(inspectorField(), "   ");
    await user.click(submitButton());
    expect(spies.alert).toHaveBeenCalledWith("Please enter inspector name");
    expect(sent).toEqual([]);
  });

  it("selects a grade without submitting the form", async () => {
    const { user, sent } = renderForm();
    await user.type(inspectorField(), "Lee");
    await user.click(screen.getByRole("button", { name: "F" }));
    expect(screen.getByRole("button", { name: "F" })).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByRole("button", { name: "B" })).toHaveAttribute("aria-pressed", "false");
    expect(screen.getByText("F - Non-functional")).toBeInTheDocument();
    expect(sent).toEqual([]);
  });

  it("is busy while recording, and on failure reports it and keeps everything entered", async () => {
    const answer = deferred();
    const { user, onCreated } = renderForm({ "POST /inspections": () => answer.promise });
    await user.click(modeTab("Detailed Inspection"));
    await user.type(inspectorField(), "Lee");
    await user.click(screen.getByLabelText("Has all accessories"));
    await user.click(submitButton());
    await waitFor(() => expect(submitButton()).toBeDisabled());

    const failure = new ServiceError("Return RMA-2026-000007 is INSPECTING; only a RECEIVED return can be inspected");
    answer.resolve(failure);
    await waitFor(() => expect(submitButton()).toBeEnabled());
    expect(spies.consoleError).toHaveBeenCalledWith("Failed to create inspection:", failure);
    expect(spies.alert).toHaveBeenCalledWith("Failed to create inspection");
    expect(onCreated).not.toHaveBeenCalled();
    expect(modeTab("Detailed Inspection")).toHaveAttribute("aria-selected", "true");
    expect(inspectorField()).toHaveValue("Lee");
    expect(screen.getByLabelText("Has all accessories")).toBeChecked();
  });

  it("closes through Cancel without sending anything", async () => {
    const { user, sent, onClose } = renderForm();
    await user.type(inspectorField(), "Lee");
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(sent).toEqual([]);
  });

  it("offers the dispositions in table order, Restock first", async () => {
    const { user } = renderForm();
    await user.click(modeTab("Detailed Inspection"));
    const options = within(screen.getByLabelText("Recommended Disposition")).getAllByRole("option");
    expect(options.map((option) => option.textContent)).toEqual([
      "Restock",
      "Refurbish",
      "Salvage",
      "Dispose",
      "Return to Supplier",
    ]);
  });
});
