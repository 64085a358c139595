import { useCallback, useRef, useState } from "react";
import { normaliseScanCode } from "./scan-code";
import type { ScanDesk } from "./scan-desk";
import { scanLine, type ScanLine } from "./scan-outcome";
import { ScanQueue } from "./scan-queue";
import { deskReceipts, receiveScan } from "./scan-receipt";

export interface ScanResult extends ScanLine {
  /** Counts the scans answered so far: the line of each scan is told apart by it. */
  sequence: number;
}

export interface ScanReceiving {
  /** Takes what was typed before Enter; a scan of nothing is ignored. */
  scan: (typed: string, desk: ScanDesk) => void;
  /** The line of the last scan answered; undefined before the first. */
  result: ScanResult | undefined;
  /** Scans waiting or in flight. */
  pending: number;
}

/** Receives scans in the order typed, and tells the view when a run of scans received any. */
export function useScanReceiving(onReceived: () => void): ScanReceiving {
  const [result, setResult] = useState<ScanResult>();
  const [pending, setPending] = useState(0);
  const received = useRef(onReceived);
  received.current = onReceived;
  const answered = useRef(0);
  const receivedSinceIdle = useRef(false);
  // The view hears of receipts once the scans typed so far are all answered: reloading and
  // drawing the whole list between two parcels of a burst would only slow the next one down.
  const changed = (count: number) => {
    setPending(count);
    if (count > 0 || !receivedSinceIdle.current) return;
    receivedSinceIdle.current = false;
    received.current();
  };
  // The desk is taken with each scan: a name changed while scans wait applies only to later ones.
  const [queue] = useState(
    () =>
      new ScanQueue<{ code: string; desk: ScanDesk }>(async ({ code, desk }) => {
        const outcome = await receiveScan(code, desk, deskReceipts);
        answered.current += 1;
        setResult({ sequence: answered.current, ...scanLine(outcome) });
        if (outcome.kind === "received") receivedSinceIdle.current = true;
      }, changed),
  );
  const scan = useCallback(
    (typed: string, desk: ScanDesk) => {
      const code = normaliseScanCode(typed);
      if (code !== undefined) queue.push({ code, desk });
    },
    [queue],
  );
  return { scan, result, pending };
}
