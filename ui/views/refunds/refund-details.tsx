import type { ReactNode } from "react";
import { Label, cn } from "../../kit";
import { REFUND_TYPE_LABELS, formatCurrency, formatDate, lookupCode, type RefundRecord } from "../../model";
import { CloseFooter } from "../shared/dialog-footer";
import { RefundStatusBadge } from "./refund-status-badge";
import { HistorySection } from "../shared/history-section";

export interface RefundDetailsProps {
  refund: RefundRecord;
  onClose: () => void;
}

function Field({ caption, children }: { caption: string; children: ReactNode }) {
  return (
    <div>
      <Label className="mb-1 block text-text-muted">{caption}</Label>
      <div className="text-text-primary">{children}</div>
    </div>
  );
}

function AmountRow({ caption, amount, className }: { caption: string; amount: string; className?: string }) {
  return (
    <div className="flex items-center justify-between text-sm">
      <span className="text-text-secondary">{caption}</span>
      <span className={cn("text-text-primary", className)}>{amount}</span>
    </div>
  );
}

/** Two fields side by side: a person and, when recorded, the moment. */
function WhoAndWhen(props: { whoCaption: string; who: string; whenCaption: string; when?: string | null }) {
  return (
    <div className="grid grid-cols-2 gap-4">
      <Field caption={props.whoCaption}>{props.who}</Field>
      {props.when && <Field caption={props.whenCaption}>{formatDate(props.when)}</Field>}
    </div>
  );
}

const isAbove0 = (amount: number | null | undefined): amount is number => typeof amount === "number" && amount > 0;

/** Everything recorded for one refund; the net is the service's own figure, not a sum made here. */
export function RefundDetails({ refund, onClose }: RefundDetailsProps) {
  return (
    <div className="space-y-4">
      <RefundStatusBadge status={refund.status} />

      <div className="grid grid-cols-2 gap-4">
        <Field caption="RMA Number">
          <span className="font-mono">{refund.rmaNumber}</span>
        </Field>
        <Field caption="Refund Type">{lookupCode(REFUND_TYPE_LABELS, refund.refundType)}</Field>
      </div>

      <div className="space-y-3 rounded-lg bg-bg-tertiary p-4">
        <AmountRow caption="Original Amount" amount={formatCurrency(refund.originalAmount)} />
        <AmountRow caption="Refund Amount" amount={formatCurrency(refund.refundAmount)} />
        {isAbove0(refund.restockingFee) && (
          <AmountRow
            caption="Restocking Fee"
            amount={`-${formatCurrency(refund.restockingFee)}`}
            className="text-warning"
          />
        )}
        {isAbove0(refund.shippingRefund) && (
          <AmountRow
            caption="Shipping Refund"
            amount={`+${formatCurrency(refund.shippingRefund)}`}
            className="text-success"
          />
        )}
        <div className="flex items-center justify-between border-t border-border pt-3">
          <span className="font-semibold text-text-primary">Net Refund</span>
          <span className="text-lg font-bold text-success">{formatCurrency(refund.netRefund)}</span>
        </div>
      </div>

      {refund.approvedBy && (
        <WhoAndWhen
          whoCaption="Approved By"
          who={refund.approvedBy}
          whenCaption="Approved At"
          when={refund.approvedAt}
        />
      )}
      {refund.processedBy && (
        <WhoAndWhen
          whoCaption="Processed By"
          who={refund.processedBy}
          whenCaption="Processed At"
          when={refund.processedAt}
        />
      )}

      {refund.transactionId && (
        <Field caption="Transaction ID">
          <span className="font-mono">{refund.transactionId}</span>
        </Field>
      )}

      {refund.notes && (
        <Field caption="Notes">
          <p className="whitespace-pre-wrap rounded-lg bg-bg-tertiary p-3">{refund.notes}</p>
        </Field>
      )}

      <HistorySection returnId={refund.returnId} />
      <CloseFooter onClose={onClose} />
    </div>
  );
}
