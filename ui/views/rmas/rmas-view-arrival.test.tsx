import { spyOnOperatorMessages, type OperatorMessages } from "../shared/view-test-setup";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiRequest, type RequestOptions } from "../../api/request";
import { ServiceError } from "../../api";
import type { RmaRecord } from "../../model";
import { fakeService, type ApiRequestMock } from "../shared/fake-service";
import { SERVICE_UNREACHABLE_TEXT } from "../shared/service-reach-notice";
import { RmasView } from "./rmas-view";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));
const request = apiRequest as unknown as ApiRequestMock;

const anRma = (id: number, fields: Partial<RmaRecord> = {}): RmaRecord => ({
  id,
  rmaNumber: `RMA-2026-${String(id).padStart(6, "0")}`,
  status: "ACTIVE",
  authorizedAt: "2026-03-07T12:00:00.000Z",
  authorizedBy: "system",
  expiresAt: new Date(Date.now() + 20 * 86_400_000).toISOString(),
  ...fields,
});

/**
 * A list answer the test lets arrive in parts, the way the api layer hands one over: the same
 * array, grown in place, to `onArrival` after each part, and the answer once the test ends it.
 */
function arrivingAnswer() {
  const list: RmaRecord[] = [];
  let options: RequestOptions | undefined;
  let settle!: { resolve: (list: RmaRecord[]) => void; reject: (error: unknown) => void };
  const answer = (requestOptions?: RequestOptions) => {
    options = requestOptions;
    return new Promise<RmaRecord[]>((resolve, reject) => (settle = { resolve, reject }));
  };
  return {
    answer,
    arrive: (...records: RmaRecord[]) =>
      act(() => {
        list.push(...records);
        options?.onArrival?.(list);
      }),
    end: () => act(() => settle.resolve(list)),
    cut: (error: unknown) => act(() => settle.reject(error)),
  };
}

let messages: OperatorMessages;
beforeEach(() => {
  messages = spyOnOperatorMessages();
});
afterEach(() => vi.clearAllMocks());

const numbers = () => screen.queryAllByTestId("rma-card").map((card) => card.querySelector(".font-mono")?.textContent);
const count = (status: string) => screen.getByTestId(`rma-count-${status}`).querySelector("p")?.textContent;
const counts = () => ["ACTIVE", "USED", "EXPIRED", "CANCELLED"].map(count);
const progressSigns = () => screen.queryAllByTestId("rma-count-arriving").length;
const loadingSpinner = () => screen.queryByRole("status", { name: "Loading" });

