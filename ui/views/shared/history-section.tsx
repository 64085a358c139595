import { useEffect, useState } from "react";
import { returnsApi } from "../../api";
import { Label } from "../../kit";
import {
  DISPOSITION_LABELS,
  HISTORY_ACTION_LABELS,
  HISTORY_DETAIL_LABELS,
  REFUND_TYPE_LABELS,
  RETURN_REASON_LABELS,
  RETURN_STATUS_LABELS,
  RETURN_TYPE_LABELS,
  formatCurrency,
  formatDate,
  formatTime,
  lookupCode,
  tableEntries,
  type HistoryEntry,
  type RecordId,
} from "../../model";
import { reportFailure } from "./report-failure";

// Detail values that are codes read through their label tables; amounts through the currency format.
const DETAIL_CODE_TABLES: Readonly<Record<string, Readonly<Record<string, string>>>> = {
  type: RETURN_TYPE_LABELS,
  reason: RETURN_REASON_LABELS,
  status: RETURN_STATUS_LABELS,
  disposition: DISPOSITION_LABELS,
  refundType: REFUND_TYPE_LABELS,
};
const MONEY_DETAILS = new Set(["originalPrice", "amount"]);

function detailText(key: string, value: string | number): string {
  if (MONEY_DETAILS.has(key) && typeof value === "number") return formatCurrency(value);
  return lookupCode(DETAIL_CODE_TABLES[key] ?? {}, value) ?? String(value);
}

/** "Grade: B · Disposition: Restock", in the captions' own order. */
function detailsLine(details: HistoryEntry["details"]): string {
  return tableEntries(HISTORY_DETAIL_LABELS)
    .filter(([key]) => Object.hasOwn(details ?? {}, key))
    .map(([key, caption]) => `${caption}: ${detailText(key, details[key])}`)
    .join(" · ");
}

type Loaded = HistoryEntry[] | "loading" | "failed";

export interface HistorySectionProps {
  /** The return whose history is shown; the section shows nothing without one. */
  returnId: RecordId | null | undefined;
}

/**
 * The last section of a details dialog: what happened to the return, oldest first, by whom and
 * from which desk. Loaded when the dialog opens; a failed load is one quiet line, and the rest of
 * the dialog never depends on it.
 */
export function HistorySection({ returnId }: HistorySectionProps) {
  const [loaded, setLoaded] = useState<Loaded>("loading");
  useEffect(() => {
    if (returnId === null || returnId === undefined) return;
    let current = true;
    returnsApi.history(returnId).then(
      (entries) => current && setLoaded(Array.isArray(entries) ? entries : "failed"),
      (error: unknown) => {
        reportFailure("Failed to fetch history:", error);
        if (current) setLoaded("failed");
      },
    );
    return () => {
      current = false;
    };
  }, [returnId]);
  if (returnId === null || returnId === undefined) return null;

  return (
    <section data-history={typeof loaded === "string" ? loaded : "loaded"} className="border-t border-border pt-4">
      <Label className="mb-2 block text-text-muted">History</Label>
      {loaded === "loading" && <p className="text-sm text-text-muted">Loading history…</p>}
      {loaded === "failed" && <p className="text-sm text-text-muted">History is not available right now.</p>}
      {Array.isArray(loaded) && (
        <ol className="space-y-2">
          {loaded.map((entry, index) => (
            <HistoryRow key={index} entry={entry} />
          ))}
        </ol>
      )}
    </section>
  );
}

function HistoryRow({ entry }: { entry: HistoryEntry }) {
  const details = detailsLine(entry.details);
  return (
    <li className="rounded-lg bg-bg-tertiary p-3 text-sm">
      <div className="flex items-baseline justify-between gap-3">
        <span className="font-medium text-text-primary">
          {lookupCode(HISTORY_ACTION_LABELS, entry.action) ?? entry.action}
        </span>
        <span className="shrink-0 text-xs text-text-muted">
          {formatDate(entry.at)} {formatTime(entry.at)}
        </span>
      </div>
      <p className="text-text-secondary">
        {entry.person}
        {entry.desk ? ` · ${entry.desk}` : ""}
      </p>
      {details && <p className="text-xs text-text-muted">{details}</p>}
    </li>
  );
}
