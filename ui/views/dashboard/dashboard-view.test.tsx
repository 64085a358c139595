import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiRequest } from "../../api/request";
import { ServiceError } from "../../api";
import { DashboardView } from "./dashboard-view";
import { SERVICE_UNREACHABLE_TEXT } from "../shared/service-reach-notice";
import { deferred, fakeService, sentRequests, type ApiRequestMock } from "../shared/fake-service";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));
const request = apiRequest as unknown as ApiRequestMock;

const RETURN_STATS = {
  totalReturns: 42,
  receivedToday: 3,
  inInspection: 5,
  byStatus: { REQUESTED: 3, RMA_ISSUED: 0, IN_TRANSIT: 5 },
  byReason: { DEFECTIVE: 4, WRONG_ITEM: 1 },
  avgProcessingDays: 2.25,
  totalRefunded: 1234.5,
  totalRestockingFees: 45,
};
const RMA_STATS = { activeRMAs: 7, totalIssued: 30, avgDaysToReturn: 0 };
const REFUND_STATS = {
  pendingAmount: 0,
  processedToday: 2,
  avgRefundAmount: 80.125,
  totalRefunds: 12,
  totalAmount: 960,
};
const INSPECTION_STATS = { todayCount: 4, byGrade: { F: 1, A: 3, B: 0 }, totalInspections: 4, functionalRate: 87.5 };

const STATS_PATHS = ["/returns/stats", "/rmas/stats", "/refunds/stats", "/inspections/stats"];

function serveStats(overrides: Partial<Record<string, unknown>> = {}) {
  fakeService(request, {
    "GET /returns/stats": RETURN_STATS,
    "GET /rmas/stats": RMA_STATS,
    "GET /refunds/stats": REFUND_STATS,
    "GET /inspections/stats": INSPECTION_STATS,
    ...Object.fromEntries(Object.entries(overrides).map(([path, answer]) => [`GET ${path}`, answer])),
  });
}

/** The headline card with this title: [value, subtitle] and whether it carries a beam. */
function headline(title: string) {
  const card = screen.getByText(title).closest("[data-stat-card]") as HTMLElement;
  const layers = card.querySelectorAll("[data-stat-layer]");
  return {
    value: layers[0].textContent,
    subtitle: layers[1].textContent,
    beam: card.querySelector("[data-border-beam]") !== null,
  };
}

function figureOf(caption: string) {
  return screen.getByText(caption).nextElementSibling?.textContent;
}

let messages: OperatorMessages;
beforeEach(() => {
  messages = spyOnOperatorMessages();
});
afterEach(() => vi.clearAllMocks());

