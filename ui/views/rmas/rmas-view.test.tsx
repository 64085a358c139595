import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiRequest } from "../../api/request";
import { ServiceError } from "../../api";
import type { RmaRecord } from "../../model";
import { deferred, fakeService, sentRequests, type ApiRequestMock } from "../shared/fake-service";
import { RmasView } from "./rmas-view";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));
const request = apiRequest as unknown as ApiRequestMock;

const DAY_MS = 86_400_000;
const inDays = (days: number) => new Date(Date.now() + days * DAY_MS).toISOString();

function anRma(fields: Partial<RmaRecord> & { id: number }): RmaRecord {
  return {
    rmaNumber: `RMA-2026-${String(fields.id).padStart(6, "0")}`,
    status: "ACTIVE",
    authorizedAt: "2026-03-07T12:00:00.000Z",
    authorizedBy: "system",
    expiresAt: inDays(20.5),
    ...fields,
  };
}

const LIST = [
  anRma({ id: 1, expiresAt: inDays(2.5), carrier: "FEDEX", returnTrackingNumber: "FX-778" }),
  anRma({ id: 2, expiresAt: inDays(9.5) }),
  anRma({ id: 3, expiresAt: inDays(-1) }),
  anRma({ id: 4, status: "USED", expiresAt: "2026-04-06T12:00:00.000Z", returnTrackingNumber: "1Z-NO-CARRIER" }),
  anRma({ id: 5, status: "EXPIRED", expiresAt: "2026-02-01T12:00:00.000Z" }),
  anRma({ id: 6, status: "CANCELLED", expiresAt: "2026-02-02T12:00:00.000Z" }),
];

let messages: OperatorMessages;
beforeEach(() => {
  messages = spyOnOperatorMessages();
});
afterEach(() => vi.clearAllMocks());

const numbers = () => screen.queryAllByTestId("rma-card").map((card) => card.querySelector(".font-mono")?.textContent);
const card = (rmaNumber: string) => screen.getByText(rmaNumber).closest("[data-testid=rma-card]")!.parentElement!;
const count = (status: string) => screen.getByTestId(`rma-count-${status}`).querySelector("p")?.textContent;
const counts = () => ["ACTIVE", "USED", "EXPIRED", "CANCELLED"].map(count);
const beamOf = (element: Element) => {
  const beam = element.querySelector("[data-border-beam] > div") as HTMLElement | null;
  return beam && { duration: beam.style.animationDuration, background: beam.style.background };
};
const searchField = () => screen.getByPlaceholderText("Search by RMA number or tracking...");
const posted = () => sentRequests(request).filter((sent) => sent.method === "POST");
const reloads = () => sentRequests(request).filter((sent) => sent.path === "/rmas").length;

async function showView(routes: Record<string, unknown> = {}) {
  fakeService(request, { "GET /rmas": LIST, ...routes });
  const user = userEvent.setup();
  render(<RmasView />);
  await screen.findAllByTestId("rma-card");
  return user;
}

