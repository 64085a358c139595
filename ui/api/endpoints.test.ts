import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ReturnStatus } from "../model";
import { API_BASE_URL } from "./base-url";
import { inspectionsApi } from "./inspections";
import { refundsApi } from "./refunds";
import { returnsApi } from "./returns";
import { rmasApi } from "./rmas";

let fetchMock: ReturnType<typeof vi.fn<(url: string, init: RequestInit) => Promise<Response>>>;

beforeEach(() => {
  // An empty list: list endpoints refuse any other answer, and other reads ignore its shape.
  fetchMock = vi.fn(async () => Response.json([]));
  vi.stubGlobal("fetch", fetchMock);
});

afterEach(() => vi.unstubAllGlobals());

interface Sent {
  method: string;
  path: string;
  body?: string;
}

async function sent(call: () => Promise<unknown>): Promise<Sent> {
  await call();
  expect(fetchMock).toHaveBeenCalledTimes(1);
  const [url, init] = fetchMock.mock.calls[0];
  expect(url.startsWith(API_BASE_URL)).toBe(true);
  const request: Sent = { method: String(init.method), path: url.slice(API_BASE_URL.length) };
  if (init.body !== undefined) request.body = String(init.body);
  return request;
}

const GET = (path: string): Sent => ({ method: "GET", path });
const POST = (path: string, body?: object): Sent =>
  body === undefined ? { method: "POST", path } : { method: "POST", path, body: JSON.stringify(body) };

describe("list and search queries", () => {
  it.each<[string, () => Promise<unknown>, string]>([
    ["the return list without a filter keeps its question mark", () => returnsApi.list(), "/returns?"],
    ["the returns view's list of all statuses", () => returnsApi.list({ limit: 100 }), "/returns?limit=100"],
    [
      "the returns view's list of one status",
      () => returnsApi.list({ status: "IN_TRANSIT", limit: 100 }),
      "/returns?status=IN_TRANSIT&limit=100",
    ],
    [
      "every return filter in order",
      () => returnsApi.list({ limit: 5, reason: "OTHER", type: "SUPPLIER_RETURN", status: "DENIED" }),
      "/returns?status=DENIED&type=SUPPLIER_RETURN&reason=OTHER&limit=5",
    ],
    ["a limit of 0 is left out", () => returnsApi.list({ status: "RECEIVED", limit: 0 }), "/returns?status=RECEIVED"],
    ["an empty filter value is left out", () => refundsApi.list({ type: "", limit: 100 }), "/refunds?limit=100"],
    [
      "a filter value with a space is form encoded",
      () => refundsApi.list({ type: "store credit & more", limit: 100 }),
      "/refunds?type=store+credit+%26+more&limit=100",
    ],
    [
      "a return filter holding a space is form encoded, unlike the search text",
      () => returnsApi.list({ status: "IN TRANSIT" as ReturnStatus, limit: 100 }),
      "/returns?status=IN+TRANSIT&limit=100",
    ],
    ["the inspection list", () => inspectionsApi.list({ limit: 100 }), "/inspections?limit=100"],
    ["the inspection list by grade", () => inspectionsApi.list({ grade: "C", limit: 0 }), "/inspections?grade=C"],
    ["the refund list without a filter", () => refundsApi.list(), "/refunds?"],
    [
      "the refund list by status",
      () => refundsApi.list({ status: "APPROVED", limit: 100 }),
      "/refunds?status=APPROVED&limit=100",
    ],
    ["the RMA list takes no query at all", () => rmasApi.list(), "/rmas"],
    [
      "a search text travels as a URI component",
      () => returnsApi.search("Jane Doe & Sons"),
      "/returns/search?q=Jane%20Doe%20%26%20Sons",
    ],
    [
      "a search text keeps the unreserved marks and encodes UTF-8",
      () => returnsApi.search("a-b_c.d!e~f*g'h(i)j+k/é"),
      "/returns/search?q=a-b_c.d!e~f*g'h(i)j%2Bk%2F%C3%A9",
    ],
  ])("%s", async (_case, call, path) => {
    expect(await sent(call)).toEqual(GET(path));
  });
});

