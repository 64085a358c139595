import { useCallback, useState } from "react";

/** One opening of a dialog: a new object each time, even for the same record. */
export interface DialogOpening<T> {
  readonly target: T;
}

/**
 * A dialog's state: which record it is open for, as one opening. A request sent from a
 * dialog outlives it, so its success closes only the opening it was sent from: if the
 * operator has cancelled and opened the same or another record meanwhile, that new dialog
 * and its entries stay.
 */
export function useDialog<T>() {
  const [opening, setOpening] = useState<DialogOpening<T> | null>(null);
  const open = useCallback((target: T) => setOpening({ target }), []);
  const close = useCallback(() => setOpening(null), []);
  /** A closer bound to one opening: it does nothing once another opening has taken its place. */
  const closerOf = useCallback(
    (which: DialogOpening<T>) => () => setOpening((current) => (current === which ? null : current)),
    [],
  );
  return { opening, target: opening?.target ?? null, open, close, closerOf };
}
