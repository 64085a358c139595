import { useState, type FormEvent } from "react";
import { reportFailure } from "./report-failure";

export interface FormSubmission {
  /** The name field that must hold more than blanks (the field's own check refuses it empty). */
  name: string;
  /** The message box shown for a name of blanks only; nothing is sent then. */
  blankNameMessage: string;
  /** Sends the form's one request. */
  send: () => Promise<unknown>;
  /** Called after a successful request. */
  onDone: () => void;
  /** What the operator is told when the request fails, e.g. "Failed to process refund". */
  failureMessage: string;
}

/**
 * The submission of a dialog form: refuse a blank name, send one request with the submit
 * button busy, and on failure tell the operator in a fixed text (the service's own text
 * goes to the console only) while the dialog keeps everything entered. The request is
 * never cancelled: closing the dialog meanwhile still lets `onDone` or the failure report
 * run when it answers.
 */
export function useFormSubmission({ name, blankNameMessage, send, onDone, failureMessage }: FormSubmission) {
  const [submitting, setSubmitting] = useState(false);

  const handleSubmit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (name.trim() === "") {
      window.alert(blankNameMessage);
      return;
    }
    setSubmitting(true);
    try {
      await send();
      onDone();
    } catch (error) {
      reportFailure(`${failureMessage}:`, error, failureMessage);
    } finally {
      setSubmitting(false);
    }
  };

  return { submitting, handleSubmit };
}
