import { spyOnOperatorMessages, type OperatorMessages } from "./view-test-setup";
import { act, render, renderHook, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ComponentType } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiRequest } from "../../api/request";
import { ServiceError } from "../../api";
import type { RmaRecord } from "../../model";
import { DashboardView } from "../dashboard/dashboard-view";
import { InspectionsView } from "../inspections/inspections-view";
import { RefundsView } from "../refunds/refunds-view";
import { ReturnsView } from "../returns/returns-view";
import { RmasView } from "../rmas/rmas-view";
import { fakeService, sentRequests, type ApiRequestMock } from "./fake-service";
import { SERVICE_UNREACHABLE_TEXT } from "./service-reach-notice";
import { useListWithAwaiting } from "./use-list-with-awaiting";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));
const request = apiRequest as unknown as ApiRequestMock;

interface ViewCase {
  name: string;
  View: ComponentType;
  /** Every request the view sends when it is shown, with an answer of the service. */
  loads: Record<string, unknown>;
  /** The text the view prescribes for nothing to show, which stays beside the line. */
  emptyText: string;
  /** The console line of a failed load, or null where the view writes none. */
  consoleText: string | null;
}

const VIEWS: ViewCase[] = [
  {
    name: "dashboard",
    View: DashboardView,
    loads: { "GET /returns/stats": {}, "GET /rmas/stats": {}, "GET /refunds/stats": {}, "GET /inspections/stats": {} },
    emptyText: "No returns data",
    consoleText: null,
  },
  {
    name: "returns",
    View: ReturnsView,
    loads: { "GET /returns?limit=100": [] },
    emptyText: "No returns found",
    consoleText: "Failed to fetch returns:",
  },
  { name: "RMAs", View: RmasView, loads: { "GET /rmas": [] }, emptyText: "No RMAs found", consoleText: "Failed to fetch RMAs:" },
  {
    name: "inspections",
    View: InspectionsView,
    loads: { "GET /inspections?limit=100": [], "GET /returns/awaiting-inspection": [] },
    emptyText: "No inspections found",
    consoleText: "Failed to fetch data:",
  },
  {
    name: "refunds",
    View: RefundsView,
    loads: { "GET /refunds?limit=100": [], "GET /returns/awaiting-refund": [] },
    emptyText: "No refunds found",
    consoleText: "Failed to fetch data:",
  },
];

/** What a request meets when the desk cannot get a usable answer, as the request layer raises it. */
const OUT_OF_REACH: Array<[string, () => Error]> = [
  ["a failed connection", () => new TypeError("Failed to fetch")],
  ["a proxy's 502 page", () => new ServiceError("Unknown error", 502)],
  ["an unreadable answer", () => new SyntaxError("Unexpected end of JSON input")],
];

const line = () => screen.queryByText(SERVICE_UNREACHABLE_TEXT);

/** Every load of the view answered by `failure`. */
const failingLoads = (view: ViewCase, failure: () => unknown) =>
  Object.fromEntries(Object.keys(view.loads).map((key) => [key, failure()]));

let messages: OperatorMessages;
beforeEach(() => {
  messages = spyOnOperatorMessages();
});
afterEach(() => vi.clearAllMocks());

