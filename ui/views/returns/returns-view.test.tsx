import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiRequest } from "../../api/request";
import { ServiceError } from "../../api";
import type { ReturnRecord } from "../../model";
import { deferred, fakeService, sentRequests, type ApiRequestMock } from "../shared/fake-service";
import { ReturnsView } from "./returns-view";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));
const request = apiRequest as unknown as ApiRequestMock;

function aReturn(fields: Partial<ReturnRecord> & { id: number }): ReturnRecord {
  return {
    rmaNumber: `RMA-2026-${String(fields.id).padStart(6, "0")}`,
    status: "RMA_ISSUED",
    type: "CUSTOMER_RETURN",
    reason: "DEFECTIVE",
    customerName: "Ada Lovelace",
    customerEmail: "ada@example.com",
    originalPrice: 129.99,
    createdAt: "2026-03-07T12:00:00.000Z",
    updatedAt: "2026-03-08T12:00:00.000Z",
    ...fields,
  };
}

const LIST = [
  aReturn({ id: 1, status: "REQUESTED" }),
  aReturn({ id: 2, status: "IN_TRANSIT", reason: "WRONG_ITEM", originalPrice: 1234.5 }),
  aReturn({ id: 3, status: "RECEIVED", customerName: null, type: "INTERNAL_RETURN" }),
];

const ALL = "GET /returns?limit=100";

let messages: OperatorMessages;
beforeEach(() => {
  messages = spyOnOperatorMessages();
});
afterEach(() => vi.clearAllMocks());

const cardNumbers = () =>
  screen.queryAllByTestId("return-card").map((card) => card.querySelector(".font-mono")?.textContent);
const card = (rmaNumber: string) => screen.getByText(rmaNumber).closest("[data-testid=return-card]")!.parentElement!;
const selectedTabs = () =>
  screen
    .getAllByRole("tab")
    .filter((tab) => tab.getAttribute("aria-selected") === "true")
    .map((tab) => tab.textContent);

async function showView(routes: Record<string, unknown> = {}) {
  fakeService(request, { [ALL]: LIST, ...routes });
  const user = userEvent.setup();
  render(<ReturnsView />);
  await screen.findAllByTestId("return-card");
  return user;
}

