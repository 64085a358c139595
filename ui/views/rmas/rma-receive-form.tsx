import { useId, useState, type FormEvent } from "react";
import { rmasApi } from "../../api";
import { FieldLabel, TextAreaField } from "../../kit";
import type { RmaRecord } from "../../model";
import { SubmitFooter } from "../shared/dialog-footer";
import { reportFailure } from "../shared/report-failure";
import { ReceiverFields } from "./receiver-fields";

export interface RmaReceiveFormProps {
  rma: RmaRecord;
  onClose: () => void;
  onReceived: () => void;
}

/** Records that the goods of an RMA have arrived, and who took them in. */
export function RmaReceiveForm({ rma, onClose, onReceived }: RmaReceiveFormProps) {
  const [submitting, setSubmitting] = useState(false);
  const [receivedBy, setReceivedBy] = useState("");
  const [returnLocation, setReturnLocation] = useState("");
  const [notes, setNotes] = useState("");
  const id = useId();

  async function handleSubmit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (submitting) return;
    // The required mark stops an empty name; a name of blanks would pass it unnoticed.
    if (receivedBy.trim() === "") {
      window.alert("Please enter who received the return");
      return;
    }
    setSubmitting(true);
    try {
      await rmasApi.receive(rma.rmaNumber, { receivedBy, returnLocation, notes });
      onReceived();
    } catch (error) {
      reportFailure("Failed to receive return:", error, "Failed to receive return");
    } finally {
      setSubmitting(false);
    }
  }

  return (
    <form onSubmit={handleSubmit} className="space-y-4">
      <p className="text-sm text-text-secondary">{rma.rmaNumber}</p>
      <ReceiverFields
        receivedBy={receivedBy}
        onReceivedByChange={setReceivedBy}
        returnLocation={returnLocation}
        onReturnLocationChange={setReturnLocation}
      />
      <div>
        <FieldLabel htmlFor={`${id}-notes`}>Notes</FieldLabel>
        <TextAreaField id={`${id}-notes`} rows={3} value={notes} onChange={(event) => setNotes(event.target.value)} />
      </div>
      <SubmitFooter onCancel={onClose} submitting={submitting}>
        Receive Return
      </SubmitFooter>
    </form>
  );
}