describe("RmasView while the list arrives", () => {
  it("draws the first cards before the answer ends, counts so far with a sign of progress, then final counts", async () => {
    const answer = arrivingAnswer();
    fakeService(request, { "GET /rmas": answer.answer });
    render(<RmasView />);
    expect(loadingSpinner()).toBeInTheDocument();

    await answer.arrive(anRma(1), anRma(2, { status: "USED" }));
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000001", "RMA-2026-000002"]));
    expect(counts()).toEqual(["1", "1", "0", "0"]);
    expect(progressSigns()).toBe(4);
    expect(loadingSpinner()).not.toBeInTheDocument();

    await answer.arrive(anRma(3, { status: "EXPIRED" }), anRma(4));
    await waitFor(() => expect(numbers()).toHaveLength(4));
    expect(counts()).toEqual(["2", "1", "1", "0"]);
    expect(progressSigns()).toBe(4);

    await answer.arrive(anRma(5, { status: "CANCELLED" }));
    await answer.end();
    await waitFor(() => expect(progressSigns()).toBe(0));
    expect(counts()).toEqual(["2", "1", "1", "1"]);
    expect(numbers()).toHaveLength(5);
  });

  it("applies a search typed while the list arrives to what has arrived, and to what comes after", async () => {
    const answer = arrivingAnswer();
    fakeService(request, { "GET /rmas": answer.answer });
    const user = userEvent.setup();
    render(<RmasView />);
    await answer.arrive(anRma(1, { returnTrackingNumber: "1Z-AB" }), anRma(2));
    await screen.findAllByTestId("rma-card");

    await user.type(screen.getByPlaceholderText("Search by RMA number or tracking..."), "1z");
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000001"]));

    await answer.arrive(anRma(3), anRma(4, { returnTrackingNumber: "1z-cd" }));
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000001", "RMA-2026-000004"]));
    // The counts are of everything that arrived, whatever the search.
    expect(counts()).toEqual(["4", "0", "0", "0"]);

    await user.clear(screen.getByPlaceholderText("Search by RMA number or tracking..."));
    await user.type(screen.getByPlaceholderText("Search by RMA number or tracking..."), "nowhere");
    // Nothing found so far is not nothing found: the rest may hold it.
    await waitFor(() => expect(numbers()).toEqual([]));
    expect(screen.queryByText("No RMAs found")).not.toBeInTheDocument();
    expect(loadingSpinner()).toBeInTheDocument();

    await answer.end();
    expect(await screen.findByText("No RMAs found")).toBeInTheDocument();
    expect(loadingSpinner()).not.toBeInTheDocument();
  });

  it("narrows, widens on backspace and takes in records that arrive between keystrokes", async () => {
    const answer = arrivingAnswer();
    fakeService(request, { "GET /rmas": answer.answer });
    const user = userEvent.setup();
    render(<RmasView />);
    await answer.arrive(anRma(1, { returnTrackingNumber: "1Z-AB" }), anRma(2, { returnTrackingNumber: "1Z-CD" }), anRma(3));
    await screen.findAllByTestId("rma-card");
    const field = screen.getByPlaceholderText("Search by RMA number or tracking...");

    await user.type(field, "1z-");
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000001", "RMA-2026-000002"]));
    await user.type(field, "a");
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000001"]));

    // Records that arrive while the text is narrowed are searched too.
    await answer.arrive(anRma(4, { returnTrackingNumber: "1z-ax" }), anRma(5, { returnTrackingNumber: "1z-b" }));
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000001", "RMA-2026-000004"]));

    // A backspace finds again what the shorter text finds in the whole list so far.
    await user.type(field, "{Backspace}");
    await waitFor(() =>
      expect(numbers()).toEqual(["RMA-2026-000001", "RMA-2026-000002", "RMA-2026-000004", "RMA-2026-000005"]),
    );
    await user.clear(field);
    await waitFor(() => expect(numbers()).toHaveLength(5));
    await answer.end();
    await user.type(field, "00000");
    await waitFor(() => expect(numbers()).toHaveLength(5));
    await user.type(field, "3");
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000003"]));
  });

  it("keeps the last whole list when a reload is cut after its first cards, and says the service cannot be reached", async () => {
    const first = [anRma(1), anRma(2, { status: "USED" })];
    const reload = arrivingAnswer();
    let loads = 0;
    fakeService(request, {
      "GET /rmas": (options?: RequestOptions) => (++loads === 1 ? structuredClone(first) : reload.answer(options)),
      "POST /rmas/RMA-2026-000001/extend": {},
    });
    const user = userEvent.setup();
    render(<RmasView />);
    await user.click(await screen.findByText("RMA-2026-000001"));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Extend 30 Days" }));

    await waitFor(() => expect(loads).toBe(2));
    await reload.arrive(anRma(7), anRma(8), anRma(9));
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000007", "RMA-2026-000008", "RMA-2026-000009"]));
    expect(progressSigns()).toBe(4);

    const failure = new ServiceError("The list answer ended before the list did");
    await reload.cut(failure);
    await waitFor(() => expect(numbers()).toEqual(["RMA-2026-000001", "RMA-2026-000002"]));
    expect(counts()).toEqual(["1", "1", "0", "0"]);
    expect(progressSigns()).toBe(0);
    expect(messages.consoleError).toHaveBeenCalledWith("Failed to fetch RMAs:", failure);
    expect(screen.getByText(SERVICE_UNREACHABLE_TEXT)).toBeInTheDocument();
  });

  it("shows No RMAs found when the first load is cut after its first cards", async () => {
    const answer = arrivingAnswer();
    fakeService(request, { "GET /rmas": answer.answer });
    render(<RmasView />);
    await answer.arrive(anRma(1));
    await screen.findAllByTestId("rma-card");
    const failure = new TypeError("network error");
    await answer.cut(failure);
    expect(await screen.findByText("No RMAs found")).toBeInTheDocument();
    expect(counts()).toEqual(["0", "0", "0", "0"]);
    expect(messages.consoleError).toHaveBeenCalledWith("Failed to fetch RMAs:", failure);
  });
});