describe("ReturnsView list", () => {
  it("asks for 100 returns of every status on first display, with the All tab active", async () => {
    const answer = deferred<ReturnRecord[]>();
    fakeService(request, { [ALL]: () => answer.promise });
    render(<ReturnsView />);
    expect(screen.getByRole("status", { name: "Loading" })).toBeInTheDocument();
    expect(sentRequests(request)).toEqual([{ method: "GET", path: "/returns?limit=100", body: undefined }]);
    expect(selectedTabs()).toEqual(["All"]);
    answer.resolve(LIST);

    await screen.findAllByTestId("return-card");
    expect(cardNumbers()).toEqual(["RMA-2026-000001", "RMA-2026-000002", "RMA-2026-000003"]);
    expect(within(card("RMA-2026-000002")).getByText("Wrong Item Sent")).toBeInTheDocument();
    expect(within(card("RMA-2026-000002")).getByText("$1,234.50")).toBeInTheDocument();
    expect(within(card("RMA-2026-000002")).getByText("In Transit")).toBeInTheDocument();
  });

  it("shows a card without customer starting with the type, and beams only on waiting returns", async () => {
    await showView();
    const facts = card("RMA-2026-000003").querySelector(".flex-wrap")!;
    expect(facts.firstElementChild?.textContent).toBe("Internal Transfer");
    expect(within(card("RMA-2026-000001")).getByText("Ada Lovelace")).toBeInTheDocument();
    const beams = ["RMA-2026-000001", "RMA-2026-000002", "RMA-2026-000003"].map(
      (number) => card(number).querySelector("[data-border-beam]") !== null,
    );
    expect(beams).toEqual([true, true, false]);
  });

  it("asks the service for the chosen tab's status, and not again for the tab already chosen", async () => {
    const user = await showView({ "GET /returns?status=IN_TRANSIT&limit=100": [LIST[1]] });
    await user.click(screen.getByRole("tab", { name: "In Transit" }));
    await waitFor(() => expect(cardNumbers()).toEqual(["RMA-2026-000002"]));
    await user.click(screen.getByRole("tab", { name: "In Transit" }));
    expect(sentRequests(request).map((sent) => sent.path)).toEqual([
      "/returns?limit=100",
      "/returns?status=IN_TRANSIT&limit=100",
    ]);
    expect(selectedTabs()).toEqual(["In Transit"]);
  });

  it("filters by any of the ten statuses in the panel, which leaves no tab active for the others", async () => {
    const user = await showView({ "GET /returns?status=APPROVED&limit=100": [] });
    await user.click(screen.getByRole("button", { name: "Filters" }));
    const select = screen.getByRole("combobox", { name: "Status" }) as HTMLSelectElement;
    expect(Array.from(select.options, (option) => option.text)).toEqual([
      "All Statuses",
      "Requested",
      "RMA Issued",
      "In Transit",
      "Received",
      "Inspecting",
      "Approved",
      "Denied",
      "Refunded",
      "Restocked",
      "Disposed",
    ]);

    await user.selectOptions(select, "APPROVED");
    expect(await screen.findByText("No returns found")).toBeInTheDocument();
    expect(selectedTabs()).toEqual([]);

    await user.click(screen.getByRole("tab", { name: "All" }));
    await screen.findAllByTestId("return-card");
    expect(select.value).toBe("");
    expect(sentRequests(request).map((sent) => sent.path)).toEqual([
      "/returns?limit=100",
      "/returns?status=APPROVED&limit=100",
      "/returns?limit=100",
    ]);
  });

  it("reloads the plain list for a blank search and sends no search", async () => {
    const user = await showView({ "GET /returns?status=RECEIVED&limit=100": [LIST[2]] });
    await user.click(screen.getByRole("tab", { name: "Received" }));
    await user.type(screen.getByPlaceholderText("Search by RMA, order ID, customer name..."), "   {Enter}");
    await waitFor(() => expect(request).toHaveBeenCalledTimes(3));
    expect(sentRequests(request).map((sent) => sent.path)).toEqual([
      "/returns?limit=100",
      "/returns?status=RECEIVED&limit=100",
      "/returns?status=RECEIVED&limit=100",
    ]);
  });

  it("searches with the text as typed and keeps the text when a tab replaces the results", async () => {
    const user = await showView({
      "GET /returns/search?q=%20ada%20l": [LIST[0]],
      "GET /returns?status=REQUESTED&limit=100": [LIST[0], LIST[1]],
    });
    const field = screen.getByPlaceholderText("Search by RMA, order ID, customer name...");
    await user.type(field, " ada l{Enter}");
    await waitFor(() => expect(cardNumbers()).toEqual(["RMA-2026-000001"]));
    expect(selectedTabs()).toEqual(["All"]);

    await user.click(screen.getByRole("tab", { name: "Requested" }));
    await waitFor(() => expect(cardNumbers()).toEqual(["RMA-2026-000001", "RMA-2026-000002"]));
    expect(field).toHaveValue(" ada l");
  });

  it.each([
    ["list", "GET /returns?status=DENIED&limit=100", "Failed to fetch returns:", "tab"],
    ["search", "GET /returns/search?q=zz", "Failed to search returns:", "search"],
  ])("keeps the list and writes the console line when a %s request fails", async (_kind, route, line, trigger) => {
    const failure = new ServiceError("database is locked");
    const user = await showView({ [route]: failure });
    if (trigger === "tab") {
      await user.click(screen.getByRole("button", { name: "Filters" }));
      await user.selectOptions(screen.getByRole("combobox", { name: "Status" }), "DENIED");
    } else {
      await user.type(screen.getByPlaceholderText("Search by RMA, order ID, customer name..."), "zz{Enter}");
    }
    await waitFor(() => expect(messages.consoleError).toHaveBeenCalledWith(line, failure));
    expect(cardNumbers()).toHaveLength(3);
    expect(messages.alert).not.toHaveBeenCalled();
  });

  it("shows the empty state after a failed first fetch", async () => {
    const failure = new TypeError("Failed to fetch");
    fakeService(request, { [ALL]: failure });
    render(<ReturnsView />);
    expect(await screen.findByText("No returns found")).toBeInTheDocument();
    expect(messages.consoleError).toHaveBeenCalledWith("Failed to fetch returns:", failure);
  });

  it("shows whichever answer arrives last, and the first to end clears loading", async () => {
    const tab = deferred<ReturnRecord[]>();
    const search = deferred<ReturnRecord[]>();
    const user = await showView({
      "GET /returns?status=RECEIVED&limit=100": () => tab.promise,
      "GET /returns/search?q=ada": () => search.promise,
    });
    await user.type(screen.getByPlaceholderText("Search by RMA, order ID, customer name..."), "ada{Enter}");
    await user.click(screen.getByRole("tab", { name: "Received" }));

    search.resolve([LIST[0]]);
    await waitFor(() => expect(cardNumbers()).toEqual(["RMA-2026-000001"]));
    tab.resolve([LIST[2]]);
    await waitFor(() => expect(cardNumbers()).toEqual(["RMA-2026-000003"]));
  });

  it("survives a return that lacks its required fields, in the list and in its details", async () => {
    const user = await showView({ [ALL]: [{ id: 12 } as ReturnRecord] });
    expect(screen.getAllByTestId("return-card")).toHaveLength(1);
    await user.click(screen.getByText("Original Price"));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "Return Details" })).toBeInTheDocument();
    expect(within(dialog).getByText("Created:").nextElementSibling?.textContent).toBe("N/A");
  });

  it("gives a return of an unknown status a card with an empty, colourless badge and no beam", async () => {
    await showView({ [ALL]: [aReturn({ id: 9, status: "ON_HOLD" as ReturnRecord["status"] })] });
    const badge = card("RMA-2026-000009").querySelector(".rounded-full.border") as HTMLElement;
    expect(badge.textContent).toBe("");
    expect(badge.className).not.toMatch(/(bg|text|border)-[a-z]+-\d00/);
    expect(card("RMA-2026-000009").querySelector("[data-border-beam]")).toBeNull();
  });
});