describe("RmasView list", () => {
  it("fetches the whole list once and shows one card per RMA with the counts by status", async () => {
    const answer = deferred<RmaRecord[]>();
    fakeService(request, { "GET /rmas": () => answer.promise });
    render(<RmasView />);
    expect(screen.getByRole("status", { name: "Loading" })).toBeInTheDocument();
    answer.resolve(LIST);
    await screen.findAllByTestId("rma-card");

    expect(sentRequests(request)).toEqual([{ method: "GET", path: "/rmas", body: undefined }]);
    expect(numbers()).toEqual(LIST.map((rma) => rma.rmaNumber));
    expect(counts()).toEqual(["3", "1", "1", "1"]);
    expect(beamOf(screen.getByTestId("rma-count-ACTIVE"))?.duration).toBe("10s");
  });

  it.each([
    ["2.5 days away", "RMA-2026-000001", "3 days left", "text-error", "8s", "rgb(234, 179, 8), rgb(239, 68, 68)"],
    [
      "9.5 days away",
      "RMA-2026-000002",
      "10 days left",
      "text-text-primary",
      "12s",
      "rgb(34, 197, 94), rgb(16, 185, 129)",
    ],
    ["passed", "RMA-2026-000003", "Expired", "text-error", "8s", "rgb(234, 179, 8), rgb(239, 68, 68)"],
  ])("an active RMA whose expiry is %s", async (_case, number, text, colour, duration, colours) => {
    await showView();
    const expiry = within(card(number)).getByText("Expires").nextElementSibling as HTMLElement;
    expect(expiry.textContent).toBe(text);
    expect(expiry).toHaveClass(colour);
    expect(beamOf(card(number))?.duration).toBe(duration);
    expect(beamOf(card(number))?.background).toContain(colours);
    expect(within(card(number)).getByRole("button", { name: "Receive Return" })).toBeInTheDocument();
  });

  it.each([
    ["USED", "RMA-2026-000004", "Apr 6, 2026"],
    ["EXPIRED", "RMA-2026-000005", "Feb 1, 2026"],
    ["CANCELLED", "RMA-2026-000006", "Feb 2, 2026"],
  ])("a %s RMA shows its expiry date, no beam and no receive button", async (status, number, date) => {
    const user = await showView();
    expect(within(card(number)).getByText("Expires").nextElementSibling?.textContent).toBe(date);
    expect(within(card(number)).getByText(status)).toBeInTheDocument();
    expect(beamOf(card(number))).toBeNull();
    expect(within(card(number)).queryByRole("button", { name: "Receive Return" })).not.toBeInTheDocument();

    await user.click(screen.getByText(number));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getAllByRole("button").map((button) => button.textContent)).toEqual(["", "Close"]);
  });

  it("writes the carrier's label before a tracking number, nothing before one without a carrier", async () => {
    await showView();
    expect(within(card("RMA-2026-000001")).getByText("FedEx: FX-778")).toBeInTheDocument();
    expect(within(card("RMA-2026-000004")).getByText(": 1Z-NO-CARRIER")).toBeInTheDocument();
    expect(card("RMA-2026-000002").querySelector(".text-xs.font-mono")).toBeNull();
  });

  it.each([
    ["RMA number, any case", "rma-2026-00000", "", ["1", "2", "3", "4", "5", "6"]],
    ["tracking number, any case", "fx-7", "", ["1"]],
    ["tracking number without carrier", "NO-CARR", "", ["4"]],
    ["untrimmed text", " fx", "", []],
    ["the Expired tab: status EXPIRED only, not overdue active ones", "", "Expired", ["5"]],
    ["tab and search together", "000002", "Active", ["2"]],
  ])("narrows the list in the view: %s", async (_case, text, tab, ids) => {
    const user = await showView();
    if (tab) await user.click(screen.getByRole("tab", { name: tab }));
    if (text) await user.type(searchField(), text);
    await waitFor(() => expect(numbers()).toEqual(ids.map((id) => `RMA-2026-00000${id}`)));
    if (ids.length === 0) expect(screen.getByText("No RMAs found")).toBeInTheDocument();
    expect(counts()).toEqual(["3", "1", "1", "1"]);
    expect(sentRequests(request)).toHaveLength(1);
  });

  it.each([
    ["an empty list", []],
    ["a failed first fetch", new ServiceError("API Error: 502")],
  ])("shows no RMAs and zero counts for %s", async (_case, answer) => {
    fakeService(request, { "GET /rmas": answer });
    render(<RmasView />);
    expect(await screen.findByText("No RMAs found")).toBeInTheDocument();
    expect(counts()).toEqual(["0", "0", "0", "0"]);
    expect(beamOf(screen.getByTestId("rma-count-ACTIVE"))).toBeNull();
    if (answer instanceof Error) expect(messages.consoleError).toHaveBeenCalledWith("Failed to fetch RMAs:", answer);
    expect(messages.alert).not.toHaveBeenCalled();
  });

  it("survives an RMA that lacks its required fields", async () => {
    const user = await showView({ "GET /rmas": [{ id: 13, status: "ACTIVE" } as RmaRecord] });
    const lone = screen.getByTestId("rma-card");
    expect(within(lone).getByText("Expired")).toBeInTheDocument();
    await user.click(within(lone).getByText("ACTIVE"));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "RMA Details" })).toBeInTheDocument();
    await user.type(searchField(), "x");
    expect(screen.getByText("No RMAs found")).toBeInTheDocument();
  });

  it("gives an RMA of an unknown status a plain card that no tile counts", async () => {
    const odd = anRma({ id: 7, status: "SUSPENDED" as RmaRecord["status"], expiresAt: "2026-05-01T12:00:00.000Z" });
    await showView({ "GET /rmas": [odd] });
    const oddCard = card("RMA-2026-000007");
    const badge = within(oddCard).getByText("SUSPENDED");
    expect(badge.className).not.toMatch(/(bg|text|border)-[a-z]+-\d00/);
    expect(oddCard.querySelector("svg.lucide-circle-check-big, svg.lucide-package, svg.lucide-circle-x")).toBeNull();
    expect(beamOf(oddCard)).toBeNull();
    expect(within(oddCard).getByText("Expires").nextElementSibling?.textContent).toBe("May 1, 2026");
    expect(within(oddCard).queryByRole("button", { name: "Receive Return" })).not.toBeInTheDocument();
    expect(counts()).toEqual(["0", "0", "0", "0"]);
  });

  it("draws only the first cards of a long list, while search and counts cover all of it", async () => {
    const STATUSES = ["ACTIVE", "USED", "EXPIRED", "CANCELLED"] as const;
    const long = Array.from({ length: 2000 }, (_, i) => anRma({ id: i + 1, status: STATUSES[i % 4] }));
    const user = await showView({ "GET /rmas": long });

    const drawn = numbers();
    expect(drawn.length).toBeGreaterThan(5);
    expect(drawn.length).toBeLessThan(60);
    expect(drawn).toEqual(long.slice(0, drawn.length).map((rma) => rma.rmaNumber));
    expect(counts()).toEqual(["500", "500", "500", "500"]);

    await user.type(searchField(), "001999");
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-001999"]));
    await user.click(screen.getByText("RMA-2026-001999"));
    expect(await screen.findByRole("dialog")).toHaveTextContent("EXPIRED");
  });
});

