import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../api";
import { apiRequest } from "../../api/request";
import type { RmaRecord, RmaStatus } from "../../model";
import { deferred, fakeService, sentRequests, type ApiRequestMock, type Deferred } from "../shared/fake-service";
import { returnRecord } from "../shared/test-records";
import { RmasView } from "./rmas-view";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));
const request = apiRequest as unknown as ApiRequestMock;

const numberOf = (id: number) => `RMA-2026-${String(id).padStart(6, "0")}`;
const STATUSES: RmaStatus[] = ["ACTIVE", "ACTIVE", "ACTIVE", "USED", "EXPIRED", "CANCELLED"];

let messages: OperatorMessages;
let rmas: RmaRecord[];
// Receipts the test holds back, by RMA number, to type more scans while they are in flight.
let held: Record<string, Deferred<void>>;

/** The service: six RMAs, one per line of STATUSES, whose receipts follow the workflow. */
function deskService() {
  rmas = STATUSES.map((status, index) => ({
    id: index + 1,
    rmaNumber: numberOf(index + 1),
    status,
    authorizedAt: "2026-03-07T12:00:00.000Z",
    authorizedBy: "system",
    expiresAt: new Date(Date.now() + 20 * 86_400_000).toISOString(),
  }));
  const routes: Record<string, unknown> = { "GET /rmas": () => structuredClone(rmas) };
  for (const rma of rmas) {
    routes[`GET /rmas/${rma.rmaNumber}`] = () => structuredClone(rma);
    routes[`GET /returns/${rma.rmaNumber}`] = returnRecord({ rmaNumber: rma.rmaNumber, customerName: `Customer ${rma.id}` });
    routes[`POST /rmas/${rma.rmaNumber}/receive`] = async () => {
      await held[rma.rmaNumber]?.promise;
      if (rma.status !== "ACTIVE") throw new ServiceError(`RMA ${rma.rmaNumber} is ${rma.status}`, 409);
      rma.status = "USED";
      return rma;
    };
  }
  routes["POST /rmas/BOX17/receive"] = new ServiceError("RMA BOX17 not found", 404);
  routes["GET /returns/BOX17"] = new ServiceError("Return BOX17 not found", 404);
  fakeService(request, routes);
}

const receipts = () =>
  sentRequests(request)
    .filter((sent) => sent.method === "POST")
    .map((sent) => [sent.path, sent.body]);
const resultLine = () => screen.getByTestId("scan-result");
const count = (status: string) => screen.getByTestId(`rma-count-${status}`).querySelector("p")?.textContent;
const scanField = () => screen.getByRole("textbox", { name: "RMA number" });

async function showView() {
  deskService();
  const user = userEvent.setup();
  render(<RmasView />);
  await screen.findAllByTestId("rma-card");
  return user;
}

async function giveDesk(user: ReturnType<typeof userEvent.setup>, receivedBy: string, location: string) {
  const panel = screen.getByTestId("scan-panel");
  await user.type(within(panel).getByLabelText("Received By *"), receivedBy);
  if (location !== "") await user.type(within(panel).getByLabelText("Location"), location);
  await user.click(within(panel).getByRole("button", { name: "Start Scanning" }));
}

beforeEach(() => {
  messages = spyOnOperatorMessages();
  held = {};
  localStorage.clear();
});
afterEach(() => vi.clearAllMocks());

