import { useId } from "react";
import { FieldLabel, Input } from "../../kit";

export interface ReceiverFieldsProps {
  receivedBy: string;
  onReceivedByChange: (value: string) => void;
  returnLocation: string;
  onReturnLocationChange: (value: string) => void;
  /** Classes of each field's block, for the caller's layout. */
  fieldClassName?: string;
  /** The service takes at most this many characters in either field. */
  maxLength?: number;
  autoFocus?: boolean;
}

/** "Received By *" and "Location": who takes the goods in and where they go. */
export function ReceiverFields({
  receivedBy,
  onReceivedByChange,
  returnLocation,
  onReturnLocationChange,
  fieldClassName,
  maxLength,
  autoFocus,
}: ReceiverFieldsProps) {
  const id = useId();
  return (
    <>
      <div className={fieldClassName}>
        <FieldLabel htmlFor={`${id}-receiver`} required>
          Received By
        </FieldLabel>
        <Input
          id={`${id}-receiver`}
          type="text"
          required
          autoFocus={autoFocus}
          maxLength={maxLength}
          placeholder="Enter name"
          value={receivedBy}
          onChange={(event) => onReceivedByChange(event.target.value)}
        />
      </div>
      <div className={fieldClassName}>
        <FieldLabel htmlFor={`${id}-location`}>Location</FieldLabel>
        <Input
          id={`${id}-location`}
          type="text"
          maxLength={maxLength}
          placeholder="e.g., Bin A-23"
          value={returnLocation}
          onChange={(event) => onReturnLocationChange(event.target.value)}
        />
      </div>
    </>
  );
}
