import { useId, useState, type FormEvent } from "react";
import { Button, FieldLabel, Input } from "../../kit";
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
  const id = useId();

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
      <div className="flex-1">
        <FieldLabel htmlFor={`${id}-receiver`} required>
          Received By
        </FieldLabel>
        <Input
          id={`${id}-receiver`}
          type="text"
          required
          autoFocus
          maxLength={FIELD_LIMIT}
          placeholder="Enter name"
          value={receivedBy}
          onChange={(event) => setReceivedBy(event.target.value)}
        />
      </div>
      <div className="flex-1">
        <FieldLabel htmlFor={`${id}-location`}>Location</FieldLabel>
        <Input
          id={`${id}-location`}
          type="text"
          maxLength={FIELD_LIMIT}
          placeholder="e.g., Bin A-23"
          value={returnLocation}
          onChange={(event) => setReturnLocation(event.target.value)}
        />
      </div>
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