describe("RmasView scan to receive", () => {
  it("opens by the button or F2, asks for the desk once, and keeps it on the desk", async () => {
    const user = await showView();
    const opener = screen.getByRole("button", { name: /Scan to Receive/ });
    expect(opener).toHaveAttribute("aria-keyshortcuts", "F2");
    expect(opener).toHaveTextContent("F2");
    expect(screen.queryByTestId("scan-panel")).not.toBeInTheDocument();

    await user.keyboard("{F2}");
    expect(screen.getByLabelText("Received By *")).toHaveFocus();
    // A name of blanks is refused as the receive dialog refuses it.
    await giveDesk(user, "  ", "");
    expect(messages.alert).toHaveBeenCalledWith("Please enter who received the return");
    await user.clear(screen.getByLabelText("Received By *"));
    await giveDesk(user, "Dock Anna", "Bin A-23");
    expect(scanField()).toHaveFocus();
    expect(screen.getByTestId("scan-desk")).toHaveTextContent("Receiving as Dock Anna at Bin A-23");

    await user.click(screen.getByRole("button", { name: "Close Scan to Receive" }));
    expect(screen.queryByTestId("scan-panel")).not.toBeInTheDocument();
    await user.click(opener);
    expect(scanField()).toHaveFocus();
    expect(JSON.parse(localStorage.getItem("kestrix.receiving-desk")!)).toEqual({
      receivedBy: "Dock Anna",
      returnLocation: "Bin A-23",
    });

    await user.click(screen.getByRole("button", { name: "Change" }));
    expect(screen.getByLabelText("Received By *")).toHaveValue("Dock Anna");
    await user.clear(screen.getByLabelText("Location"));
    await user.click(screen.getByRole("button", { name: "Start Scanning" }));
    expect(screen.getByTestId("scan-desk")).toHaveTextContent(/^Receiving as Dock Anna$/);
  });

  it("queues scans typed while a receipt is in flight and answers each in order", async () => {
    const user = await showView();
    await user.click(screen.getByRole("button", { name: /Scan to Receive/ }));
    await giveDesk(user, "Dock Anna", "Bin A-23");
    const reloadsBefore = sentRequests(request).filter((sent) => sent.path === "/rmas").length;
    held[numberOf(1)] = deferred<void>();

    await user.type(scanField(), "  rma-2026-000001 {Enter}");
    expect(scanField()).toHaveValue("");
    await user.type(scanField(), `${numberOf(2)}{Enter}`);
    await user.type(scanField(), "Rma-2026-000001{Enter}");
    await user.type(scanField(), `${numberOf(4)}{Enter}box 17{Enter}`);
    await screen.findByText("4 waiting");
    expect(receipts()).toEqual([[`/rmas/${numberOf(1)}/receive`, { receivedBy: "Dock Anna", returnLocation: "Bin A-23" }]]);

    held[numberOf(1)].resolve();
    await waitFor(() => expect(resultLine()).toHaveAttribute("data-scan", "5"));
    expect(resultLine()).toHaveTextContent("No RMA BOX17. Nothing changed.");
    expect(resultLine()).toHaveAttribute("data-tone", "warning");
    // The repeat of the first parcel asked nothing of the service.
    expect(receipts().map(([path]) => path)).toEqual(
      [1, 2, 4].map((id) => `/rmas/${numberOf(id)}/receive`).concat("/rmas/BOX17/receive"),
    );
    await waitFor(() => expect(count("ACTIVE")).toBe("1"));
    expect(count("USED")).toBe("3");
    // A burst of receipts reloads the list once it is all answered, not once per parcel.
    expect(sentRequests(request).filter((sent) => sent.path === "/rmas").length - reloadsBefore).toBe(1);
    expect(messages.alert).not.toHaveBeenCalled();
  });

  it.each<[string, string, string, string]>([
    ["an active RMA", numberOf(3), "success", `${numberOf(3)} received: Customer 3`],
    ["a used RMA", numberOf(4), "warning", `${numberOf(4)} is used: it was received before. Nothing changed.`],
    ["an expired RMA", numberOf(5), "warning", `${numberOf(5)} has expired. Nothing changed.`],
    ["a cancelled RMA", numberOf(6), "warning", `${numberOf(6)} is cancelled. Nothing changed.`],
  ])("shows %s on its line, in its colour", async (_case, code, tone, text) => {
    const user = await showView();
    await user.keyboard("{F2}");
    await giveDesk(user, "Dock Anna", "");
    await user.type(scanField(), `${code.toLowerCase()}{Enter}`);
    await waitFor(() => expect(resultLine()).toHaveAttribute("data-scan", "1"));
    expect(resultLine()).toHaveTextContent(text);
    expect(resultLine()).toHaveAttribute("data-tone", tone);
    expect(resultLine()).toHaveClass(tone === "success" ? "text-success" : "text-warning");
  });

  it("takes the focus back from the page's background, and leaves it to another control", async () => {
    const user = await showView();
    await user.keyboard("{F2}");
    await giveDesk(user, "Dock Anna", "");
    scanField().blur();
    await waitFor(() => expect(scanField()).toHaveFocus());

    await user.click(screen.getByPlaceholderText("Search by RMA number or tracking..."));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(screen.getByPlaceholderText("Search by RMA number or tracking...")).toHaveFocus();
  });
});