describe("the line of a view that cannot reach the service", () => {
  const cases = VIEWS.flatMap((view) => OUT_OF_REACH.map(([failureName, failure]) => ({ view, failureName, failure })));

  it.each(cases)(
    "the $view.name view shows it above its content after $failureName, which stays as prescribed",
    async ({ view, failure }) => {
      const routes = failingLoads(view, failure);
      fakeService(request, routes);
      render(<view.View />);

      const shown = await screen.findByText(SERVICE_UNREACHABLE_TEXT);
      const empty = await screen.findByText(view.emptyText);
      expect(shown).toHaveClass("text-text-muted");
      expect(shown.compareDocumentPosition(empty) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
      expect(screen.getAllByText(SERVICE_UNREACHABLE_TEXT)).toHaveLength(1);
      // The console lines and message boxes are those the view writes without the line.
      const consoleLines = messages.consoleError.mock.calls.map(([text]) => text);
      expect(consoleLines).toEqual(view.consoleText === null ? [] : [view.consoleText]);
      expect(messages.consoleError.mock.calls[0]?.[1]).toBe(view.consoleText === null ? undefined : Object.values(routes)[0]);
      expect(messages.alert).not.toHaveBeenCalled();
    },
  );

  it.each(VIEWS)("the $name view shows none while the service answers", async (view) => {
    fakeService(request, view.loads);
    render(<view.View />);
    await screen.findByText(view.emptyText);
    expect(sentRequests(request)).toHaveLength(Object.keys(view.loads).length);
    expect(line()).not.toBeInTheDocument();
  });

  it.each(VIEWS)("the $name view shows none when the service answers a load with a 4xx", async (view) => {
    fakeService(request, failingLoads(view, () => new ServiceError("limit must be from 1 to 1000", 400)));
    render(<view.View />);
    await screen.findByText(view.emptyText);
    await waitFor(() => expect(messages.consoleError).toHaveBeenCalledTimes(view.consoleText === null ? 0 : 1));
    expect(line()).not.toBeInTheDocument();
  });

  it.each([
    { view: VIEWS[0], failed: "GET /refunds/stats" },
    { view: VIEWS[3], failed: "GET /returns/awaiting-inspection" },
    { view: VIEWS[4], failed: "GET /returns/awaiting-refund" },
  ])("the $view.name view shows it when only $failed fails, silently as before", async ({ view, failed }) => {
    fakeService(request, { ...view.loads, [failed]: new ServiceError("API Error: 503", 503) });
    render(<view.View />);
    await screen.findByText(SERVICE_UNREACHABLE_TEXT);
    await screen.findByText(view.emptyText);
    expect(messages.consoleError).not.toHaveBeenCalled();
  });

  it("the dashboard shows it for a statistics answer that is not a record", async () => {
    fakeService(request, { ...VIEWS[0].loads, "GET /rmas/stats": [] });
    render(<DashboardView />);
    await screen.findByText(SERVICE_UNREACHABLE_TEXT);
  });

  it("the dashboard shown again with the service back has no line", async () => {
    const routes = failingLoads(VIEWS[0], () => new TypeError("Failed to fetch"));
    fakeService(request, routes);
    const first = render(<DashboardView />);
    await screen.findByText(SERVICE_UNREACHABLE_TEXT);
    first.unmount();

    Object.assign(routes, VIEWS[0].loads);
    render(<DashboardView />);
    await screen.findByText("Total Returns");
    expect(line()).not.toBeInTheDocument();
  });

  it("the returns view drops it at its next successful load, a change of tab", async () => {
    const routes: Record<string, unknown> = { "GET /returns?limit=100": new TypeError("Failed to fetch") };
    fakeService(request, routes);
    const user = userEvent.setup();
    render(<ReturnsView />);
    await screen.findByText(SERVICE_UNREACHABLE_TEXT);

    // Still out of reach for a search: the line stays.
    routes["GET /returns/search?q=ada"] = new TypeError("Failed to fetch");
    await user.type(screen.getByPlaceholderText("Search by RMA, order ID, customer name..."), "ada{Enter}");
    await waitFor(() => expect(messages.consoleError).toHaveBeenCalledWith("Failed to search returns:", expect.any(TypeError)));
    expect(line()).toBeInTheDocument();

    routes["GET /returns?status=REQUESTED&limit=100"] = [];
    await user.click(screen.getByRole("tab", { name: "Requested" }));
    await waitFor(() => expect(line()).not.toBeInTheDocument());
    expect(screen.getByText("No returns found")).toBeInTheDocument();
  });

  it("the RMAs view shows it when a reload after an action fails, keeping its cards, and drops it at the next", async () => {
    const rma: RmaRecord = {
      id: 1,
      rmaNumber: "RMA-2026-000001",
      status: "ACTIVE",
      authorizedAt: "2026-03-07T12:00:00.000Z",
      authorizedBy: "system",
      expiresAt: new Date(Date.now() + 20 * 86_400_000).toISOString(),
    };
    const routes: Record<string, unknown> = { "GET /rmas": [rma], "POST /rmas/RMA-2026-000001/extend": rma };
    fakeService(request, routes);
    const user = userEvent.setup();
    render(<RmasView />);
    const extend = async () => {
      await user.click(await screen.findByText("RMA-2026-000001"));
      await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Extend 30 Days" }));
      await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    };

    routes["GET /rmas"] = new ServiceError("Unknown error", 504);
    await extend();
    await screen.findByText(SERVICE_UNREACHABLE_TEXT);
    expect(screen.getAllByTestId("rma-card")).toHaveLength(1);

    routes["GET /rmas"] = [rma];
    await extend();
    await waitFor(() => expect(line()).not.toBeInTheDocument());
    expect(sentRequests(request).filter((sent) => sent.path === "/rmas")).toHaveLength(3);
  });
});

describe("useListWithAwaiting", () => {
  it("is out of reach after a reload whose list or queue found no service, and back at the next whole one", async () => {
    let items: () => Promise<number[]> = async () => [1];
    let queue: () => Promise<number[]> = async () => [2];
    // The same two functions on every drawing, as the views pass them.
    const fetchItems = () => items();
    const fetchQueue = () => queue();
    const { result } = renderHook(() => useListWithAwaiting(fetchItems, fetchQueue));
    await waitFor(() => expect(result.current.items).toEqual([1]));
    expect(result.current.unreachable).toBe(false);

    const reloadAndSettle = async () => {
      act(() => result.current.reload());
      await waitFor(() => expect(result.current.loading).toBe(false));
    };

    queue = () => Promise.reject(new TypeError("Failed to fetch"));
    await reloadAndSettle();
    expect(result.current).toMatchObject({ items: [1], awaiting: [], unreachable: true });

    queue = async () => [3];
    await reloadAndSettle();
    expect(result.current).toMatchObject({ awaiting: [3], unreachable: false });

    items = () => Promise.reject(new ServiceError("Unknown error", 500));
    await reloadAndSettle();
    expect(result.current).toMatchObject({ items: [1], awaiting: [3], unreachable: true });
    expect(messages.consoleError).toHaveBeenCalledWith("Failed to fetch data:", expect.any(ServiceError));
  });
});
