import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { API_BASE_URL } from "./base-url";
import { apiRequest } from "./request";
import { ServiceError } from "./service-error";

type FetchArgs = [url: string, init: RequestInit];

let fetchMock: ReturnType<typeof vi.fn<(...args: FetchArgs) => Promise<Response>>>;

function answerWith(response: Response | (() => Promise<Response>)) {
  fetchMock.mockImplementation(typeof response === "function" ? response : async () => response);
}

function sentRequest(): { url: string; init: RequestInit; headers: Array<[string, string]> } {
  expect(fetchMock).toHaveBeenCalledTimes(1);
  const [url, init] = fetchMock.mock.calls[0];
  return { url, init, headers: [...new Headers(init.headers).entries()] };
}

beforeEach(() => {
  fetchMock = vi.fn<(...args: FetchArgs) => Promise<Response>>();
  answerWith(Response.json({ ok: true }));
  vi.stubGlobal("fetch", fetchMock);
});

afterEach(() => vi.unstubAllGlobals());

describe("API_BASE_URL", () => {
  it("is the service origin fixed at build time followed by /ravix without a trailing slash", () => {
    expect(API_BASE_URL).toBe(`${__KESTRIX_API_ORIGIN__}/ravix`);
    expect(API_BASE_URL).toMatch(/^https:\/\/[^/]+\/ravix$/);
  });
});

describe("apiRequest", () => {
  it("appends the path, query included, unchanged after the base path", async () => {
    await apiRequest("/returns/search?q=a%20b&x=+");
    expect(sentRequest().url).toBe(`${API_BASE_URL}/returns/search?q=a%20b&x=+`);
  });

  it("sends a GET by default carrying only the JSON content type and no credentials", async () => {
    await apiRequest("/returns/stats");
    const { init, headers } = sentRequest();
    expect(init.method).toBe("GET");
    expect(init.body).toBeUndefined();
    expect(headers).toEqual([["content-type", "application/json"]]);
    expect(init.credentials).toBe("omit");
  });

  it.each(["DELETE", "POST"])("carries the JSON content type on a %s without a body", async (method) => {
    await apiRequest("/rmas/R-1/validate", { method });
    const { init, headers } = sentRequest();
    expect(init.method).toBe(method);
    expect(init.body).toBeUndefined();
    expect(headers).toEqual([["content-type", "application/json"]]);
  });

  it("sends the caller's body and lets a caller field replace the default whatever its case", async () => {
    await apiRequest("/returns", { method: "POST", body: '{"a":1}', headers: { "content-type": "text/plain", "X-Extra": "1" } });
    const { init, headers } = sentRequest();
    expect(init.body).toBe('{"a":1}');
    expect(headers).toEqual([
      ["content-type", "text/plain"],
      ["x-extra", "1"],
    ]);
  });

  it("completes with the parsed JSON of a successful answer", async () => {
    answerWith(Response.json([{ id: 7 }], { status: 201 }));
    await expect(apiRequest("/returns")).resolves.toEqual([{ id: 7 }]);
  });

  it.each([
    { case: "a JSON error text", status: 409, body: '{"error":"RMA is not active"}', message: "RMA is not active" },
    { case: "an HTML page", status: 502, body: "<html><body>Bad gateway</body></html>", message: "Unknown error" },
    { case: "an empty body", status: 500, body: "", message: "Unknown error" },
    { case: "broken JSON", status: 400, body: '{"error":', message: "Unknown error" },
    { case: "an empty object", status: 503, body: "{}", message: "API Error: 503" },
    { case: "an empty error text", status: 404, body: '{"error":""}', message: "API Error: 404" },
    { case: "an error that is not text", status: 422, body: '{"error":{"code":1}}', message: "API Error: 422" },
    { case: "a JSON array", status: 400, body: '[{"error":"inside an array"}]', message: "API Error: 400" },
    { case: "a JSON text value", status: 418, body: '"teapot"', message: "API Error: 418" },
    { case: "JSON null", status: 500, body: "null", message: "API Error: 500" },
  ])("raises a ServiceError for a failure status with $case", async ({ status, body, message }) => {
    answerWith(new Response(body, { status }));
    const failure = await apiRequest("/returns").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ServiceError);
    expect((failure as ServiceError).message).toBe(message);
  });

  it("rejects a successful answer without a body with the parse failure, not a ServiceError", async () => {
    answerWith(new Response(null, { status: 204 }));
    const failure = await apiRequest("/rmas/R-1/cancel", { method: "POST" }).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(SyntaxError);
    expect(failure).not.toBeInstanceOf(ServiceError);
  });

  it("passes a failure of the network layer on unchanged", async () => {
    const offline = new TypeError("Failed to fetch");
    answerWith(() => Promise.reject(offline));
    await expect(apiRequest("/returns")).rejects.toBe(offline);
  });
});

describe("apiRequest with onArrival", () => {
  /** A body the test writes to piece by piece, as a slow service would send it. */
  function heldBody() {
    let controller!: ReadableStreamDefaultController<Uint8Array>;
    const body = new ReadableStream<Uint8Array>({ start: (c) => void (controller = c) });
    const encoder = new TextEncoder();
    return {
      response: new Response(body, { status: 200 }),
      send: (text: string) => controller.enqueue(encoder.encode(text)),
      end: () => controller.close(),
      cut: () => controller.error(new TypeError("network error")),
    };
  }
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

  it("hands over the records that have arrived before the answer ends, then completes with the same list", async () => {
    const answer = heldBody();
    answerWith(answer.response);
    const seen: number[] = [];
    let growing: readonly unknown[] | undefined;
    const list = apiRequest("/rmas", {
      onArrival: (soFar) => {
        growing = soFar;
        seen.push(soFar.length);
      },
    });
    answer.send('[{"id":1},{"id":2},{"i');
    await settle();
    expect(seen).toEqual([2]);
    expect(growing).toEqual([{ id: 1 }, { id: 2 }]);
    answer.send('d":3}]');
    answer.end();
    const whole = await list;
    expect(whole).toEqual([{ id: 1 }, { id: 2 }, { id: 3 }]);
    expect(whole).toBe(growing);
    expect(seen).toEqual([2, 3]);
  });

  it.each([
    ["cut by the network", (answer: ReturnType<typeof heldBody>) => answer.cut(), TypeError],
    ["ended before the list did", (answer: ReturnType<typeof heldBody>) => answer.end(), ServiceError],
  ])("fails an answer %s after the first records arrived", async (_, stop, failure) => {
    const answer = heldBody();
    answerWith(answer.response);
    const list = apiRequest("/rmas", { onArrival: () => {} });
    answer.send('[{"id":1},');
    await settle();
    stop(answer);
    await expect(list).rejects.toBeInstanceOf(failure);
  });

  it("still raises the ServiceError of a failure status, without reading it as a list", async () => {
    answerWith(new Response('{"error":"database unreachable"}', { status: 503 }));
    const arrivals: unknown[] = [];
    const failure = await apiRequest("/rmas", { onArrival: (soFar) => arrivals.push(soFar) }).catch((error: unknown) => error);
    expect(failure).toEqual(new ServiceError("database unreachable", 503));
    expect(arrivals).toEqual([]);
  });
});
