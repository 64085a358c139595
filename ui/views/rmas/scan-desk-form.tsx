import { useState, type FormEvent } from "react";
import { Button } from "../../kit";
import { ReceiverFields } from "./receiver-fields";
import type { ScanDesk } from "./scan-desk";

export interface ScanDeskFormProps {
  /** The values in use, offered for a change; undefined when the desk has none yet. */
  current: ScanDesk | undefined;
  onSave: (desk: ScanDesk) => void;
  onCancel: () => void;
}

// The service takes at most this many characters in either field.
const FIELD_LIMIT = 200;

/** Who receives at this desk and the location parcels go to: asked once, changed here. */
export function ScanDeskForm({ current, onSave, onCancel }: ScanDeskFormProps) {
  const [receivedBy, setReceivedBy] = useState(current?.receivedBy ?? "");
  const [returnLocation, setReturnLocation] = useState(current?.returnLocation ?? "");

  function handleSubmit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    // The required mark stops an empty name; a name of blanks would pass it unnoticed.
    if (receivedBy.trim() === "") {
      window.alert("Please enter who received the return");
      return;
    }
    onSave({ receivedBy, returnLocation });
  }

  return (
    <form onSubmit={handleSubmit} className="flex flex-col gap-4 md:flex-row md:items-end">
      <ReceiverFields
        receivedBy={receivedBy}
        onReceivedByChange={setReceivedBy}
        returnLocation={returnLocation}
        onReturnLocationChange={setReturnLocation}
        fieldClassName="flex-1"
        maxLength={FIELD_LIMIT}
        autoFocus
      />
      <div className="flex gap-3">
        {current && (
          <Button type="button" variant="ghost" onClick={onCancel}>
            Cancel
          </Button>
        )}
        <Button type="submit">Start Scanning</Button>
      </div>
    </form>
  );
}
