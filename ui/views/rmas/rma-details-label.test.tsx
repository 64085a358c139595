import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiRequest } from "../../api/request";
import type { RmaRecord } from "../../model";
import { fakeService, type ApiRequestMock } from "../shared/fake-service";
import { RmaDetails } from "./rma-details";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));
const request = apiRequest as unknown as ApiRequestMock;

const RMA: RmaRecord = {
  id: 7,
  rmaNumber: "RMA-2026-000042",
  status: "ACTIVE",
  returnId: 42,
  authorizedAt: "2026-03-07T12:00:00.000Z",
  authorizedBy: "system",
  expiresAt: "2026-04-06T12:00:00.000Z",
};

let messages: OperatorMessages;
beforeEach(() => {
  messages = spyOnOperatorMessages();
  fakeService(request, { "GET /returns/42/history": [] });
});
afterEach(() => {
  delete window.webkit;
  vi.restoreAllMocks();
});

function showDetails(rma: RmaRecord = RMA) {
  const onClose = vi.fn();
  const onUpdate = vi.fn();
  render(<RmaDetails rma={rma} onClose={onClose} onUpdate={onUpdate} />);
  return { onClose, onUpdate, user: userEvent.setup() };
}

/** The host's one printing operation, as the desk's window offers it. */
function offerHostPrinting(answer: () => Promise<unknown>) {
  const postMessage = vi.fn(answer);
  window.webkit = { messageHandlers: { printLabel: { postMessage } } };
  return postMessage;
}

describe("Print Label", () => {
  it.each(["USED", "EXPIRED", "CANCELLED"] as const)("is not offered for a %s RMA", (status) => {
    showDetails({ ...RMA, status });
    expect(screen.queryByRole("button", { name: "Print Label" })).toBeNull();
  });

  it("asks the host to print the RMA's label, naming only the RMA", async () => {
    const postMessage = offerHostPrinting(async () => "printed");
    const { onClose, onUpdate, user } = showDetails();
    await user.click(screen.getByRole("button", { name: "Print Label" }));
    await waitFor(() => expect(postMessage).toHaveBeenCalledWith("RMA-2026-000042"));
    expect(messages.alert).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(onUpdate).not.toHaveBeenCalled();
  });

  it("shows the host's refusal in one message box and leaves the dialog as it was", async () => {
    offerHostPrinting(async () => {
      throw new Error("This RMA is no longer active: only an active RMA has a label.");
    });
    const { onClose, user } = showDetails();
    await user.click(screen.getByRole("button", { name: "Print Label" }));
    await waitFor(() => expect(messages.alert).toHaveBeenCalledTimes(1));
    expect(messages.alert).toHaveBeenCalledWith(
      "Failed to print the label. This RMA is no longer active: only an active RMA has a label.",
    );
    expect(onClose).not.toHaveBeenCalled();
    await waitFor(() => expect(screen.getByRole("button", { name: "Print Label" })).toBeEnabled());
    expect(screen.getByRole("button", { name: "Extend 30 Days" })).toBeEnabled();
  });

  it("outside the desk's window, opens the label PDF for the browser to print", async () => {
    const opened: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      opened.push(this);
    });
    const { user } = showDetails();
    await user.click(screen.getByRole("button", { name: "Print Label" }));
    await waitFor(() => expect(opened).toHaveLength(1));
    expect(opened[0].href).toMatch(/\/ravix\/rmas\/RMA-2026-000042\/label$/);
    expect(opened[0].target).toBe("_blank");
    expect(opened[0].rel).toContain("noopener");
    expect(messages.alert).not.toHaveBeenCalled();
  });
});
