import { useId, useState, type FormEvent } from "react";
import { returnsApi } from "../../api";
import { FieldLabel, Input, SelectField, TextAreaField } from "../../kit";
import { RETURN_REASON_LABELS, RETURN_TYPE_LABELS, type ReturnReason, type ReturnType } from "../../model";
import { CodeOptions } from "./code-options";
import { readEntryNumberOrZero } from "../shared/entry-number";
import { SubmitFooter } from "../shared/dialog-footer";
import { reportFailure } from "../shared/report-failure";

export interface ReturnCreateFormProps {
  onClose: () => void;
  onCreated: () => void;
}

/**
 * Records a new return. The web view's own form checks guard the price and the e-mail
 * address; texts go out as typed, and the request leaves empty ones out.
 */
export function ReturnCreateForm({ onClose, onCreated }: ReturnCreateFormProps) {
  const [submitting, setSubmitting] = useState(false);
  const [type, setType] = useState<ReturnType>("CUSTOMER_RETURN");
  const [customerName, setCustomerName] = useState("");
  const [customerEmail, setCustomerEmail] = useState("");
  const [orderId, setOrderId] = useState("");
  const [reason, setReason] = useState<ReturnReason>("DEFECTIVE");
  const [reasonDetails, setReasonDetails] = useState("");
  const [price, setPrice] = useState("");
  const [notes, setNotes] = useState("");
  const id = useId();

  async function handleSubmit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (submitting) return;
    setSubmitting(true);
    try {
      await returnsApi.create({
        type,
        customerName,
        customerEmail,
        orderId,
        reason,
        reasonDetails,
        originalPrice: readEntryNumberOrZero(price),
        notes,
      });
      onCreated();
    } catch (error) {
      reportFailure("Failed to create return:", error, "Failed to create return");
    } finally {
      setSubmitting(false);
    }
  }

  return (
    <form onSubmit={handleSubmit} className="space-y-4">
      <div className="grid grid-cols-2 gap-4">
        <div>
          <FieldLabel htmlFor={`${id}-type`}>Return Type</FieldLabel>
          <SelectField id={`${id}-type`} value={type} onChange={(event) => setType(event.target.value as ReturnType)}>
            <CodeOptions table={RETURN_TYPE_LABELS} />
          </SelectField>
        </div>
        <div>
          <FieldLabel htmlFor={`${id}-reason`} required>
            Reason
          </FieldLabel>
          <SelectField
            id={`${id}-reason`}
            required
            value={reason}
            onChange={(event) => setReason(event.target.value as ReturnReason)}
          >
            <CodeOptions table={RETURN_REASON_LABELS} />
          </SelectField>
        </div>
      </div>
      <div>
        <FieldLabel htmlFor={`${id}-name`}>Customer Name</FieldLabel>
        <Input
          id={`${id}-name`}
          type="text"
          value={customerName}
          onChange={(event) => setCustomerName(event.target.value)}
        />
      </div>
      <div>
        <FieldLabel htmlFor={`${id}-email`}>Customer Email</FieldLabel>
        <Input
          id={`${id}-email`}
          type="email"
          value={customerEmail}
          onChange={(event) => setCustomerEmail(event.target.value)}
        />
      </div>
      <div>
        <FieldLabel htmlFor={`${id}-order`}>Order ID</FieldLabel>
        <Input id={`${id}-order`} type="text" value={orderId} onChange={(event) => setOrderId(event.target.value)} />
      </div>
      <div>
        <FieldLabel htmlFor={`${id}-price`} required>
          Original Price
        </FieldLabel>
        <Input
          id={`${id}-price`}
          type="number"
          step="0.01"
          min="0"
          required
          value={price}
          onChange={(event) => setPrice(event.target.value)}
        />
      </div>
      <div>
        <FieldLabel htmlFor={`${id}-details`}>Reason Details</FieldLabel>
        <TextAreaField
          id={`${id}-details`}
          rows={2}
          value={reasonDetails}
          onChange={(event) => setReasonDetails(event.target.value)}
        />
      </div>
      <div>
        <FieldLabel htmlFor={`${id}-notes`}>Notes</FieldLabel>
        <TextAreaField id={`${id}-notes`} rows={2} value={notes} onChange={(event) => setNotes(event.target.value)} />
      </div>
      <SubmitFooter onCancel={onClose} submitting={submitting}>
        Create Return
      </SubmitFooter>
    </form>
  );
}