describe("reads without a body", () => {
  it.each<[() => Promise<unknown>, string]>([
    [() => returnsApi.get("RET-1"), "/returns/RET-1"],
    [() => returnsApi.get(42), "/returns/42"],
    [() => returnsApi.getPending(), "/returns/pending"],
    [() => returnsApi.getAwaitingInspection(), "/returns/awaiting-inspection"],
    [() => returnsApi.getAwaitingRefund(), "/returns/awaiting-refund"],
    [() => returnsApi.getToday(), "/returns/today"],
    [() => returnsApi.getStats(), "/returns/stats"],
    [() => rmasApi.get("RMA-2025-0001"), "/rmas/RMA-2025-0001"],
    [() => rmasApi.getStats(), "/rmas/stats"],
    [() => inspectionsApi.get("INS-9"), "/inspections/INS-9"],
    [() => inspectionsApi.getStats(), "/inspections/stats"],
    [() => refundsApi.get("REF-3"), "/refunds/REF-3"],
    [() => refundsApi.getPending(), "/refunds/pending"],
    [() => refundsApi.getStats(), "/refunds/stats"],
  ])("%#: GET %s", async (call, path) => {
    expect(await sent(call)).toEqual(GET(path));
  });
});

describe("path keys", () => {
  it.each<[string, () => Promise<unknown>, string]>([
    ["a key with a slash stays one segment", () => rmasApi.receive("RMA/7", { receivedBy: "Al" }), "/rmas/RMA%2F7/receive"],
    ["a key with reserved marks", () => refundsApi.process("R 1?#%", { processedBy: "Al" }), "/refunds/R%201%3F%23%25/process"],
    ["a plain key travels unchanged", () => rmasApi.extend("RMA-2025-0001", 30), "/rmas/RMA-2025-0001/extend"],
  ])("%s", async (_case, call, path) => {
    expect((await sent(call)).path).toBe(path);
  });

  it.each([".", ".."])("refuses the key %j, which would address another endpoint, without sending", async (key) => {
    await expect(rmasApi.cancel(key, "Cancelled via UI")).rejects.toThrow(TypeError);
    await expect(returnsApi.delete(key)).rejects.toThrow(TypeError);
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe("actions and their bodies", () => {
  it.each<[string, () => Promise<unknown>, Sent]>([
    [
      "a return with every optional entry empty carries only type, reason and price",
      () =>
        returnsApi.create({
          type: "CUSTOMER_RETURN",
          customerName: "",
          customerEmail: "",
          orderId: "",
          reason: "DEFECTIVE",
          reasonDetails: "",
          originalPrice: 0,
          notes: "",
        }),
      POST("/returns", { type: "CUSTOMER_RETURN", reason: "DEFECTIVE", originalPrice: 0 }),
    ],
    [
      "a full return in field order, texts untrimmed",
      () =>
        returnsApi.create({
          notes: "line 1\nline 2",
          originalPrice: 19.99,
          reasonDetails: " cracked ",
          reason: "DAMAGED_IN_SHIPPING",
          orderId: "ORD-1",
          customerEmail: "jo@example.com",
          customerName: "  Jo ",
          type: "INTERNAL_RETURN",
        }),
      POST("/returns", {
        type: "INTERNAL_RETURN",
        customerName: "  Jo ",
        customerEmail: "jo@example.com",
        orderId: "ORD-1",
        reason: "DAMAGED_IN_SHIPPING",
        reasonDetails: " cracked ",
        originalPrice: 19.99,
        notes: "line 1\nline 2",
      }),
    ],
    [
      "an update sends the caller's object",
      () => returnsApi.update("RET-1", { notes: "x" }),
      { method: "PUT", path: "/returns/RET-1", body: '{"notes":"x"}' },
    ],
    ["a delete has no body", () => returnsApi.delete("RET-1"), { method: "DELETE", path: "/returns/RET-1" }],
    ["an RMA create sends the caller's object", () => rmasApi.create({ authorizedBy: "B" }), POST("/rmas", { authorizedBy: "B" })],
    ["validating an RMA has no body", () => rmasApi.validate("RMA-1"), POST("/rmas/RMA-1/validate")],
    [
      "a receipt without location and notes",
      () => rmasApi.receive("RMA-1", { receivedBy: "Sam", returnLocation: "", notes: "" }),
      POST("/rmas/RMA-1/receive", { receivedBy: "Sam" }),
    ],
    [
      "a full receipt",
      () => rmasApi.receive("RMA-1", { notes: "ok", returnLocation: "Bin 4", receivedBy: "Sam " }),
      POST("/rmas/RMA-1/receive", { receivedBy: "Sam ", returnLocation: "Bin 4", notes: "ok" }),
    ],
    ["cancelling an RMA", () => rmasApi.cancel("RMA-1", "Cancelled via UI"), POST("/rmas/RMA-1/cancel", { reason: "Cancelled via UI" })],
    ["extending an RMA", () => rmasApi.extend("RMA-1", 30), POST("/rmas/RMA-1/extend", { days: 30 })],
    [
      "a detailed inspection in field order, empty texts left out",
      () =>
        inspectionsApi.create({
          notes: "",
          recommendedDisposition: "REFURBISH",
          damageDescription: "",
          hasPhysicalDamage: false,
          hasAllAccessories: true,
          hasOriginalPackaging: false,
          isFunctional: true,
          grade: "B",
          inspectedBy: "Kim",
          returnId: 12,
        }),
      POST("/inspections", {
        returnId: 12,
        inspectedBy: "Kim",
        grade: "B",
        isFunctional: true,
        hasOriginalPackaging: false,
        hasAllAccessories: true,
        hasPhysicalDamage: false,
        recommendedDisposition: "REFURBISH",
      }),
    ],
    [
      "a quick inspection keeps the return's id as the same JSON value",
      () => inspectionsApi.quickInspection({ returnId: "6650f0c2a1", inspectedBy: "Kim", grade: "F", notes: "dead" }),
      POST("/inspections/quick", { returnId: "6650f0c2a1", inspectedBy: "Kim", grade: "F", notes: "dead" }),
    ],
    [
      "an approval without a refund amount sends null and leaves out a fee of 0",
      () =>
        refundsApi.approve({
          returnId: 3,
          refundType: "PARTIAL",
          refundAmount: null,
          restockingFee: 0,
          shippingRefund: Number.NaN,
          approvedBy: "Lee",
          notes: "",
        }),
      POST("/refunds", { returnId: 3, refundType: "PARTIAL", refundAmount: null, approvedBy: "Lee" }),
    ],
    [
      "an approval with every amount",
      () =>
        refundsApi.approve({
          notes: "n",
          approvedBy: "Lee",
          shippingRefund: 5,
          restockingFee: 7.5,
          refundAmount: 80,
          refundType: "STORE_CREDIT",
          returnId: 3,
        }),
      POST("/refunds", {
        returnId: 3,
        refundType: "STORE_CREDIT",
        refundAmount: 80,
        restockingFee: 7.5,
        shippingRefund: 5,
        approvedBy: "Lee",
        notes: "n",
      }),
    ],
    [
      "a full approval",
      () => refundsApi.approveFull({ includeShipping: true, approvedBy: "Lee", returnId: 3 }),
      POST("/refunds/full", { returnId: 3, approvedBy: "Lee", includeShipping: true }),
    ],
    [
      "a denial",
      () => refundsApi.deny({ reason: "Denied via UI", returnId: 3 }),
      POST("/refunds/deny", { returnId: 3, reason: "Denied via UI" }),
    ],
    [
      "a payment without a chosen method carries no method",
      () => refundsApi.process("REF-1", { processedBy: "Pat", refundMethod: undefined, transactionId: "", notes: "" }),
      POST("/refunds/REF-1/process", { processedBy: "Pat" }),
    ],
    [
      "a full payment",
      () => refundsApi.process("REF-1", { notes: "paid", transactionId: "TX 9", refundMethod: "Bank Transfer", processedBy: "Pat" }),
      POST("/refunds/REF-1/process", { processedBy: "Pat", refundMethod: "Bank Transfer", transactionId: "TX 9", notes: "paid" }),
    ],
  ])("%s", async (_case, call, expected) => {
    expect(await sent(call)).toEqual(expected);
  });
});

describe("failures", () => {
  it("reaches the caller of an operation unchanged", async () => {
    fetchMock.mockImplementation(async () => Response.json({ error: "Refund already processed" }, { status: 409 }));
    await expect(refundsApi.process("REF-1", { processedBy: "Pat" })).rejects.toThrow("Refund already processed");
  });
});

describe("list answers", () => {
  const LISTS: [string, () => Promise<unknown[]>][] = [
    ["rmasApi.list", () => rmasApi.list()],
    ["returnsApi.list", () => returnsApi.list({ limit: 100 })],
    ["returnsApi.search", () => returnsApi.search("ada")],
    ["returnsApi.getPending", () => returnsApi.getPending()],
    ["returnsApi.getAwaitingInspection", () => returnsApi.getAwaitingInspection()],
    ["returnsApi.getAwaitingRefund", () => returnsApi.getAwaitingRefund()],
    ["returnsApi.getToday", () => returnsApi.getToday()],
    ["inspectionsApi.list", () => inspectionsApi.list({ limit: 100 })],
    ["refundsApi.list", () => refundsApi.list({ limit: 100 })],
    ["refundsApi.getPending", () => refundsApi.getPending()],
  ];

  it.each(LISTS)("%s fails on an answer that is not a list", async (_name, call) => {
    for (const odd of [{}, null, "[]", 3]) {
      fetchMock.mockResolvedValueOnce(Response.json(odd));
      await expect(call()).rejects.toMatchObject({ name: "ServiceError", message: expect.stringMatching(/^Expected a list from \//) });
    }
    fetchMock.mockResolvedValueOnce(Response.json([{ id: 1 }]));
    await expect(call()).resolves.toEqual([{ id: 1 }]);
  });
});
