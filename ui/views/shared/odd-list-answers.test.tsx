import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ComponentType } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { spyOnOperatorMessages, type OperatorMessages } from "./view-test-setup";
import { InspectionsView } from "../inspections/inspections-view";
import { RefundsView } from "../refunds/refunds-view";
import { ReturnsView } from "../returns/returns-view";
import { RmasView } from "../rmas/rmas-view";
import { fakeReturnsService } from "./fake-returns-service";
import { returnQueue } from "./test-records";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));

interface Case {
  view: ComponentType;
  /** Every list the view asks for, with a proper answer. */
  routes: Record<string, unknown>;
  /** The list whose answer is replaced by the odd one. */
  odd: string;
  /** The console line of that view's failure path, or null where the failure is silent. */
  consoleText: string | null;
  /** What the view shows once the odd answer has been dealt with. */
  shown: string;
  /** Steps that make the view send the odd request, after its first display. */
  trigger?: () => Promise<void>;
}

const CASES: Record<string, Case> = {
  "the RMA list": {
    view: RmasView,
    routes: { "GET /rmas": [] },
    odd: "GET /rmas",
    consoleText: "Failed to fetch RMAs:",
    shown: "No RMAs found",
  },
  "the returns list": {
    view: ReturnsView,
    routes: { "GET /returns?limit=100": [] },
    odd: "GET /returns?limit=100",
    consoleText: "Failed to fetch returns:",
    shown: "No returns found",
  },
  "the returns search": {
    view: ReturnsView,
    routes: { "GET /returns?limit=100": [], "GET /returns/search?q=ada": [] },
    odd: "GET /returns/search?q=ada",
    consoleText: "Failed to search returns:",
    shown: "No returns found",
    trigger: async () => {
      await userEvent.type(screen.getByPlaceholderText("Search by RMA, order ID, customer name..."), "ada{Enter}");
    },
  },
  "the inspections list": {
    view: InspectionsView,
    routes: { "GET /inspections?limit=100": [], "GET /returns/awaiting-inspection": returnQueue(2) },
    odd: "GET /inspections?limit=100",
    consoleText: "Failed to fetch data:",
    shown: "No inspections found",
  },
  "the awaiting-inspection queue": {
    view: InspectionsView,
    routes: { "GET /inspections?limit=100": [], "GET /returns/awaiting-inspection": [] },
    odd: "GET /returns/awaiting-inspection",
    consoleText: null,
    shown: "No inspections found",
  },
  "the refunds list": {
    view: RefundsView,
    routes: { "GET /refunds?limit=100": [], "GET /returns/awaiting-refund": returnQueue(2) },
    odd: "GET /refunds?limit=100",
    consoleText: "Failed to fetch data:",
    shown: "No refunds found",
  },
  "the awaiting-refund queue": {
    view: RefundsView,
    routes: { "GET /refunds?limit=100": [], "GET /returns/awaiting-refund": [] },
    odd: "GET /returns/awaiting-refund",
    consoleText: null,
    shown: "No refunds found",
  },
};

let messages: OperatorMessages;
beforeEach(() => {
  messages = spyOnOperatorMessages();
});

describe.each(Object.entries(CASES))("%s answering with something other than a list", (_name, testCase) => {
  it.each([
    ["an object", {}],
    ["null", null],
  ])("takes %s as a failed request on the view's failure path", async (_kind, answer) => {
    const { view: View, routes, odd, consoleText, shown, trigger } = testCase;
    fakeReturnsService(trigger ? routes : { ...routes, [odd]: answer });
    render(<View />);
    await screen.findByText(shown);
    if (trigger) {
      fakeReturnsService({ ...routes, [odd]: answer });
      await trigger();
    }

    await waitFor(() => expect(screen.getByText(shown)).toBeInTheDocument());
    if (consoleText === null) {
      expect(messages.consoleError).not.toHaveBeenCalled();
      expect(screen.queryByRole("region", { name: /^Awaiting/ })).not.toBeInTheDocument();
    } else {
      await waitFor(() => expect(messages.consoleError).toHaveBeenCalledWith(consoleText, expect.any(Error)));
    }
    expect(messages.alert).not.toHaveBeenCalled();
  });
});
