import type { RmaStatus } from "../../model";

/** What one scan came to. */
export type ScanOutcome =
  | { kind: "received"; rmaNumber: string; customer?: string }
  | { kind: "repeat"; rmaNumber: string }
  | { kind: "refused"; rmaNumber: string; status?: RmaStatus }
  | { kind: "unknown"; code: string }
  | { kind: "failed"; code: string };

/** How a result line reads: `calm` is neither good nor bad news, `warning` needs a look. */
export type ScanTone = "success" | "calm" | "warning" | "error";

export interface ScanLine {
  tone: ScanTone;
  text: string;
}

const REFUSED_TEXT: Record<string, (rmaNumber: string) => string> = {
  USED: (n) => `${n} is used: it was received before. Nothing changed.`,
  EXPIRED: (n) => `${n} has expired. Nothing changed.`,
  CANCELLED: (n) => `${n} is cancelled. Nothing changed.`,
};

/** The result line of an outcome, in the words and colour the operator sees. */
export function scanLine(outcome: ScanOutcome): ScanLine {
  switch (outcome.kind) {
    case "received":
      return {
        tone: "success",
        text: outcome.customer ? `${outcome.rmaNumber} received: ${outcome.customer}` : `${outcome.rmaNumber} received`,
      };
    case "repeat":
      return { tone: "calm", text: `${outcome.rmaNumber} is already received.` };
    case "refused": {
      const refused = outcome.status && Object.hasOwn(REFUSED_TEXT, outcome.status) && REFUSED_TEXT[outcome.status];
      return {
        tone: "warning",
        text: refused ? refused(outcome.rmaNumber) : `${outcome.rmaNumber} cannot be received now. Nothing changed.`,
      };
    }
    case "unknown":
      return { tone: "warning", text: `No RMA ${outcome.code}. Nothing changed.` };
    case "failed":
      return { tone: "error", text: `${outcome.code} was not received: the service did not take it. Scan it again.` };
  }
}