describe("ReturnsView details", () => {
  const detailsOf = async (record: ReturnRecord) => {
    const user = await showView({ [ALL]: [record] });
    await user.click(screen.getByText(record.rmaNumber || "Defective"));
    return { user, dialog: await screen.findByRole("dialog") };
  };
  const valueOf = (dialog: HTMLElement, caption: string) =>
    within(dialog).getByText(caption).nextElementSibling?.textContent;

  it("shows a return with its optional fields absent", async () => {
    const { dialog } = await detailsOf(
      aReturn({ id: 4, customerName: undefined, customerEmail: "", conditionOnReturn: "", returnCarrier: "UPS" }),
    );
    expect(within(dialog).getByRole("heading", { name: "RMA-2026-000004" })).toBeInTheDocument();
    expect(valueOf(dialog, "Customer Name")).toBe("N/A");
    expect(valueOf(dialog, "Customer Email")).toBe("N/A");
    expect(valueOf(dialog, "Refund Amount")).toBe("$0.00");
    expect(valueOf(dialog, "Restocking Fee")).toBe("$0.00");
    expect(valueOf(dialog, "Condition")).toBe("Pending");
    for (const caption of ["Reason Details", "Return Tracking", "Notes", "Received:", "Inspected:"]) {
      expect(within(dialog).queryByText(caption)).not.toBeInTheDocument();
    }
    expect(within(dialog).getByText("Created:").nextElementSibling?.textContent).toBe("Mar 7, 2026");
  });

  it("shows every field of a complete return", async () => {
    const { dialog } = await detailsOf(
      aReturn({
        id: 5,
        status: "APPROVED",
        type: "SUPPLIER_RETURN",
        reason: "DAMAGED_IN_SHIPPING",
        reasonDetails: "Box crushed",
        refundAmount: 100,
        restockingFee: 15.5,
        conditionOnReturn: "B - Minor Issues",
        returnCarrier: "Parcel Co",
        returnTrackingNumber: "PC123",
        notes: "line one\n  line two",
        receivedAt: "2026-03-09T12:00:00.000Z",
        inspectedAt: "2026-03-10T12:00:00.000Z",
      }),
    );
    expect(within(dialog).getByText("Approved")).toBeInTheDocument();
    expect(valueOf(dialog, "Return Type")).toBe("Supplier Return");
    expect(valueOf(dialog, "Reason")).toBe("Damaged in Shipping");
    expect(valueOf(dialog, "Reason Details")).toBe("Box crushed");
    expect(valueOf(dialog, "Refund Amount")).toBe("$100.00");
    expect(valueOf(dialog, "Restocking Fee")).toBe("$15.50");
    expect(valueOf(dialog, "Condition")).toBe("B - Minor Issues");
    expect(valueOf(dialog, "Return Tracking")).toBe("Parcel Co: PC123");
    expect(valueOf(dialog, "Notes")).toBe("line one\n  line two");
    expect(within(dialog).getByText("Received:").nextElementSibling?.textContent).toBe("Mar 9, 2026");
    expect(within(dialog).getByText("Inspected:").nextElementSibling?.textContent).toBe("Mar 10, 2026");
  });

  it("shows a tracking number without a carrier alone, titles an unnumbered return, and closes", async () => {
    const { user, dialog } = await detailsOf(aReturn({ id: 6, rmaNumber: "", returnTrackingNumber: "TRK-1" }));
    expect(within(dialog).getByRole("heading", { name: "Return Details" })).toBeInTheDocument();
    expect(valueOf(dialog, "Return Tracking")).toBe("TRK-1");
    await user.click(within(dialog).getByText("Close", { selector: "button" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
  });
});

describe("ReturnsView create", () => {
  async function openCreate(routes: Record<string, unknown> = {}) {
    const user = await showView({ "POST /returns": { id: 99 }, ...routes });
    await user.click(screen.getByRole("button", { name: "New Return" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "Create Return" })).toBeInTheDocument();
    return { user, dialog, field: (name: string) => within(dialog).getByLabelText(name) };
  }
  const posted = () => sentRequests(request).filter((sent) => sent.method === "POST");

  it("sends only type, reason and price when nothing else is filled in, then closes and reloads", async () => {
    const { user, field } = await openCreate();
    expect(field("Return Type")).toHaveValue("CUSTOMER_RETURN");
    expect(field("Reason *")).toHaveValue("DEFECTIVE");
    await user.type(field("Original Price *"), "0");
    await user.click(screen.getByRole("button", { name: "Create Return" }));

    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(posted()).toEqual([
      { method: "POST", path: "/returns", body: { type: "CUSTOMER_RETURN", reason: "DEFECTIVE", originalPrice: 0 } },
    ]);
    expect(sentRequests(request).at(-1)).toEqual({ method: "GET", path: "/returns?limit=100", body: undefined });
  });

  it("sends every field as typed, untrimmed, in the record's order", async () => {
    const { user, field } = await openCreate();
    await user.selectOptions(field("Return Type"), "INTERNAL_RETURN");
    await user.selectOptions(field("Reason *"), "MISSING_PARTS");
    await user.type(field("Customer Name"), " Grace ");
    await user.type(field("Customer Email"), "grace@example.com");
    await user.type(field("Order ID"), "ORD-7 ");
    await user.type(field("Original Price *"), "49.95");
    await user.type(field("Reason Details"), "no cable");
    await user.type(field("Notes"), "  fragile");
    await user.click(screen.getByRole("button", { name: "Create Return" }));

    await waitFor(() => expect(posted()).toHaveLength(1));
    expect(JSON.stringify(posted()[0].body)).toBe(
      JSON.stringify({
        type: "INTERNAL_RETURN",
        customerName: " Grace ",
        customerEmail: "grace@example.com",
        orderId: "ORD-7 ",
        reason: "MISSING_PARTS",
        reasonDetails: "no cable",
        originalPrice: 49.95,
        notes: "  fragile",
      }),
    );
  });

  it("reloads the list of the current status after a creation, even over search results", async () => {
    const { user } = await openCreate({
      "GET /returns?status=REQUESTED&limit=100": [LIST[0]],
      "GET /returns/search?q=ada": [LIST[1]],
    });
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    await user.click(screen.getByRole("tab", { name: "Requested" }));
    await user.type(screen.getByPlaceholderText("Search by RMA, order ID, customer name..."), "ada{Enter}");
    await waitFor(() => expect(cardNumbers()).toEqual(["RMA-2026-000002"]));

    await user.click(screen.getByRole("button", { name: "New Return" }));
    await user.type(within(await screen.findByRole("dialog")).getByLabelText("Original Price *"), "5");
    await user.click(screen.getByRole("button", { name: "Create Return" }));
    await waitFor(() => expect(cardNumbers()).toEqual(["RMA-2026-000001"]));
    expect(sentRequests(request).at(-1)?.path).toBe("/returns?status=REQUESTED&limit=100");
    expect(screen.getByPlaceholderText("Search by RMA, order ID, customer name...")).toHaveValue("ada");
  });

  it("keeps the dialog and its entries after a failed creation and says so in a message box", async () => {
    const failure = new ServiceError("customerEmail is not an e-mail address");
    const { user, field } = await openCreate({ "POST /returns": failure });
    await user.type(field("Customer Name"), "Grace");
    await user.type(field("Original Price *"), "10");
    await user.click(screen.getByRole("button", { name: "Create Return" }));

    await waitFor(() => expect(messages.alert).toHaveBeenCalledWith("Failed to create return"));
    expect(messages.consoleError).toHaveBeenCalledWith("Failed to create return:", failure);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(field("Customer Name")).toHaveValue("Grace");
    expect(field("Original Price *")).toHaveValue(10);
    expect(screen.getByRole("button", { name: "Create Return" })).toBeEnabled();
    expect(sentRequests(request).filter((sent) => sent.method === "GET")).toHaveLength(1);
  });

  it("keeps the button busy while the creation runs, and a late success still reloads", async () => {
    const creation = deferred();
    const { user, field } = await openCreate({ "POST /returns": () => creation.promise });
    await user.type(field("Original Price *"), "10");
    await user.click(screen.getByRole("button", { name: "Create Return" }));
    expect(screen.getByRole("button", { name: "Create Return" })).toBeDisabled();
    await user.type(field("Original Price *"), "{Enter}");
    await user.click(screen.getByRole("button", { name: "Close" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());

    creation.resolve({ id: 100 });
    await waitFor(() => expect(sentRequests(request).filter((sent) => sent.method === "GET")).toHaveLength(2));
    expect(posted()).toHaveLength(1);
  });

  it.each([
    ["no price", ""],
    ["a negative price", "-1"],
    ["a price with three decimals", "12.345"],
  ])("refuses %s before sending anything", async (_case, price) => {
    const { user, field } = await openCreate();
    if (price) await user.type(field("Original Price *"), price);
    await user.click(screen.getByRole("button", { name: "Create Return" }));
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(posted()).toEqual([]);
  });

  it("opens the form afresh each time", async () => {
    const { user, field } = await openCreate();
    await user.type(field("Customer Name"), "Grace");
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    await user.click(screen.getByRole("button", { name: "New Return" }));
    expect(within(await screen.findByRole("dialog")).getByLabelText("Customer Name")).toHaveValue("");
    expect(posted()).toEqual([]);
  });
});
