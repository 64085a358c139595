import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../api";
import { apiRequest } from "../../api/request";
import { fakeService, sentRequests, type ApiRequestMock } from "../shared/fake-service";
import { RecentReceipts, REPEAT_WINDOW_MS, receiveScan } from "./scan-receipt";

vi.mock("../../api/request", () => ({ apiRequest: vi.fn() }));
const request = apiRequest as unknown as ApiRequestMock;

const N = "RMA-2026-000123";
const DESK = { receivedBy: "Dock Anna", returnLocation: "Bin A-23" };
const RECEIVED = { id: 1, rmaNumber: N, status: "USED" };
const RETURN = { id: 9, rmaNumber: N, customerName: "Zoë Łukasiewicz" };

let consoleError: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.clearAllMocks();
  consoleError.mockRestore();
});

describe("receiveScan", () => {
  it("receives an active RMA as this desk and names the customer", async () => {
    fakeService(request, { [`POST /rmas/${N}/receive`]: RECEIVED, [`GET /returns/${N}`]: RETURN });
    const outcome = await receiveScan(N, DESK, new RecentReceipts());
    expect(outcome).toEqual({ kind: "received", rmaNumber: N, customer: "Zoë Łukasiewicz" });
    expect(sentRequests(request)).toContainEqual({
      method: "POST",
      path: `/rmas/${N}/receive`,
      body: { receivedBy: "Dock Anna", returnLocation: "Bin A-23" },
    });
  });

  it("leaves an empty location out of the receipt, as the dialog does", async () => {
    fakeService(request, { [`POST /rmas/${N}/receive`]: RECEIVED, [`GET /returns/${N}`]: RETURN });
    await receiveScan(N, { receivedBy: "Dock Anna", returnLocation: "" }, new RecentReceipts());
    expect(sentRequests(request).find((sent) => sent.method === "POST")?.body).toEqual({ receivedBy: "Dock Anna" });
  });

  it("still reports the receipt when the customer's name cannot be read", async () => {
    fakeService(request, { [`POST /rmas/${N}/receive`]: RECEIVED, [`GET /returns/${N}`]: new ServiceError("down", 503) });
    expect(await receiveScan(N, DESK, new RecentReceipts())).toEqual({ kind: "received", rmaNumber: N, customer: undefined });
  });

  it("says calmly that the same RMA scanned again within a minute is received, sending nothing", async () => {
    let clock = 1_000_000;
    const recent = new RecentReceipts();
    fakeService(request, { [`POST /rmas/${N}/receive`]: RECEIVED, [`GET /returns/${N}`]: RETURN });
    await receiveScan(N, DESK, recent, () => clock);
    request.mockClear();

    clock += REPEAT_WINDOW_MS - 1;
    expect(await receiveScan(N, DESK, recent, () => clock)).toEqual({ kind: "repeat", rmaNumber: N });
    expect(request).not.toHaveBeenCalled();

    // A minute on, it is a scan like any other, and the service says what stands in the way.
    clock += 1;
    fakeService(request, {
      [`POST /rmas/${N}/receive`]: new ServiceError(`RMA ${N} is USED`, 409),
      [`GET /returns/${N}`]: RETURN,
      [`GET /rmas/${N}`]: { ...RECEIVED, status: "USED" },
    });
    expect(await receiveScan(N, DESK, recent, () => clock)).toEqual({ kind: "refused", rmaNumber: N, status: "USED" });
  });

  it.each(["USED", "EXPIRED", "CANCELLED"])("names the status of a %s RMA that the service refuses", async (status) => {
    fakeService(request, {
      [`POST /rmas/${N}/receive`]: new ServiceError(`RMA ${N} is ${status}`, 409),
      [`GET /returns/${N}`]: RETURN,
      [`GET /rmas/${N}`]: { ...RECEIVED, status },
    });
    expect(await receiveScan(N, DESK, new RecentReceipts())).toEqual({ kind: "refused", rmaNumber: N, status });
  });

  it.each<[string, unknown, unknown]>([
    ["an unknown code", new ServiceError("RMA BOX17 not found", 404), { kind: "unknown", code: "BOX17" }],
    ["a service that fails", new ServiceError("database locked", 500), { kind: "failed", code: "BOX17" }],
    ["a service out of reach", new TypeError("Load failed"), { kind: "failed", code: "BOX17" }],
  ])("turns %s into an outcome, never a rejection", async (_case, failure, outcome) => {
    fakeService(request, { "POST /rmas/BOX17/receive": failure, "GET /returns/BOX17": new ServiceError("not found", 404) });
    expect(await receiveScan("BOX17", DESK, new RecentReceipts())).toEqual(outcome);
  });

  it("refuses without a status when the refused RMA cannot be read", async () => {
    fakeService(request, {
      [`POST /rmas/${N}/receive`]: new ServiceError("not ACTIVE", 409),
      [`GET /returns/${N}`]: RETURN,
      [`GET /rmas/${N}`]: new TypeError("Load failed"),
    });
    expect(await receiveScan(N, DESK, new RecentReceipts())).toEqual({ kind: "refused", rmaNumber: N });
  });
});
