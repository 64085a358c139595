import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../api";
import type { InspectionRecord } from "../../model";
import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { InspectionsView } from "./inspections-view";
import { actionsOf, deferred, fakeReturnsService, type Route } from "../shared/fake-returns-service";
import { inspectionRecord, returnQueue } from "../shared/test-records";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));

const LIST = "GET /inspections?limit=100";
const AWAITING = "GET /returns/awaiting-inspection";

const INSPECTIONS: InspectionRecord[] = [
  inspectionRecord({
    id: 1,
    inspectionId: "INS-2026-000001",
    rmaNumber: "RMA-2026-000011",
    inspectedBy: "Dana Ortiz",
    grade: "A",
  }),
  inspectionRecord({
    id: 2,
    inspectionId: "INS-2026-000002",
    rmaNumber: "RMA-2026-000012",
    inspectedBy: "Lee Park",
    grade: "C",
    isFunctional: false,
  }),
  inspectionRecord({
    id: 3,
    inspectionId: "INS-2026-000003",
    rmaNumber: "RMA-2026-000013",
    inspectedBy: "Kim Dana",
    grade: "C",
  }),
];

function renderView(routes: Record<string, Route>) {
  const sent = fakeReturnsService(routes);
  render(<InspectionsView />);
  return { sent, user: userEvent.setup() };
}

const shownInspectionIds = () => screen.queryAllByText(/^INS-2026-/).map((element) => element.textContent);
const gradeCounts = () =>
  within(screen.getByRole("group", { name: "Grade counts" }))
    .getAllByText(/^\d+$/)
    .map((element) => element.textContent);
const queue = () => screen.queryByRole("region", { name: "Awaiting Inspection" });

let spies: OperatorMessages;
beforeEach(() => {
  spies = spyOnOperatorMessages();
});

