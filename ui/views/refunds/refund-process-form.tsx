import { useId } from "react";
import { CreditCard } from "lucide-react";
import { refundsApi } from "../../api";
import { BorderBeam, Input, TiltBody, TiltContainer } from "../../kit";
import { REFUND_METHOD_OPTIONS, formatCurrency, type RefundRecord } from "../../model";
import { SubmitFooter } from "../shared/dialog-footer";
import { useEntries } from "../shared/use-entries";
import { useFormSubmission } from "../shared/use-form-submission";
import { FieldCaption, SelectField, TextAreaField } from "../shared/form-fields";
import { paymentRequest, type PaymentEntries } from "./refund-requests";

export interface RefundProcessFormProps {
  refund: RefundRecord;
  onClose: () => void;
  onProcessed: () => void;
}

const EMPTY_PAYMENT: PaymentEntries = { processedBy: "", refundMethod: "", transactionId: "", notes: "" };

/** Records the payment of one approved refund. */
export function RefundProcessForm({ refund, onClose, onProcessed }: RefundProcessFormProps) {
  const [entries, update] = useEntries<PaymentEntries>(EMPTY_PAYMENT);
  const fieldId = useId();

  const { submitting, handleSubmit } = useFormSubmission({
    name: entries.processedBy,
    blankNameMessage: "Please enter processor name",
    send: () => refundsApi.process(refund.refundId, paymentRequest(entries)),
    onDone: onProcessed,
    failureMessage: "Failed to process refund",
  });

  return (
    <form onSubmit={handleSubmit} className="space-y-4">
      <p className="text-sm text-text-secondary">{refund.refundId}</p>

      <TiltContainer className="w-full" containerClassName="py-1">
        <TiltBody className="relative w-full rounded-lg bg-bg-tertiary p-4">
          <BorderBeam size={80} duration={12} colorFrom="#22c55e" colorTo="#3b82f6" />
          <div className="flex items-center justify-between">
            <span className="text-text-secondary">Amount to Refund</span>
            <span className="text-2xl font-bold text-success">{formatCurrency(refund.netRefund)}</span>
          </div>
        </TiltBody>
      </TiltContainer>

      <div>
        <FieldCaption htmlFor={`${fieldId}-processor`}>Processed By *</FieldCaption>
        <Input
          id={`${fieldId}-processor`}
          required
          value={entries.processedBy}
          onChange={(event) => update("processedBy", event.target.value)}
        />
      </div>

      <SelectField
        caption="Refund Method"
        options={REFUND_METHOD_OPTIONS}
        value={entries.refundMethod}
        onChange={(value) => update("refundMethod", value)}
      />

      <div>
        <FieldCaption htmlFor={`${fieldId}-transaction`}>Transaction ID</FieldCaption>
        <Input
          id={`${fieldId}-transaction`}
          placeholder="e.g., TXN-123456"
          value={entries.transactionId}
          onChange={(event) => update("transactionId", event.target.value)}
        />
      </div>

      <TextAreaField caption="Notes" rows={2} value={entries.notes} onChange={(value) => update("notes", value)} />

      <SubmitFooter onCancel={onClose} submitting={submitting}>
        <CreditCard className="size-4" aria-hidden="true" />
        Process Refund
      </SubmitFooter>
    </form>
  );
}
