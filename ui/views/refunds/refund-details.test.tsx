import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { RefundRecord } from "../../model";
import "../shared/view-test-setup";
import { RefundDetails } from "./refund-details";
import { refundRecord } from "../shared/test-records";

function renderDetails(fields: Partial<RefundRecord>) {
  const onClose = vi.fn();
  render(<RefundDetails refund={refundRecord(fields)} onClose={onClose} />);
  return { onClose };
}

const valueOf = (caption: string) => screen.getByText(caption).nextElementSibling;

describe("RefundDetails", () => {
  it("shows the amounts with fee and shipping, and the service's own net", () => {
    renderDetails({
      status: "APPROVED",
      refundType: "PARTIAL",
      rmaNumber: "RMA-2026-000050",
      originalAmount: 100,
      refundAmount: 80,
      restockingFee: 12.5,
      shippingRefund: 4,
      netRefund: 71.5,
    });
    expect(screen.getByText("APPROVED")).toBeInTheDocument();
    expect(valueOf("RMA Number")).toHaveTextContent("RMA-2026-000050");
    expect(valueOf("Refund Type")).toHaveTextContent("Partial Refund");
    expect(valueOf("Original Amount")).toHaveTextContent("$100.00");
    expect(valueOf("Refund Amount")).toHaveTextContent("$80.00");
    expect(valueOf("Restocking Fee")).toHaveTextContent("-$12.50");
    expect(valueOf("Shipping Refund")).toHaveTextContent("+$4.00");
    expect(valueOf("Net Refund")).toHaveTextContent("$71.50");
  });

  it.each([
    ["0", 0],
    ["absent", undefined],
    ["null", null],
  ])("leaves out fee and shipping rows that are %s", (_case, value) => {
    renderDetails({ restockingFee: value, shippingRefund: value });
    expect(screen.queryByText("Restocking Fee")).not.toBeInTheDocument();
    expect(screen.queryByText("Shipping Refund")).not.toBeInTheDocument();
  });

  it("shows approval, processing, transaction and notes blocks when present", () => {
    renderDetails({
      status: "PROCESSED",
      approvedBy: "Sam Reed",
      approvedAt: "2026-03-05T12:00:00.000Z",
      processedBy: "Kim Lo",
      processedAt: "2026-03-07T12:00:00.000Z",
      transactionId: "TXN-99",
      notes: "First line\n  second",
    });
    expect(valueOf("Approved By")).toHaveTextContent("Sam Reed");
    expect(valueOf("Approved At")).toHaveTextContent(/^Mar \d, 2026$/);
    expect(valueOf("Processed By")).toHaveTextContent("Kim Lo");
    expect(valueOf("Processed At")).toHaveTextContent(/^Mar \d, 2026$/);
    expect(valueOf("Transaction ID")).toHaveTextContent("TXN-99");
    expect(valueOf("Notes")!.textContent).toBe("First line\n  second");
  });

  it("leaves out every optional block that is missing, and the times of a person without one", () => {
    renderDetails({
      approvedBy: "Sam Reed",
      approvedAt: null,
      processedBy: undefined,
      processedAt: "2026-03-07T12:00:00.000Z",
      transactionId: "",
      notes: null,
    });
    expect(valueOf("Approved By")).toHaveTextContent("Sam Reed");
    for (const caption of ["Approved At", "Processed By", "Processed At", "Transaction ID", "Notes"]) {
      expect(screen.queryByText(caption)).not.toBeInTheDocument();
    }
  });

  it("closes through its Close button", async () => {
    const { onClose } = renderDetails({});
    await userEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
