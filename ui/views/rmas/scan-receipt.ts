import { returnsApi, rmasApi, ServiceError } from "../../api";
import type { ScanDesk } from "./scan-desk";
import type { ScanOutcome } from "./scan-outcome";

/** A parcel scanned again within this time was most likely scanned twice, not sent twice. */
export const REPEAT_WINDOW_MS = 60_000;

/** The RMAs this desk received lately, by number, with the moment of their receipt. */
export class RecentReceipts {
  private readonly receivedAt = new Map<string, number>();

  constructor(private readonly windowMs = REPEAT_WINDOW_MS) {}

  add(rmaNumber: string, now: number): void {
    this.receivedAt.set(rmaNumber, now);
  }

  has(rmaNumber: string, now: number): boolean {
    for (const [number, at] of this.receivedAt) if (now - at >= this.windowMs) this.receivedAt.delete(number);
    return this.receivedAt.has(rmaNumber);
  }
}

/**
 * Receives the RMA of one normalised scan at this desk, through the same receipt the dialog
 * sends, and says how it went. Never rejects: every failure is an outcome.
 */
export async function receiveScan(
  rmaNumber: string,
  desk: ScanDesk,
  recent: RecentReceipts,
  now: () => number = Date.now,
): Promise<ScanOutcome> {
  if (recent.has(rmaNumber, now())) return { kind: "repeat", rmaNumber };
  // The customer's name is asked for beside the receipt rather than after it: the line then
  // waits for the slower of the two, not for both in turn. A missing name leaves it out.
  const customer = returnsApi.get(rmaNumber).then(
    (record) => record.customerName ?? undefined,
    () => undefined,
  );
  try {
    await rmasApi.receive(rmaNumber, { receivedBy: desk.receivedBy, returnLocation: desk.returnLocation });
  } catch (error) {
    return refusal(rmaNumber, error);
  }
  recent.add(rmaNumber, now());
  return { kind: "received", rmaNumber, customer: await customer };
}

/** A receipt the service did not take: which RMA status stood in the way, if any. */
async function refusal(rmaNumber: string, error: unknown): Promise<ScanOutcome> {
  const status = error instanceof ServiceError ? error.status : undefined;
  if (status === 404) return { kind: "unknown", code: rmaNumber };
  if (status !== 409) {
    console.error("Failed to receive return:", error);
    return { kind: "failed", code: rmaNumber };
  }
  try {
    const rma = await rmasApi.get(rmaNumber);
    return { kind: "refused", rmaNumber: rma.rmaNumber, status: rma.status };
  } catch (lookup) {
    console.error("Failed to fetch RMA:", lookup);
    return { kind: "refused", rmaNumber };
  }
}

/** This desk's receipts, kept while the window is open: closing the panel forgets none. */
export const deskReceipts = new RecentReceipts();
