import type { ReactNode } from "react";
import {
  RETURN_REASON_LABELS,
  RETURN_STATUS_LABELS,
  RETURN_STATUS_STYLES,
  RETURN_TYPE_LABELS,
  formatCurrency,
  formatDate,
  lookupCode,
  type ReturnRecord,
} from "../../model";
import { DetailField as Detail } from "../shared/detail-field";
import { CloseFooter } from "../shared/dialog-footer";
import { StatusBadge } from "../shared/status-badge";
import { HistorySection } from "../shared/history-section";

export interface ReturnDetailsProps {
  record: ReturnRecord;
  onClose: () => void;
}

/** Everything the desk knows about one return, read-only. */
export function ReturnDetails({ record, onClose }: ReturnDetailsProps) {
  const carrierPrefix = record.returnCarrier ? `${record.returnCarrier}: ` : "";
  // Creation and update always have a date; receipt and inspection only once they happened.
  const dates: Array<[string, string | null | undefined, boolean]> = [
    ["Created:", record.createdAt, true],
    ["Updated:", record.updatedAt, true],
    ["Received:", record.receivedAt, Boolean(record.receivedAt)],
    ["Inspected:", record.inspectedAt, Boolean(record.inspectedAt)],
  ];
  return (
    <div className="space-y-6">
      <StatusBadge
        text={lookupCode(RETURN_STATUS_LABELS, record.status) ?? ""}
        style={lookupCode(RETURN_STATUS_STYLES, record.status)}
      />
      <div className="grid grid-cols-2 gap-4">
        <Detail caption="Customer Name">{record.customerName || "N/A"}</Detail>
        <Detail caption="Customer Email">{record.customerEmail || "N/A"}</Detail>
      </div>
      <div className="grid grid-cols-2 gap-4">
        <Detail caption="Return Type">{lookupCode(RETURN_TYPE_LABELS, record.type) ?? ""}</Detail>
        <Detail caption="Reason">{lookupCode(RETURN_REASON_LABELS, record.reason) ?? ""}</Detail>
      </div>
      {record.reasonDetails && (
        <Detail caption="Reason Details">
          <div className="rounded-lg bg-bg-tertiary p-3">{record.reasonDetails}</div>
        </Detail>
      )}
      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        <Figure caption="Original Price" colour="text-text-primary">
          {formatCurrency(record.originalPrice)}
        </Figure>
        <Figure caption="Refund Amount" colour="text-success">
          {formatCurrency(record.refundAmount ?? 0)}
        </Figure>
        <Figure caption="Restocking Fee" colour="text-warning">
          {formatCurrency(record.restockingFee ?? 0)}
        </Figure>
        <Figure caption="Condition" colour="text-text-primary">
          {record.conditionOnReturn || "Pending"}
        </Figure>
      </div>
      {record.returnTrackingNumber && (
        <Detail caption="Return Tracking">
          <span className="font-mono">
            {carrierPrefix}
            {record.returnTrackingNumber}
          </span>
        </Detail>
      )}
      {record.notes && (
        <Detail caption="Notes">
          <div className="whitespace-pre-wrap break-words rounded-lg bg-bg-tertiary p-3">{record.notes}</div>
        </Detail>
      )}
      <div className="grid grid-cols-2 gap-4 border-t border-border pt-4 text-sm">
        {dates
          .filter(([, , shown]) => shown)
          .map(([caption, value]) => (
            <p key={caption}>
              <span className="text-text-muted">{caption}</span>{" "}
              <span className="text-text-secondary">{formatDate(value)}</span>
            </p>
          ))}
      </div>
      <HistorySection returnId={record.id} />
      <CloseFooter onClose={onClose} />
    </div>
  );
}

function Figure({ caption, colour, children }: { caption: string; colour: string; children: ReactNode }) {
  return (
    <div className="rounded-lg bg-bg-tertiary p-3">
      <p className="mb-1 text-xs text-text-muted">{caption}</p>
      <p className={`text-lg font-semibold ${colour}`}>{children}</p>
    </div>
  );
}
