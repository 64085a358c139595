import { render, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceError, apiRequest } from "../../api";
import type { HistoryEntry } from "../../model";
import { RefundDetails } from "../refunds/refund-details";
import { fakeService, type ApiRequestMock } from "./fake-service";
import { HistorySection } from "./history-section";
import { refundRecord } from "./test-records";
import { spyOnOperatorMessages, type OperatorMessages } from "./view-test-setup";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));

const request = apiRequest as unknown as ApiRequestMock;
const HISTORY = "GET /returns/42/history";

const entry = (fields: Partial<HistoryEntry>): HistoryEntry => ({
  at: "2026-03-07T14:05:00.000Z",
  action: "return.create",
  person: "system",
  desk: null,
  rmaId: null,
  inspectionId: null,
  refundId: null,
  details: {},
  ...fields,
});

let messages: OperatorMessages;
beforeEach(() => {
  request.mockReset();
  messages = spyOnOperatorMessages();
});

const section = () => screen.getByText("History").closest("section") as HTMLElement;

describe("HistorySection", () => {
  it("shows one row per entry, oldest first, with the action's label, the person, the desk and the details", async () => {
    fakeService(request, {
      [HISTORY]: [
        entry({ action: "return.create", details: { type: "CUSTOMER_RETURN", originalPrice: 129.99 } }),
        entry({ action: "inspection.create", person: "Marcus", desk: "desk-03", inspectionId: 7, details: { grade: "B", disposition: "RESTOCK" } }),
        entry({ action: "refund.process", person: "Tom", desk: "desk-04", refundId: 9, details: { amount: 12.5, method: "PayPal" } }),
      ],
    });
    render(<HistorySection returnId={42} />);
    const rows = await within(section()).findAllByRole("listitem");
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringMatching(/^Return created.*system.*Type: Customer Return · Price: \$129\.99$/),
      expect.stringMatching(/^Inspected.*Marcus · desk-03.*Grade: B · Disposition: Restock$/),
      expect.stringMatching(/^Refund paid.*Tom · desk-04.*Amount: \$12\.50 · Method: PayPal$/),
    ]);
    expect(rows[0]).toHaveTextContent("Mar 7, 2026");
    expect(messages.consoleError).not.toHaveBeenCalled();
  });

  it.each([
    ["the service fails", new ServiceError("database unreachable", 503)],
    ["the connection is cut", new TypeError("Failed to fetch")],
    ["the answer is no list", { error: "odd" }],
  ])("shows one quiet line when %s, and nothing else of the dialog changes", async (_name, answer) => {
    fakeService(request, { [HISTORY]: answer });
    render(<RefundDetails refund={refundRecord({ returnId: 42, netRefund: 71.5 })} onClose={() => {}} />);
    expect(await within(section()).findByText("History is not available right now.")).toBeInTheDocument();
    expect(within(section()).queryByRole("listitem")).toBeNull();
    // The refund itself is still shown in full, and nobody is interrupted by a message box.
    expect(screen.getByText("Net Refund").nextElementSibling).toHaveTextContent("$71.50");
    expect(screen.getByRole("button", { name: "Close" })).toBeInTheDocument();
    expect(messages.alert).not.toHaveBeenCalled();
    if (answer instanceof Error) expect(messages.consoleError).toHaveBeenCalledWith("Failed to fetch history:", answer);
  });

  it("asks for the history of the record's own return when the dialog opens", async () => {
    fakeService(request, { [HISTORY]: [] });
    render(<RefundDetails refund={refundRecord({ returnId: 42 })} onClose={() => {}} />);
    expect(section()).toHaveAttribute("data-history", "loading");
    await vi.waitFor(() => expect(section()).toHaveAttribute("data-history", "loaded"));
    expect(request.mock.calls.map(([path]) => path)).toEqual(["/returns/42/history"]);
  });
});
