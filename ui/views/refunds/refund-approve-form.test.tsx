import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../api";
import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { RefundApproveForm } from "./refund-approve-form";
import { actionsOf, deferred, fakeReturnsService } from "../shared/fake-returns-service";
import { returnRecord } from "../shared/test-records";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));

function renderForm(price = 40, routes: Record<string, unknown> = {}) {
  const sent = fakeReturnsService({ "POST /refunds": {}, "POST /refunds/full": {}, ...routes });
  const onClose = vi.fn();
  const onApproved = vi.fn();
  render(
    <RefundApproveForm
      returnRecord={returnRecord({ id: 12, rmaNumber: "RMA-2026-000012", originalPrice: price })}
      onClose={onClose}
      onApproved={onApproved}
    />,
  );
  return { sent, onClose, onApproved, user: userEvent.setup() };
}

const net = () => screen.getByTestId("net-refund").textContent;
const amount = (caption: string) => screen.getByLabelText(caption) as HTMLInputElement;
const approver = () => screen.getByLabelText("Approved By *");
const submit = () => screen.getByRole("button", { name: "Approve Refund" });
const typeTab = (name: string) => screen.getByRole("tab", { name });

async function replace(user: ReturnType<typeof userEvent.setup>, field: HTMLElement, text: string) {
  await user.clear(field);
  if (text) await user.type(field, text);
}

let spies: OperatorMessages;
beforeEach(() => {
  spies = spyOnOperatorMessages();
});

