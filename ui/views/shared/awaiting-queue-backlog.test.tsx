import { render, screen, within } from "@testing-library/react";
import type { ComponentType } from "react";
import { describe, expect, it, vi } from "vitest";
import "./view-test-setup";
import { InspectionsView } from "../inspections/inspections-view";
import { RefundsView } from "../refunds/refunds-view";
import { fakeReturnsService } from "./fake-returns-service";
import { returnQueue } from "./test-records";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));

// A backlog larger than any list limit: the service sends the whole queue, and the heading
// must count all of it while the page still shows only the oldest six.
const BACKLOG = 130;

describe.each<[string, ComponentType, string, string, string]>([
  ["InspectionsView", InspectionsView, "GET /inspections?limit=100", "GET /returns/awaiting-inspection", "Awaiting Inspection"],
  ["RefundsView", RefundsView, "GET /refunds?limit=100", "GET /returns/awaiting-refund", "Awaiting Refund Approval"],
])("%s with a backlog above a hundred", (_name, View, list, awaiting, title) => {
  it(`heads its queue "${title} (${BACKLOG})" and shows six cards`, async () => {
    fakeReturnsService({ [list]: [], [awaiting]: returnQueue(BACKLOG) });
    render(<View />);
    const section = await screen.findByRole("region", { name: title });
    expect(within(section).getByRole("heading")).toHaveTextContent(`${title} (${BACKLOG})`);
    expect(within(section).getAllByText(/^RMA-Q-\d+$/).map((card) => card.textContent)).toEqual(
      ["RMA-Q-1", "RMA-Q-2", "RMA-Q-3", "RMA-Q-4", "RMA-Q-5", "RMA-Q-6"],
    );
  });
});
