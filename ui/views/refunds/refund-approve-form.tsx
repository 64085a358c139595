import { useId } from "react";
import { refundsApi } from "../../api";
import { BorderBeam, Input, Tabs, TiltBody, TiltContainer } from "../../kit";
import { REFUND_TYPE_LABELS, formatCurrency, tableEntries, type RefundType, type ReturnRecord } from "../../model";
import { SubmitFooter } from "../shared/dialog-footer";
import { useEntries } from "../shared/use-entries";
import { useFormSubmission } from "../shared/use-form-submission";
import { toEntryText } from "../shared/entry-number";
import { FieldCaption, TextAreaField } from "../shared/form-fields";
import { approvalRequest, fullApprovalRequest, netPreview, type ApprovalEntries } from "./refund-requests";

export interface RefundApproveFormProps {
  returnRecord: ReturnRecord;
  onClose: () => void;
  onApproved: () => void;
}

// "No Refund" is what a denial records; it is never chosen here.
const REFUND_TYPE_TABS = tableEntries(REFUND_TYPE_LABELS)
  .filter(([value]) => value !== "NONE")
  .map(([value, label]) => ({ label, value }));

type AmountField = "refundAmount" | "restockingFee" | "shippingRefund";

/** Approves the refund of one inspected return, previewing the net amount while it is entered. */
export function RefundApproveForm({ returnRecord, onClose, onApproved }: RefundApproveFormProps) {
  const [entries, update] = useEntries<ApprovalEntries>(() => ({
    refundType: "FULL",
    refundAmount: toEntryText(returnRecord.originalPrice),
    restockingFee: "0",
    shippingRefund: "0",
    approvedBy: "",
    notes: "",
  }));
  const approverId = useId();
  const isFull = entries.refundType === "FULL";

  const { submitting, handleSubmit } = useFormSubmission({
    name: entries.approvedBy,
    blankNameMessage: "Please enter approver name",
    send: () =>
      isFull
        ? refundsApi.approveFull(fullApprovalRequest(returnRecord, entries))
        : refundsApi.approve(approvalRequest(returnRecord, entries)),
    onDone: onApproved,
    failureMessage: "Failed to approve refund",
  });

  const amountInput = (field: AmountField, caption: string) => (
    <AmountEntry caption={caption} value={entries[field]} onChange={(value) => update(field, value)} />
  );

  return (
    <form onSubmit={handleSubmit} className="space-y-4">
      <p className="text-sm text-text-secondary">{returnRecord.rmaNumber}</p>

      <div>
        <FieldCaption>Refund Type</FieldCaption>
        <Tabs
          tabs={REFUND_TYPE_TABS}
          activeTab={entries.refundType}
          onTabChange={(value) => update("refundType", value as RefundType)}
        />
      </div>

      {!isFull && (
        <>
          {amountInput("refundAmount", "Refund Amount")}
          <div className="grid grid-cols-2 gap-4">
            {amountInput("restockingFee", "Restocking Fee")}
            {amountInput("shippingRefund", "Shipping Refund")}
          </div>
        </>
      )}

      <TiltContainer className="w-full" containerClassName="py-1">
        <TiltBody className="relative w-full rounded-lg bg-bg-tertiary p-4">
          <BorderBeam size={80} duration={15} colorFrom="#22c55e" colorTo="#F1C40F" />
          <div className="flex items-center justify-between">
            <span className="text-text-secondary">Net Refund</span>
            <span className="text-2xl font-bold text-success" data-testid="net-refund">
              {formatCurrency(isFull ? returnRecord.originalPrice : netPreview(entries))}
            </span>
          </div>
        </TiltBody>
      </TiltContainer>

      <div>
        <FieldCaption htmlFor={approverId}>Approved By *</FieldCaption>
        <Input
          id={approverId}
          required
          value={entries.approvedBy}
          onChange={(event) => update("approvedBy", event.target.value)}
        />
      </div>

      <TextAreaField caption="Notes" rows={2} value={entries.notes} onChange={(value) => update("notes", value)} />

      <SubmitFooter onCancel={onClose} submitting={submitting}>
        Approve Refund
      </SubmitFooter>
    </form>
  );
}

interface AmountEntryProps {
  caption: string;
  value: string;
  onChange: (value: string) => void;
}

/** A dollar amount of 0 or more in whole cents; the browser's own form check enforces both. */
function AmountEntry({ caption, value, onChange }: AmountEntryProps) {
  const id = useId();
  return (
    <div>
      <FieldCaption htmlFor={id}>{caption}</FieldCaption>
      <Input
        id={id}
        type="number"
        min={0}
        step={0.01}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