describe("RefundApproveForm", () => {
  it("opens on Full Refund with the price as the net amount, no amount entries, and the four types in order", () => {
    renderForm(49.99);
    expect(screen.getByText("RMA-2026-000012")).toBeInTheDocument();
    expect(screen.getAllByRole("tab").map((tab) => tab.textContent)).toEqual([
      "Full Refund",
      "Partial Refund",
      "Store Credit",
      "Replacement",
    ]);
    expect(typeTab("Full Refund")).toHaveAttribute("aria-selected", "true");
    expect(net()).toBe("$49.99");
    expect(screen.queryByLabelText("Refund Amount")).not.toBeInTheDocument();
  });

  it("sends a full approval without the notes typed there", async () => {
    const { user, sent, onApproved } = renderForm();
    await user.type(approver(), " Sam ");
    await user.type(screen.getByLabelText("Notes"), "not sent");
    await user.click(submit());
    await waitFor(() => expect(onApproved).toHaveBeenCalledTimes(1));
    expect(actionsOf(sent)).toEqual([
      { method: "POST", path: "/refunds/full", body: { returnId: 12, approvedBy: " Sam ", includeShipping: false } },
    ]);
  });

  it.each([
    ["shipping entered under Partial Refund, then back to Full", "4", true],
    ["shipping left at 0", "0", false],
    ["shipping cleared", "", false],
  ])("sends includeShipping for %s", async (_case, shipping, expected) => {
    const { user, sent, onApproved } = renderForm();
    await user.click(typeTab("Partial Refund"));
    await replace(user, amount("Shipping Refund"), shipping);
    await user.click(typeTab("Full Refund"));
    expect(net()).toBe("$40.00");
    await user.type(approver(), "Sam");
    await user.click(submit());
    await waitFor(() => expect(onApproved).toHaveBeenCalled());
    expect(actionsOf(sent)[0].body).toEqual({ returnId: 12, approvedBy: "Sam", includeShipping: expected });
  });

  it("shows the price, 0 and 0 under Partial Refund, keeping the entries across type changes", async () => {
    const { user } = renderForm(49.99);
    await user.click(typeTab("Partial Refund"));
    expect(amount("Refund Amount")).toHaveValue(49.99);
    expect(amount("Restocking Fee")).toHaveValue(0);
    expect(amount("Shipping Refund")).toHaveValue(0);
    expect(net()).toBe("$49.99");
    await replace(user, amount("Restocking Fee"), "5");
    await user.click(typeTab("Store Credit"));
    expect(amount("Restocking Fee")).toHaveValue(5);
  });

  it.each([
    ["fee and shipping", { amount: "40", fee: "5", shipping: "7.5" }, "$42.50"],
    ["a fee above the amount", { amount: "10", fee: "15", shipping: "0" }, "-$5.00"],
    ["a cleared amount", { amount: "", fee: "2", shipping: "7" }, "$5.00"],
    ["every entry cleared", { amount: "", fee: "", shipping: "" }, "$0.00"],
    ["unrounded cents", { amount: "0.1", fee: "0", shipping: "0.2" }, "$0.30"],
  ])("previews the net amount of %s", async (_case, entries, expected) => {
    const { user } = renderForm();
    await user.click(typeTab("Partial Refund"));
    await replace(user, amount("Refund Amount"), entries.amount);
    await replace(user, amount("Restocking Fee"), entries.fee);
    await replace(user, amount("Shipping Refund"), entries.shipping);
    expect(net()).toBe(expected);
  });

  it.each([
    [
      "Partial Refund with fee, shipping and notes",
      "Partial Refund",
      { amount: "40", fee: "5", shipping: "7.5", notes: "Box dented" },
      {
        returnId: 12,
        refundType: "PARTIAL",
        refundAmount: 40,
        restockingFee: 5,
        shippingRefund: 7.5,
        approvedBy: "Sam",
        notes: "Box dented",
      },
    ],
    [
      "Store Credit with zero fee and shipping left out",
      "Store Credit",
      { amount: "30", fee: "0", shipping: "", notes: "" },
      { returnId: 12, refundType: "STORE_CREDIT", refundAmount: 30, approvedBy: "Sam" },
    ],
    [
      "Replacement with a cleared amount sent as null",
      "Replacement",
      { amount: "", fee: "0", shipping: "0", notes: "" },
      { returnId: 12, refundType: "REPLACEMENT", refundAmount: null, approvedBy: "Sam" },
    ],
    [
      "a fee above the amount, sent as entered",
      "Partial Refund",
      { amount: "10", fee: "15", shipping: "0", notes: "" },
      { returnId: 12, refundType: "PARTIAL", refundAmount: 10, restockingFee: 15, approvedBy: "Sam" },
    ],
  ])("sends %s", async (_case, tab, entries, body) => {
    const { user, sent, onApproved } = renderForm();
    await user.click(typeTab(tab));
    await replace(user, amount("Refund Amount"), entries.amount);
    await replace(user, amount("Restocking Fee"), entries.fee);
    await replace(user, amount("Shipping Refund"), entries.shipping);
    if (entries.notes) await user.type(screen.getByLabelText("Notes"), entries.notes);
    await user.type(approver(), "Sam");
    await user.click(submit());
    await waitFor(() => expect(onApproved).toHaveBeenCalled());
    expect(actionsOf(sent)).toEqual([{ method: "POST", path: "/refunds", body }]);
  });

  it.each([
    ["more than two decimals", "Refund Amount", "12.345"],
    ["a negative amount", "Restocking Fee", "-1"],
  ])("refuses %s at the entry and sends nothing", async (_case, caption, text) => {
    const { user, sent } = renderForm();
    await user.click(typeTab("Partial Refund"));
    await replace(user, amount(caption), text);
    await user.type(approver(), "Sam");
    await user.click(submit());
    expect(amount(caption)).toBeInvalid();
    expect(actionsOf(sent)).toEqual([]);
  });

  it("leaves an empty approver to the required check and refuses blanks with a message box", async () => {
    const { user, sent } = renderForm();
    await user.click(submit());
    expect(approver()).toBeInvalid();
    expect(spies.alert).not.toHaveBeenCalled();
    await user.type(approver(), "  ");
    await user.click(submit());
    expect(spies.alert).toHaveBeenCalledWith("Please enter approver name");
    expect(actionsOf(sent)).toEqual([]);
  });

  it("is busy while approving, and on failure reports it and keeps everything entered", async () => {
    const answer = deferred();
    const { user, onApproved } = renderForm(40, { "POST /refunds": () => answer.promise });
    await user.click(typeTab("Store Credit"));
    await replace(user, amount("Refund Amount"), "33");
    await user.type(approver(), "Sam");
    await user.click(submit());
    await waitFor(() => expect(submit()).toBeDisabled());
    const failure = new ServiceError("netRefund must not be below 0");
    answer.resolve(failure);
    await waitFor(() => expect(submit()).toBeEnabled());
    expect(spies.consoleError).toHaveBeenCalledWith("Failed to approve refund:", failure);
    expect(spies.alert).toHaveBeenCalledWith("Failed to approve refund");
    expect(onApproved).not.toHaveBeenCalled();
    expect(typeTab("Store Credit")).toHaveAttribute("aria-selected", "true");
    expect(amount("Refund Amount")).toHaveValue(33);
    expect(approver()).toHaveValue("Sam");
  });

  it("closes through Cancel without sending anything", async () => {
    const { user, sent, onClose } = renderForm();
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(sent).toEqual([]);
  });
});