describe("RmasView details", () => {
  async function openDetails(rma: RmaRecord, routes: Record<string, unknown> = {}) {
    const user = await showView({ "GET /rmas": [rma], ...routes });
    await user.click(screen.getByText(rma.rmaNumber || "ACTIVE"));
    return { user, dialog: await screen.findByRole("dialog") };
  }
  const valueOf = (dialog: HTMLElement, caption: string) =>
    within(dialog).getByText(caption).nextElementSibling?.textContent;

  it("shows the RMA's fields, with the optional blocks only when present", async () => {
    const { dialog } = await openDetails(
      anRma({
        id: 8,
        authorizedBy: "Dana",
        expiresAt: "2026-04-06T12:00:00.000Z",
        carrier: "UPS",
        returnTrackingNumber: "1Z-8",
        returnInstructions: "Ship to dock 4\n  ask for Lee",
        specialHandling: "Lithium battery",
      }),
    );
    expect(within(dialog).getByRole("heading", { name: "RMA-2026-000008" })).toBeInTheDocument();
    expect(valueOf(dialog, "Authorized By")).toBe("Dana");
    expect(valueOf(dialog, "Authorized At")).toBe("Mar 7, 2026");
    expect(valueOf(dialog, "Expires At")).toBe("Apr 6, 2026");
    expect(valueOf(dialog, "Carrier")).toBe("UPS");
    expect(valueOf(dialog, "Tracking Number")).toBe("1Z-8");
    expect(valueOf(dialog, "Return Instructions")).toBe("Ship to dock 4\n  ask for Lee");
    expect(valueOf(dialog, "Special Handling")).toBe("Lithium battery");
  });

  it("says when no carrier is known and titles an unnumbered RMA", async () => {
    const { dialog } = await openDetails(anRma({ id: 9, rmaNumber: "" }));
    expect(within(dialog).getByRole("heading", { name: "RMA Details" })).toBeInTheDocument();
    expect(valueOf(dialog, "Carrier")).toBe("Not specified");
    for (const caption of ["Tracking Number", "Return Instructions", "Special Handling"]) {
      expect(within(dialog).queryByText(caption)).not.toBeInTheDocument();
    }
  });

  it("extends by 30 days, reloads and closes", async () => {
    const { user, dialog } = await openDetails(LIST[0], { "POST /rmas/RMA-2026-000001/extend": LIST[0] });
    await user.click(within(dialog).getByRole("button", { name: "Extend 30 Days" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(posted()).toEqual([{ method: "POST", path: "/rmas/RMA-2026-000001/extend", body: { days: 30 } }]);
    expect(reloads()).toBe(2);
  });

  it("cancels after confirmation with the fixed reason, reloads and closes", async () => {
    const { user, dialog } = await openDetails(LIST[0], { "POST /rmas/RMA-2026-000001/cancel": LIST[0] });
    await user.click(within(dialog).getByRole("button", { name: "Cancel RMA" }));
    expect(messages.confirm).toHaveBeenCalledWith("Are you sure you want to cancel this RMA?");
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(posted()).toEqual([
      { method: "POST", path: "/rmas/RMA-2026-000001/cancel", body: { reason: "Cancelled via UI" } },
    ]);
    expect(reloads()).toBe(2);
  });

  it("sends nothing and stays open when the cancellation is not confirmed", async () => {
    messages.confirm.mockReturnValue(false);
    const { user, dialog } = await openDetails(LIST[0]);
    await user.click(within(dialog).getByRole("button", { name: "Cancel RMA" }));
    expect(posted()).toEqual([]);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });

  it.each([
    ["Extend 30 Days", "extend", "Failed to extend RMA"],
    ["Cancel RMA", "cancel", "Failed to cancel RMA"],
  ])("keeps the dialog open and says so when %s fails", async (button, action, text) => {
    const failure = new ServiceError("RMA RMA-2026-000001 is USED; only an ACTIVE RMA can change");
    const { user, dialog } = await openDetails(LIST[0], { [`POST /rmas/RMA-2026-000001/${action}`]: failure });
    await user.click(within(dialog).getByRole("button", { name: button }));
    await waitFor(() => expect(messages.alert).toHaveBeenCalledWith(text));
    expect(messages.consoleError).toHaveBeenCalledWith(`${text}:`, failure);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(within(dialog).getByRole("button", { name: button })).toBeEnabled();
    expect(reloads()).toBe(1);
  });

  it("lets a cancellation start while an extension runs; each button is busy only for its own request", async () => {
    const extension = deferred();
    const cancellation = deferred();
    const { user, dialog } = await openDetails(LIST[0], {
      "POST /rmas/RMA-2026-000001/extend": () => extension.promise,
      "POST /rmas/RMA-2026-000001/cancel": () => cancellation.promise,
    });
    await user.click(within(dialog).getByRole("button", { name: "Extend 30 Days" }));
    expect(within(dialog).getByRole("button", { name: "Extend 30 Days" })).toBeDisabled();
    expect(within(dialog).getByRole("button", { name: "Cancel RMA" })).toBeEnabled();
    await user.click(within(dialog).getByRole("button", { name: "Cancel RMA" }));
    expect(within(dialog).getByRole("button", { name: "Cancel RMA" })).toBeDisabled();
    expect(posted().map((sent) => sent.path)).toEqual([
      "/rmas/RMA-2026-000001/extend",
      "/rmas/RMA-2026-000001/cancel",
    ]);

    extension.resolve({});
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    cancellation.reject(new ServiceError("RMA is CANCELLED"));
    await waitFor(() => expect(messages.alert).toHaveBeenCalledWith("Failed to cancel RMA"));
    expect(reloads()).toBe(2);
  });

  it("sends a key with a slash as one path segment", async () => {
    const odd = anRma({ id: 10, rmaNumber: "RMA/10 A" });
    const { user, dialog } = await openDetails(odd, { "POST /rmas/RMA%2F10%20A/extend": odd });
    await user.click(within(dialog).getByRole("button", { name: "Extend 30 Days" }));
    await waitFor(() => expect(posted()).toHaveLength(1));
    expect(posted()[0].path).toBe("/rmas/RMA%2F10%20A/extend");
  });
});

describe("RmasView receive", () => {
  async function openReceive(routes: Record<string, unknown> = {}) {
    const user = await showView({ "POST /rmas/RMA-2026-000002/receive": {}, ...routes });
    await user.click(within(card("RMA-2026-000002")).getByRole("button", { name: "Receive Return" }));
    const dialog = await screen.findByRole("dialog");
    return { user, dialog, field: (name: string) => within(dialog).getByLabelText(name) };
  }

  it("opens the receive dialog without opening the details", async () => {
    const { dialog } = await openReceive();
    expect(screen.getAllByRole("dialog")).toHaveLength(1);
    expect(within(dialog).getByRole("heading", { name: "Receive Return" })).toBeInTheDocument();
    expect(within(dialog).getByText("RMA-2026-000002")).toBeInTheDocument();
  });

  it("sends the receiver alone when nothing else is filled in, then closes and reloads", async () => {
    const { user, field } = await openReceive();
    await user.type(field("Received By *"), "Lee");
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Receive Return" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(posted()).toEqual([{ method: "POST", path: "/rmas/RMA-2026-000002/receive", body: { receivedBy: "Lee" } }]);
    expect(reloads()).toBe(2);
  });

  it("sends every entry as typed", async () => {
    const { user, field } = await openReceive();
    await user.type(field("Received By *"), " Lee Park ");
    await user.type(field("Location"), "Bin A-23 ");
    await user.type(field("Notes"), "box dented{Enter}  tape ok");
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Receive Return" }));
    await waitFor(() => expect(posted()).toHaveLength(1));
    expect(posted()[0].body).toEqual({
      receivedBy: " Lee Park ",
      returnLocation: "Bin A-23 ",
      notes: "box dented\n  tape ok",
    });
  });

  it("refuses an empty or blank receiver before sending anything", async () => {
    const { user, field } = await openReceive();
    const submit = within(screen.getByRole("dialog")).getByRole("button", { name: "Receive Return" });
    await user.click(submit);
    expect(messages.alert).not.toHaveBeenCalled();
    await user.type(field("Received By *"), "   ");
    await user.click(submit);
    expect(messages.alert).toHaveBeenCalledWith("Please enter who received the return");
    expect(posted()).toEqual([]);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });

  it("keeps the dialog and its entries after a failed receipt", async () => {
    const failure = new ServiceError("RMA RMA-2026-000002 is EXPIRED");
    const { user, field } = await openReceive({ "POST /rmas/RMA-2026-000002/receive": failure });
    await user.type(field("Received By *"), "Lee");
    await user.type(field("Location"), "Bin 4");
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Receive Return" }));
    await waitFor(() => expect(messages.alert).toHaveBeenCalledWith("Failed to receive return"));
    expect(messages.consoleError).toHaveBeenCalledWith("Failed to receive return:", failure);
    expect(field("Received By *")).toHaveValue("Lee");
    expect(field("Location")).toHaveValue("Bin 4");
    expect(reloads()).toBe(1);
  });

  it("closes on Cancel without sending and opens empty the next time", async () => {
    const { user, field } = await openReceive();
    await user.type(field("Received By *"), "Lee");
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    await user.click(within(card("RMA-2026-000002")).getByRole("button", { name: "Receive Return" }));
    expect(within(await screen.findByRole("dialog")).getByLabelText("Received By *")).toHaveValue("");
    expect(posted()).toEqual([]);
  });
});

describe("RmasView requests that answer after their dialog has gone", () => {
  const receiveButton = (rmaNumber: string) =>
    within(card(rmaNumber)).getByRole("button", { name: "Receive Return" });
  const receivedBy = () => within(screen.getByRole("dialog")).getByLabelText("Received By *");

  it.each([
    ["another RMA's receive dialog", "RMA-2026-000001"],
    ["the same RMA's receive dialog", "RMA-2026-000002"],
  ])("a late receipt reloads the list and leaves %s open with its entries", async (_case, reopened) => {
    const answer = deferred<unknown>();
    const user = await showView({ "POST /rmas/RMA-2026-000002/receive": () => answer.promise });
    await user.click(receiveButton("RMA-2026-000002"));
    await user.type(receivedBy(), "Lee");
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Receive Return" }));
    await waitFor(() => expect(posted()).toHaveLength(1));
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());

    await user.click(receiveButton(reopened));
    await user.type(receivedBy(), "Kim");
    answer.resolve({});
    await waitFor(() => expect(reloads()).toBe(2));

    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText(reopened)).toBeInTheDocument();
    expect(receivedBy()).toHaveValue("Kim");
  });

  it("a late extension reloads the list and leaves another RMA's details open", async () => {
    const answer = deferred<unknown>();
    const user = await showView({ "POST /rmas/RMA-2026-000001/extend": () => answer.promise });
    await user.click(screen.getByText("RMA-2026-000001"));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Extend 30 Days" }));
    await waitFor(() => expect(posted()).toHaveLength(1));
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Close" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());

    await user.click(screen.getByText("RMA-2026-000004"));
    await screen.findByRole("dialog");
    answer.resolve({});
    await waitFor(() => expect(reloads()).toBe(2));
    expect(within(screen.getByRole("dialog")).getByRole("heading", { name: "RMA-2026-000004" })).toBeInTheDocument();
  });
});