describe("DashboardView", () => {
  it("asks for the four statistics at once and shows the loading state until the last has settled", async () => {
    const answers = STATS_PATHS.map(() => deferred());
    fakeService(request, Object.fromEntries(STATS_PATHS.map((path, i) => [`GET ${path}`, () => answers[i].promise])));
    render(<DashboardView />);

    expect(sentRequests(request)).toEqual(STATS_PATHS.map((path) => ({ method: "GET", path, body: undefined })));
    expect(screen.getByRole("status", { name: "Loading" })).toBeInTheDocument();

    answers[3].resolve(INSPECTION_STATS);
    answers[0].resolve(RETURN_STATS);
    answers[2].reject(new ServiceError("boom"));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(screen.getByRole("status", { name: "Loading" })).toBeInTheDocument();
    expect(screen.queryByText("Total Returns")).not.toBeInTheDocument();

    answers[1].resolve(RMA_STATS);
    expect(await screen.findByText("Total Returns")).toBeInTheDocument();
    expect(screen.queryByRole("status", { name: "Loading" })).not.toBeInTheDocument();
    expect(headline("Active RMAs").value).toBe("7");
    expect(headline("Pending Refunds").value).toBe("$0.00");
  });

  it("shows the whole page with zeros when all four requests fail, and says only that the service is out of reach", async () => {
    serveStats({
      "/returns/stats": new ServiceError("down"),
      "/rmas/stats": new TypeError("Failed to fetch"),
      "/refunds/stats": new SyntaxError("Unexpected end of JSON input"),
      "/inspections/stats": new ServiceError("API Error: 503"),
    });
    render(<DashboardView />);
    await screen.findByText("Total Returns");

    expect(headline("Total Returns")).toEqual({ value: "0", subtitle: "0 received today", beam: true });
    expect(headline("Active RMAs")).toEqual({ value: "0", subtitle: "0 total issued", beam: false });
    expect(headline("Pending Refunds")).toEqual({ value: "$0.00", subtitle: "0 processed today", beam: false });
    expect(headline("Awaiting Inspection")).toEqual({ value: "0", subtitle: "0 inspected today", beam: false });
    expect(screen.getByText("No returns data")).toBeInTheDocument();
    expect(screen.getByText("No return reasons data")).toBeInTheDocument();
    expect(screen.getByText("No inspection data")).toBeInTheDocument();
    expect(figureOf("Avg Processing Time")).toBe("0 days");
    expect(figureOf("Avg Days to Return")).toBe("0 days");
    expect(figureOf("Avg Refund Amount")).toBe("$0.00");
    expect(figureOf("Functional Rate")).toBe("0%");
    expect(figureOf("Total Refunded")).toBe("$0.00");
    expect(figureOf("Restocking Fees")).toBe("$0.00");
    expect(figureOf("Total Refunds Processed")).toBe("0");
    expect(figureOf("Net Refund Amount")).toBe("$0.00");
    expect(screen.getByText(SERVICE_UNREACHABLE_TEXT)).toBeInTheDocument();
    expect(messages.consoleError).not.toHaveBeenCalled();
    expect(messages.alert).not.toHaveBeenCalled();
  });

  it("shows the headline figures, beams and averages of the records", async () => {
    serveStats();
    render(<DashboardView />);
    await screen.findByText("Total Returns");

    expect(headline("Total Returns")).toEqual({ value: "42", subtitle: "3 received today", beam: true });
    expect(headline("Active RMAs")).toEqual({ value: "7", subtitle: "30 total issued", beam: true });
    expect(headline("Pending Refunds")).toEqual({ value: "$0.00", subtitle: "2 processed today", beam: false });
    expect(headline("Awaiting Inspection")).toEqual({ value: "5", subtitle: "4 inspected today", beam: true });
    expect(figureOf("Avg Processing Time")).toBe("2.3 days");
    expect(figureOf("Avg Days to Return")).toBe("0.0 days");
    expect(figureOf("Avg Refund Amount")).toBe("$80.13");
    expect(figureOf("Functional Rate")).toBe("88%");
    expect(figureOf("Total Refunded")).toBe("$1,234.50");
    expect(figureOf("Restocking Fees")).toBe("$45.00");
    expect(figureOf("Total Refunds Processed")).toBe("12");
    expect(figureOf("Net Refund Amount")).toBe("$960.00");
  });

  it("lists statuses with a count, largest first, and leaves zero counts out", async () => {
    serveStats();
    render(<DashboardView />);
    expect(rows(await screen.findByRole("list", { name: "Returns by Status" }))).toEqual([
      ["In Transit", "5"],
      ["Requested", "3"],
    ]);
  });

  it.each([
    [
      "eight statuses show the six largest, ties in map order",
      "Returns by Status",
      {
        byStatus: {
          REQUESTED: 1,
          RMA_ISSUED: 8,
          IN_TRANSIT: 2,
          RECEIVED: 7,
          INSPECTING: 2,
          APPROVED: 6,
          DENIED: 5,
          REFUNDED: 4,
        },
      },
      ["RMA Issued", "Received", "Approved", "Denied", "Refunded", "In Transit"],
    ],
    [
      "seven reasons show the five largest",
      "Top Return Reasons",
      {
        byReason: {
          DEFECTIVE: 1,
          WRONG_ITEM: 7,
          NOT_AS_DESCRIBED: 2,
          CHANGED_MIND: 6,
          ARRIVED_LATE: 3,
          DAMAGED_IN_SHIPPING: 5,
          MISSING_PARTS: 4,
        },
      },
      ["Wrong Item Sent", "Changed Mind", "Damaged in Shipping", "Missing Parts", "Arrived Late"],
    ],
  ])("%s", async (_case, heading, maps, labels) => {
    serveStats({ "/returns/stats": { ...RETURN_STATS, byStatus: {}, byReason: {}, ...maps } });
    render(<DashboardView />);
    const list = await screen.findByRole("list", { name: heading });
    expect(rows(list).map(([label]) => label)).toEqual(labels);
  });

  it.each([
    ["only zeros", { byStatus: { REQUESTED: 0, DENIED: 0 }, byReason: { OTHER: 0 } }],
    ["empty maps", { byStatus: {}, byReason: {} }],
    ["maps missing from the record", { byStatus: undefined, byReason: undefined }],
  ])("shows the empty texts for %s", async (_case, maps) => {
    serveStats({ "/returns/stats": { ...RETURN_STATS, ...maps } });
    render(<DashboardView />);
    expect(await screen.findByText("No returns data")).toBeInTheDocument();
    expect(screen.getByText("No return reasons data")).toBeInTheDocument();
    expect(headline("Total Returns").value).toBe("42");
  });

  it("draws one grade row per map entry in the map's order, bars measured against all inspections", async () => {
    serveStats();
    render(<DashboardView />);
    await screen.findByText("Inspection Grades");
    expect(gradeRows()).toEqual([
      ["F", "25%", "1"],
      ["A", "75%", "3"],
      ["B", "0%", "0"],
    ]);
  });

  it.each([
    ["no inspections at all", { totalInspections: 0 }, [["F", "0%", "1"], ["A", "0%", "3"], ["B", "0%", "0"]]],
    ["an empty grade map", { byGrade: {} }, []],
  ])("grade bars with %s", async (_case, fields, expected) => {
    serveStats({ "/inspections/stats": { ...INSPECTION_STATS, ...fields } });
    render(<DashboardView />);
    await screen.findByText("Inspection Grades");
    expect(gradeRows()).toEqual(expected);
    expect(screen.queryByText("No inspection data")).not.toBeInTheDocument();
  });
});

function rows(panel: HTMLElement): string[][] {
  return within(panel)
    .getAllByRole("listitem")
    .map((item) => Array.from(item.children, (child) => child.textContent ?? ""));
}

function gradeRows(): string[][] {
  return Array.from(document.querySelectorAll("[data-grade-row]"), (row) => {
    const grade = row.getAttribute("data-grade-row") ?? "";
    const bar = row.querySelector("[data-grade-bar]") as HTMLElement;
    return [grade, bar.style.width, row.lastElementChild?.textContent ?? ""];
  });
}
