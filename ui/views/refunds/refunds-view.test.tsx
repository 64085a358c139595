import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../api";
import type { RefundRecord } from "../../model";
import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { RefundsView } from "./refunds-view";
import { actionsOf, deferred, fakeReturnsService, type Route } from "../shared/fake-returns-service";
import { refundRecord, returnQueue } from "../shared/test-records";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));

const LIST = "GET /refunds?limit=100";
const AWAITING = "GET /returns/awaiting-refund";

const REFUNDS: RefundRecord[] = [
  refundRecord({ id: 1, refundId: "REF-2026-000001", rmaNumber: "RMA-2026-000031", status: "APPROVED", netRefund: 25 }),
  refundRecord({ id: 2, refundId: "REF-2026-000002", rmaNumber: "RMA-2026-000032", status: "PENDING", netRefund: 100 }),
  refundRecord({
    id: 3,
    refundId: "REF-2026-000003",
    rmaNumber: "RMA-2026-000033",
    status: "APPROVED",
    netRefund: 10.5,
  }),
  refundRecord({
    id: 4,
    refundId: "REF-2026-000004",
    rmaNumber: "RMA-2026-000034",
    status: "PROCESSED",
    processedBy: "Kim",
    processedAt: "2026-03-07T00:05:00.000Z",
  }),
  refundRecord({ id: 5, refundId: "REF-2026-000005", status: "CANCELLED", refundType: "NONE", netRefund: 0 }),
  refundRecord({ id: 6, refundId: "REF-2026-000006", status: "ON_HOLD" as RefundRecord["status"] }),
];

function renderView(routes: Record<string, Route>) {
  const sent = fakeReturnsService(routes);
  render(<RefundsView />);
  return { sent, user: userEvent.setup() };
}

const shownRefundIds = () => screen.queryAllByText(/^REF-2026-/).map((element) => element.textContent);
const figure = (caption: string) => within(screen.getByRole("group", { name: caption }));
const figureValue = (caption: string) =>
  figure(caption).getByText(caption).parentElement!.nextElementSibling!.textContent;
const queue = () => screen.queryByRole("region", { name: "Awaiting Refund Approval" });
const cardOf = (refundId: string) => screen.getByText(refundId).closest("div.cursor-pointer") as HTMLElement;
const gets = (sent: { method: string }[]) => sent.filter((request) => request.method === "GET").length;

let spies: OperatorMessages;
beforeEach(() => {
  spies = spyOnOperatorMessages();
});
afterEach(() => vi.useRealTimers());

