import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../api";
import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { RefundProcessForm } from "./refund-process-form";
import { actionsOf, deferred, fakeReturnsService } from "../shared/fake-returns-service";
import { refundRecord } from "../shared/test-records";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));

const PATH = "/refunds/REF%2F2026%20X/process";

function renderForm(route: unknown = {}) {
  const sent = fakeReturnsService({ [`POST ${PATH}`]: route });
  const onClose = vi.fn();
  const onProcessed = vi.fn();
  // A refundId with a slash and a space travels as one encoded path segment.
  render(
    <RefundProcessForm
      refund={refundRecord({ refundId: "REF/2026 X", netRefund: 1234.5 })}
      onClose={onClose}
      onProcessed={onProcessed}
    />,
  );
  return { sent, onClose, onProcessed, user: userEvent.setup() };
}

const processor = () => screen.getByLabelText("Processed By *");
const method = () => screen.getByLabelText("Refund Method");
const submit = () => screen.getByRole("button", { name: "Process Refund" });

let spies: OperatorMessages;
beforeEach(() => {
  spies = spyOnOperatorMessages();
});

describe("RefundProcessForm", () => {
  it("opens empty with the refund's number, its net amount and the methods in order", () => {
    renderForm();
    expect(screen.getByText("REF/2026 X")).toBeInTheDocument();
    expect(screen.getByText("Amount to Refund").nextElementSibling).toHaveTextContent("$1,234.50");
    expect(processor()).toHaveValue("");
    expect(method()).toHaveValue("");
    expect(screen.getByPlaceholderText("e.g., TXN-123456")).toHaveValue("");
    expect(
      within(method())
        .getAllByRole("option")
        .map((option) => option.textContent),
    ).toEqual([
      "Select method...",
      "Original Payment Method",
      "PayPal",
      "Credit Card",
      "Bank Transfer",
      "Store Credit",
      "Check",
    ]);
  });

  it.each([
    ["only the processor when nothing else was entered", {}, { processedBy: " Kim" }],
    [
      "method, transaction and notes as typed",
      { method: "Original Payment Method", transaction: " TXN-1 ", notes: "Paid\n twice? no" },
      { processedBy: " Kim", refundMethod: "Original Payment", transactionId: " TXN-1 ", notes: "Paid\n twice? no" },
    ],
    ["a method alone", { method: "Bank Transfer" }, { processedBy: " Kim", refundMethod: "Bank Transfer" }],
  ])("sends %s", async (_case, entries: { method?: string; transaction?: string; notes?: string }, body) => {
    const { user, sent, onProcessed } = renderForm();
    await user.type(processor(), " Kim");
    if (entries.method) await user.selectOptions(method(), entries.method);
    if (entries.transaction) await user.type(screen.getByLabelText("Transaction ID"), entries.transaction);
    if (entries.notes) await user.type(screen.getByLabelText("Notes"), entries.notes);
    await user.click(submit());
    await waitFor(() => expect(onProcessed).toHaveBeenCalledTimes(1));
    expect(actionsOf(sent)).toEqual([{ method: "POST", path: PATH, body }]);
  });

  it("leaves an empty processor to the required check and refuses blanks with a message box", async () => {
    const { user, sent } = renderForm();
    await user.click(submit());
    expect(processor()).toBeInvalid();
    expect(spies.alert).not.toHaveBeenCalled();
    await user.type(processor(), "   ");
    await user.click(submit());
    expect(spies.alert).toHaveBeenCalledWith("Please enter processor name");
    expect(sent).toEqual([]);
  });

  it("is busy while processing, and on failure reports it and keeps everything entered", async () => {
    const answer = deferred();
    const { user, onProcessed } = renderForm(() => answer.promise);
    await user.type(processor(), "Kim");
    await user.selectOptions(method(), "PayPal");
    await user.click(submit());
    await waitFor(() => expect(submit()).toBeDisabled());
    const failure = new ServiceError("Refund REF/2026 X is PROCESSED; only an APPROVED refund can be processed");
    answer.resolve(failure);
    await waitFor(() => expect(submit()).toBeEnabled());
    expect(spies.consoleError).toHaveBeenCalledWith("Failed to process refund:", failure);
    expect(spies.alert).toHaveBeenCalledWith("Failed to process refund");
    expect(onProcessed).not.toHaveBeenCalled();
    expect(processor()).toHaveValue("Kim");
    expect(method()).toHaveValue("PayPal");
  });

  it("closes through Cancel without sending anything", async () => {
    const { user, sent, onClose } = renderForm();
    await user.type(processor(), "Kim");
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(sent).toEqual([]);
  });
});
