import { useState } from "react";

/**
 * A form's entries as one record, with a setter per field. The record starts afresh each
 * time the form is created, which is each time its dialog opens.
 */
export function useEntries<T extends object>(initial: T | (() => T)) {
  const [entries, setEntries] = useState<T>(initial);
  const update = <K extends keyof T>(field: K, value: T[K]) =>
    setEntries((current) => ({ ...current, [field]: value }));
  return [entries, update] as const;
}