describe("RefundsView", () => {
  it("shows the figures over the whole lists, processed today by the UTC date", async () => {
    // 00:10 UTC: still the 6th west of UTC, but the 7th is what counts.
    vi.useFakeTimers({ toFake: ["Date"], now: new Date("2026-03-07T00:10:00.000Z") });
    const yesterday = refundRecord({
      id: 7,
      refundId: "REF-2026-000007",
      status: "PROCESSED",
      processedAt: "2026-03-06T23:30:00.000Z",
    });
    renderView({ [LIST]: [...REFUNDS, yesterday], [AWAITING]: returnQueue(3) });
    await waitFor(() => expect(shownRefundIds()).toHaveLength(7));
    expect(figureValue("Awaiting Approval")).toBe("3");
    expect(figureValue("Ready to Process")).toBe("2");
    expect(figureValue("Pending Amount")).toBe("$35.50");
    expect(figureValue("Processed Today")).toBe("1");
    // Beams run on the tiles whose figure is above 0, never on "Processed Today".
    expect(
      screen
        .getAllByRole("group")
        .filter((tile) => tile.querySelector("[data-border-beam]"))
        .map((tile) => tile.getAttribute("aria-label")),
    ).toEqual(["Awaiting Approval", "Ready to Process", "Pending Amount"]);
  });

  it("asks for both lists at once and shows zero figures and the empty state when the list fails", async () => {
    const failure = new ServiceError("API Error: 500");
    const { sent } = renderView({ [LIST]: failure, [AWAITING]: returnQueue(2) });
    expect(await screen.findByText("No refunds found")).toBeInTheDocument();
    expect(sent.map((request) => `${request.method} ${request.path}`)).toEqual([LIST, AWAITING]);
    expect(spies.consoleError).toHaveBeenCalledWith("Failed to fetch data:", failure);
    expect(spies.alert).not.toHaveBeenCalled();
    expect(queue()).not.toBeInTheDocument();
    expect(figureValue("Awaiting Approval")).toBe("0");
    expect(figureValue("Pending Amount")).toBe("$0.00");
    expect(document.querySelector("[data-border-beam]")).toBeNull();
  });

  it("hides the queue silently when the awaiting list fails", async () => {
    renderView({ [LIST]: REFUNDS, [AWAITING]: new TypeError("Failed to fetch") });
    await waitFor(() => expect(shownRefundIds()).toHaveLength(6));
    expect(queue()).not.toBeInTheDocument();
    expect(figureValue("Awaiting Approval")).toBe("0");
    expect(spies.consoleError).not.toHaveBeenCalled();
  });

  it("counts all awaiting returns but shows cards for the first six, with price and customer", async () => {
    const waiting = returnQueue(9);
    waiting[0] = { ...waiting[0], customerName: "", originalPrice: 1234.5 };
    renderView({ [LIST]: [], [AWAITING]: waiting });
    const section = await screen.findByRole("region", { name: "Awaiting Refund Approval" });
    expect(within(section).getByRole("heading")).toHaveTextContent("Awaiting Refund Approval (9)");
    expect(within(section).getAllByRole("button", { name: "Approve" })).toHaveLength(6);
    expect(within(section).getAllByRole("button", { name: "Deny" })).toHaveLength(6);
    expect(within(section).queryByText("RMA-Q-7")).not.toBeInTheDocument();
    expect(within(section).getByText("$1,234.50")).toBeInTheDocument();
    expect(within(section).getByText("Unknown Customer")).toBeInTheDocument();
  });

  it.each([
    [
      "All",
      "",
      [
        "REF-2026-000001",
        "REF-2026-000002",
        "REF-2026-000003",
        "REF-2026-000004",
        "REF-2026-000005",
        "REF-2026-000006",
      ],
    ],
    ["Pending", "", ["REF-2026-000002"]],
    ["Approved", "", ["REF-2026-000001", "REF-2026-000003"]],
    ["Processed", "", ["REF-2026-000004"]],
    ["All", "ref-2026-000005", ["REF-2026-000005"]],
    ["All", "rma-2026-00003", ["REF-2026-000001", "REF-2026-000002", "REF-2026-000003", "REF-2026-000004"]],
    ["Approved", "000033", ["REF-2026-000003"]],
  ])("filters by the %s tab and the search %j", async (tab, search, expected) => {
    const { user } = renderView({ [LIST]: REFUNDS, [AWAITING]: [] });
    await waitFor(() => expect(shownRefundIds()).toHaveLength(6));
    await user.click(screen.getByRole("tab", { name: tab }));
    if (search) await user.type(screen.getByPlaceholderText("Search refunds..."), search);
    expect(shownRefundIds()).toEqual(expected);
    expect(figureValue("Ready to Process")).toBe("2");
  });

  it("offers Process and a border beam on approved refunds only, and draws unknown statuses plainly", async () => {
    renderView({ [LIST]: REFUNDS, [AWAITING]: [] });
    await waitFor(() => expect(shownRefundIds()).toHaveLength(6));
    const offersProcess = REFUNDS.map(
      (refund) => !!within(cardOf(refund.refundId)).queryByRole("button", { name: "Process" }),
    );
    const hasBeam = REFUNDS.map((refund) => !!cardOf(refund.refundId).querySelector("[data-border-beam]"));
    expect(offersProcess).toEqual([true, false, true, false, false, false]);
    expect(hasBeam).toEqual([true, false, true, false, false, false]);

    const odd = cardOf("REF-2026-000006");
    expect(within(odd).getByText("ON_HOLD")).toHaveAttribute("class", expect.not.stringContaining("bg-"));
    expect(odd.querySelector("svg.lucide-circle-check-big, svg.lucide-clock, svg.lucide-circle-x")).toBeNull();
    expect(within(cardOf("REF-2026-000005")).getByText("No Refund")).toBeInTheDocument();
  });

  it("opens a refund's details from its card", async () => {
    const { user } = renderView({ [LIST]: REFUNDS, [AWAITING]: [] });
    await user.click(await screen.findByText("REF-2026-000004"));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "REF-2026-000004" })).toBeInTheDocument();
    expect(within(dialog).getByText("Processed By").nextElementSibling).toHaveTextContent("Kim");
  });

  it("opens the process dialog from the Process button without opening the details", async () => {
    const { user } = renderView({ [LIST]: REFUNDS, [AWAITING]: [] });
    await waitFor(() => expect(shownRefundIds()).toHaveLength(6));
    await user.click(within(cardOf("REF-2026-000003")).getByRole("button", { name: "Process" }));
    const dialogs = await screen.findAllByRole("dialog");
    expect(dialogs).toHaveLength(1);
    expect(within(dialogs[0]).getByRole("heading", { name: "Process Refund" })).toBeInTheDocument();
    expect(within(dialogs[0]).getByText("$10.50")).toBeInTheDocument();
  });

  it("denies after confirmation and reloads; without confirmation nothing happens", async () => {
    const routes: Record<string, Route> = {
      [LIST]: [],
      [AWAITING]: returnQueue(2),
      "POST /refunds/deny": () => {
        routes[AWAITING] = returnQueue(2).slice(1);
        return { refundType: "NONE" };
      },
    };
    const { user, sent } = renderView(routes);
    const section = await screen.findByRole("region", { name: "Awaiting Refund Approval" });

    spies.confirm.mockReturnValueOnce(false);
    await user.click(within(section).getAllByRole("button", { name: "Deny" })[0]);
    expect(spies.confirm).toHaveBeenCalledWith("Deny this refund?");
    expect(actionsOf(sent)).toEqual([]);

    await user.click(within(section).getAllByRole("button", { name: "Deny" })[0]);
    await waitFor(() =>
      expect(within(queue()!).getByRole("heading")).toHaveTextContent("Awaiting Refund Approval (1)"),
    );
    expect(actionsOf(sent)).toEqual([
      { method: "POST", path: "/refunds/deny", body: { returnId: 1, reason: "Denied via UI" } },
    ]);
    expect(gets(sent)).toBe(4);
  });

  it("writes a failed denial to the console only, and lets Deny be pressed again", async () => {
    const failure = new ServiceError("Return RMA-Q-1 is DENIED");
    const answers = [deferred(), deferred()];
    const { user, sent } = renderView({
      [LIST]: [],
      [AWAITING]: returnQueue(1),
      "POST /refunds/deny": () => answers[actionsOf(sent).length - 1].promise,
    });
    const deny = await screen.findByRole("button", { name: "Deny" });
    await user.click(deny);
    expect(deny).toBeEnabled();
    await user.click(deny);
    expect(actionsOf(sent)).toHaveLength(2);

    answers[0].resolve(failure);
    await waitFor(() => expect(spies.consoleError).toHaveBeenCalledWith("Failed to deny refund:", failure));
    expect(spies.alert).not.toHaveBeenCalled();
    answers[1].resolve({});
    await waitFor(() => expect(gets(sent)).toBe(4));
  });

  it("approves from the queue, closes the dialog and reloads both lists", async () => {
    const routes: Record<string, Route> = {
      [LIST]: [],
      [AWAITING]: returnQueue(1, { originalPrice: 40 }),
      "POST /refunds/full": () => {
        routes[LIST] = [refundRecord({ refundId: "REF-2026-000077" })];
        routes[AWAITING] = [];
        return {};
      },
    };
    const { user, sent } = renderView(routes);
    await user.click(await screen.findByRole("button", { name: "Approve" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "Approve Refund" })).toBeInTheDocument();
    await user.type(within(dialog).getByLabelText("Approved By *"), "Sam");
    await user.click(within(dialog).getByRole("button", { name: "Approve Refund" }));

    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(await screen.findByText("REF-2026-000077")).toBeInTheDocument();
    expect(queue()).not.toBeInTheDocument();
    expect(actionsOf(sent)).toEqual([
      { method: "POST", path: "/refunds/full", body: { returnId: 1, approvedBy: "Sam", includeShipping: false } },
    ]);
  });

  it("processes an approved refund by its refundId and reloads; a late failure still tells", async () => {
    const late = deferred();
    const routes: Record<string, Route> = {
      [LIST]: REFUNDS,
      [AWAITING]: [],
      "POST /refunds/REF-2026-000001/process": () => {
        routes[LIST] = REFUNDS.map((refund) =>
          refund.id === 1 ? { ...refund, status: "PROCESSED" as const } : refund,
        );
        return {};
      },
      "POST /refunds/REF-2026-000003/process": () => late.promise,
    };
    const { user, sent } = renderView(routes);
    await waitFor(() => expect(shownRefundIds()).toHaveLength(6));
    await user.click(within(cardOf("REF-2026-000001")).getByRole("button", { name: "Process" }));
    await user.type(await screen.findByLabelText("Processed By *"), "Kim");
    await user.click(screen.getByRole("button", { name: "Process Refund" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    await waitFor(() =>
      expect(within(cardOf("REF-2026-000001")).queryByRole("button", { name: "Process" })).toBeNull(),
    );
    expect(actionsOf(sent)[0]).toEqual({
      method: "POST",
      path: "/refunds/REF-2026-000001/process",
      body: { processedBy: "Kim" },
    });

    await user.click(within(cardOf("REF-2026-000003")).getByRole("button", { name: "Process" }));
    await user.type(await screen.findByLabelText("Processed By *"), "Kim");
    await user.click(screen.getByRole("button", { name: "Process Refund" }));
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    late.resolve(new ServiceError("Refund REF-2026-000003 is PROCESSED"));
    await waitFor(() => expect(spies.alert).toHaveBeenCalledWith("Failed to process refund"));
  });
});