describe("InspectionsView", () => {
  it("asks for both lists at once and shows the spinner until both have answered", async () => {
    const list = deferred();
    const awaiting = deferred();
    const { sent } = renderView({ [LIST]: () => list.promise, [AWAITING]: () => awaiting.promise });
    expect(screen.getByRole("heading", { name: "Inspections" })).toBeInTheDocument();
    expect(screen.getByText("Inspect returned items and assess condition")).toBeInTheDocument();
    await waitFor(() => expect(sent.map((r) => `${r.method} ${r.path}`)).toEqual([LIST, AWAITING]));
    expect(screen.getByRole("status", { name: "Loading" })).toBeInTheDocument();

    list.resolve(INSPECTIONS);
    await Promise.resolve();
    expect(screen.getByRole("status", { name: "Loading" })).toBeInTheDocument();
    awaiting.resolve([]);
    await waitFor(() =>
      expect(shownInspectionIds()).toEqual(["INS-2026-000001", "INS-2026-000002", "INS-2026-000003"]),
    );
    expect(screen.queryByRole("status", { name: "Loading" })).not.toBeInTheDocument();
  });

  it("counts all awaiting returns but shows cards for the first six only", async () => {
    const waiting = returnQueue(8);
    waiting[0] = { ...waiting[0], customerName: undefined, receivedAt: null };
    waiting[1] = { ...waiting[1], receivedAt: "2026-02-20T12:00:00.000Z" };
    renderView({ [LIST]: [], [AWAITING]: waiting });
    const section = await screen.findByRole("region", { name: "Awaiting Inspection" });
    expect(within(section).getByRole("heading")).toHaveTextContent("Awaiting Inspection (8)");
    expect(within(section).getAllByRole("button", { name: "Start Inspection" })).toHaveLength(6);
    expect(within(section).getByText("RMA-Q-6")).toBeInTheDocument();
    expect(within(section).queryByText("RMA-Q-7")).not.toBeInTheDocument();
    expect(within(section).getByText("Unknown Customer")).toBeInTheDocument();
    expect(within(section).getByText("Received: N/A")).toBeInTheDocument();
    expect(within(section).getByText("Received: Feb 20, 2026")).toBeInTheDocument();
  });

  it("hides the queue silently when the awaiting list fails and still shows the inspections", async () => {
    renderView({ [LIST]: INSPECTIONS, [AWAITING]: new ServiceError("API Error: 503") });
    await waitFor(() => expect(shownInspectionIds()).toHaveLength(3));
    expect(queue()).not.toBeInTheDocument();
    expect(spies.consoleError).not.toHaveBeenCalled();
    expect(spies.alert).not.toHaveBeenCalled();
  });

  it("writes a failed inspection list to the console only and shows the empty state", async () => {
    const failure = new TypeError("Failed to fetch");
    renderView({ [LIST]: failure, [AWAITING]: returnQueue(2) });
    expect(await screen.findByText("No inspections found")).toBeInTheDocument();
    expect(spies.consoleError).toHaveBeenCalledWith("Failed to fetch data:", failure);
    expect(spies.alert).not.toHaveBeenCalled();
    // Neither list is replaced when the inspection list fails, so no queue either.
    expect(queue()).not.toBeInTheDocument();
  });

  it.each([
    ["inspector name in another case", "dana", ["INS-2026-000001", "INS-2026-000003"]],
    ["inspection id", "ins-2026-000002", ["INS-2026-000002"]],
    ["RMA number", "000013", ["INS-2026-000003"]],
    ["nothing", "zzz", []],
  ])("searches by %s", async (_case, text, expected) => {
    const { user } = renderView({ [LIST]: INSPECTIONS, [AWAITING]: [] });
    await waitFor(() => expect(shownInspectionIds()).toHaveLength(3));
    await user.type(screen.getByPlaceholderText("Search inspections..."), text);
    expect(shownInspectionIds()).toEqual(expected);
    if (expected.length === 0) expect(screen.getByText("No inspections found")).toBeInTheDocument();
  });

  it("filters by grade chip and tab, toggling back to all, without changing the counts or the queue", async () => {
    const { user } = renderView({ [LIST]: INSPECTIONS, [AWAITING]: returnQueue(2) });
    await waitFor(() => expect(shownInspectionIds()).toHaveLength(3));
    expect(gradeCounts()).toEqual(["1", "0", "2", "0", "0"]);
    const chips = within(screen.getByRole("group", { name: "Grade counts" }));

    await user.click(chips.getByText("C"));
    expect(screen.getByRole("tab", { name: "Grade C" })).toHaveAttribute("aria-selected", "true");
    expect(shownInspectionIds()).toEqual(["INS-2026-000002", "INS-2026-000003"]);

    await user.type(screen.getByPlaceholderText("Search inspections..."), "lee");
    expect(shownInspectionIds()).toEqual(["INS-2026-000002"]);
    expect(gradeCounts()).toEqual(["1", "0", "2", "0", "0"]);
    expect(within(queue()!).getByRole("heading")).toHaveTextContent("Awaiting Inspection (2)");

    await user.clear(screen.getByPlaceholderText("Search inspections..."));
    await user.click(chips.getByText("C"));
    expect(screen.getByRole("tab", { name: "All" })).toHaveAttribute("aria-selected", "true");
    expect(shownInspectionIds()).toHaveLength(3);

    await user.click(screen.getByRole("tab", { name: "Grade F" }));
    expect(screen.getByText("No inspections found")).toBeInTheDocument();
  });

  it("shows each card's grade, people, functional state and recommendation", async () => {
    renderView({ [LIST]: INSPECTIONS.slice(1, 2), [AWAITING]: [] });
    const card = (await screen.findByText("INS-2026-000002")).closest("div.cursor-pointer") as HTMLElement;
    expect(within(card).getByText("RMA-2026-000012")).toBeInTheDocument();
    expect(within(card).getByText("Lee Park")).toBeInTheDocument();
    expect(within(card).getByText("Non-functional")).toBeInTheDocument();
    expect(within(card).getByText("Recommended")).toBeInTheDocument();
    expect(within(card).getByText("Restock")).toBeInTheDocument();
  });

  it("opens an inspection's details from its card and closes them again", async () => {
    const { user } = renderView({ [LIST]: INSPECTIONS, [AWAITING]: [] });
    await user.click(await screen.findByText("INS-2026-000002"));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "INS-2026-000002" })).toBeInTheDocument();
    expect(within(dialog).getByText("Lee Park")).toBeInTheDocument();
    // The footer's "Close" (the title bar's close button shares the name).
    await user.click(within(dialog).getAllByRole("button", { name: "Close" }).at(-1)!);
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
  });

  it("titles the details of an inspection without an id generically", async () => {
    const { user } = renderView({
      [LIST]: [inspectionRecord({ inspectionId: "", inspectedBy: "Ann Lowe" })],
      [AWAITING]: [],
    });
    await user.click(await screen.findByText("Ann Lowe"));
    expect(await screen.findByRole("heading", { name: "Inspection Details" })).toBeInTheDocument();
  });

  it("records an inspection from the queue, closes the dialog and reloads both lists", async () => {
    const routes: Record<string, Route> = {
      [LIST]: [],
      [AWAITING]: returnQueue(2),
      "POST /inspections/quick": (request: { body: unknown }) => {
        routes[LIST] = [inspectionRecord({ inspectionId: "INS-2026-000099" })];
        routes[AWAITING] = returnQueue(2).slice(1);
        return { id: 99, received: request.body };
      },
    };
    const { user, sent } = renderView(routes);
    const section = await screen.findByRole("region", { name: "Awaiting Inspection" });
    await user.click(within(section).getAllByRole("button", { name: "Start Inspection" })[0]);
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "Inspect Return" })).toBeInTheDocument();
    expect(within(dialog).getByText("RMA-Q-1")).toBeInTheDocument();

    await user.type(within(dialog).getByLabelText("Inspector Name *"), "Lee");
    await user.click(within(dialog).getByRole("button", { name: "Complete Inspection" }));

    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(await screen.findByText("INS-2026-000099")).toBeInTheDocument();
    expect(within(queue()!).getByRole("heading")).toHaveTextContent("Awaiting Inspection (1)");
    expect(actionsOf(sent)).toEqual([
      { method: "POST", path: "/inspections/quick", body: { returnId: 1, inspectedBy: "Lee", grade: "B" } },
    ]);
    expect(sent.filter((request) => request.method === "GET")).toHaveLength(4);
  });

  it("a late inspection reloads both lists and leaves the dialog opened since for another return", async () => {
    const answer = deferred();
    const { user, sent } = renderView({ [LIST]: [], [AWAITING]: returnQueue(2), "POST /inspections/quick": () => answer.promise });
    const section = await screen.findByRole("region", { name: "Awaiting Inspection" });
    await user.click(within(section).getAllByRole("button", { name: "Start Inspection" })[0]);
    await user.type(within(await screen.findByRole("dialog")).getByLabelText("Inspector Name *"), "Lee");
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Complete Inspection" }));
    await waitFor(() => expect(actionsOf(sent)).toHaveLength(1));
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());

    await user.click(within(section).getAllByRole("button", { name: "Start Inspection" })[1]);
    await user.type(within(await screen.findByRole("dialog")).getByLabelText("Inspector Name *"), "Kim");
    answer.resolve({ id: 99 });
    await waitFor(() => expect(sent.filter((request) => request.method === "GET")).toHaveLength(4));

    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("RMA-Q-2")).toBeInTheDocument();
    expect(within(dialog).getByLabelText("Inspector Name *")).toHaveValue("Kim");
  });

  it("opens the inspect dialog from a click on the queue card itself, always fresh", async () => {
    const { user } = renderView({ [LIST]: [], [AWAITING]: returnQueue(1) });
    await user.click(await screen.findByText("Customer 1"));
    let dialog = await screen.findByRole("dialog");
    await user.type(within(dialog).getByLabelText("Inspector Name *"), "Lee");
    await user.click(within(dialog).getByRole("tab", { name: "Detailed Inspection" }));
    await user.click(within(dialog).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());

    await user.click(screen.getByText("Customer 1"));
    dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByLabelText("Inspector Name *")).toHaveValue("");
    expect(within(dialog).getByRole("tab", { name: "Quick Inspection" })).toHaveAttribute("aria-selected", "true");
  });

  it("completes a recording whose dialog was closed meanwhile: success reloads, failure tells", async () => {
    const answers = [deferred(), deferred()];
    const { user, sent } = renderView({
      [LIST]: [],
      [AWAITING]: returnQueue(1),
      "POST /inspections/quick": () => answers[actionsOf(sent).length - 1].promise,
    });
    const record = async () => {
      await user.click(await screen.findByRole("button", { name: "Start Inspection" }));
      const dialog = await screen.findByRole("dialog");
      await user.type(within(dialog).getByLabelText("Inspector Name *"), "Lee");
      await user.click(within(dialog).getByRole("button", { name: "Complete Inspection" }));
      await user.click(within(dialog).getByRole("button", { name: "Close" }));
      await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    };

    await record();
    answers[0].resolve({ id: 1 });
    await waitFor(() => expect(sent.filter((request) => request.method === "GET")).toHaveLength(4));

    await record();
    answers[1].resolve(new ServiceError("conflict"));
    await waitFor(() => expect(spies.alert).toHaveBeenCalledWith("Failed to create inspection"));
    expect(sent.filter((request) => request.method === "GET")).toHaveLength(4);
  });

  it("keeps both lists when a reload fails", async () => {
    const routes: Record<string, Route> = {
      [LIST]: INSPECTIONS,
      [AWAITING]: returnQueue(1),
      "POST /inspections/quick": () => {
        routes[LIST] = new ServiceError("API Error: 500");
        routes[AWAITING] = [];
        return {};
      },
    };
    const { user } = renderView(routes);
    await user.click(await screen.findByRole("button", { name: "Start Inspection" }));
    await user.type(screen.getByLabelText("Inspector Name *"), "Lee");
    await user.click(screen.getByRole("button", { name: "Complete Inspection" }));
    await waitFor(() =>
      expect(spies.consoleError).toHaveBeenCalledWith("Failed to fetch data:", expect.any(ServiceError)),
    );
    await waitFor(() => expect(screen.queryByRole("status", { name: "Loading" })).not.toBeInTheDocument());
    expect(shownInspectionIds()).toHaveLength(3);
    expect(within(queue()!).getByRole("heading")).toHaveTextContent("Awaiting Inspection (1)");
  });
});
