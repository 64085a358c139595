import type { ReactNode } from "react";
import { Button } from "../../kit";

/** The right-aligned button row that closes a dialog's content, set off by a rule above it. */
export function DialogFooter({ children }: { children: ReactNode }) {
  return <div className="flex justify-end gap-3 border-t border-border pt-4">{children}</div>;
}

/** A details dialog's footer: its one "Close" button. */
export function CloseFooter({ onClose }: { onClose: () => void }) {
  return (
    <DialogFooter>
      <Button variant="secondary" onClick={onClose}>
        Close
      </Button>
    </DialogFooter>
  );
}

interface SubmitFooterProps {
  onCancel: () => void;
  submitting: boolean;
  children: ReactNode;
}

/** A form dialog's footer: "Cancel", which sends nothing, and the busy-aware submit button. */
export function SubmitFooter({ onCancel, submitting, children }: SubmitFooterProps) {
  return (
    <DialogFooter>
      <Button type="button" variant="ghost" onClick={onCancel}>
        Cancel
      </Button>
      <Button type="submit" loading={submitting}>
        {children}
      </Button>
    </DialogFooter>
  );
}
