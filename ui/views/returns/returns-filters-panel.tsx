import { useId } from "react";
import * as m from "motion/react-m";
import { FieldLabel, SelectField } from "../../kit";
import { RETURN_STATUS_LABELS } from "../../model";
import { CodeOptions } from "./code-options";

export interface ReturnsFiltersPanelProps {
  status: string;
  onStatusChange: (status: string) => void;
}

/** The status filter over all ten return statuses, beyond the five that have tabs. */
export function ReturnsFiltersPanel({ status, onStatusChange }: ReturnsFiltersPanelProps) {
  const selectId = useId();
  return (
    <m.div
      initial={{ height: 0, opacity: 0 }}
      animate={{ height: "auto", opacity: 1 }}
      exit={{ height: 0, opacity: 0 }}
      className="mb-6 overflow-hidden"
    >
      <div className="rounded-lg border border-border bg-bg-secondary p-4">
        <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
          <div>
            <FieldLabel htmlFor={selectId}>Status</FieldLabel>
            <SelectField
              id={selectId}
              value={status}
              onChange={(event) => onStatusChange(event.target.value)}
              className="focus:ring-bm-yellow/50"
            >
              <option value="">All Statuses</option>
              <CodeOptions table={RETURN_STATUS_LABELS} />
            </SelectField>
          </div>
        </div>
      </div>
    </m.div>
  );
}
