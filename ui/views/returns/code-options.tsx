import { tableEntries } from "../../model";

/** The options of a selection list built from a code table: labels shown, codes chosen, in table order. */
export function CodeOptions({ table }: { table: Readonly<Record<string, string>> }) {
  return (
    <>
      {tableEntries(table).map(([code, label]) => (
        <option key={code} value={code}>
          {label}
        </option>
      ))}
    </>
  );
}
