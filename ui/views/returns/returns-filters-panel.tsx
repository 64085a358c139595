import { useId, useRef } from "react";
import { FieldLabel, SelectField } from "../../kit";
import { TWEEN } from "../../kit/effects/animate-style";
import { usePresenceParts } from "../../kit/effects/presence";
import { RETURN_STATUS_LABELS } from "../../model";
import { CodeOptions } from "./code-options";

export interface ReturnsFiltersPanelProps {
  status: string;
  onStatusChange: (status: string) => void;
}

/** Closed, the panel has no height and is transparent; it opens to the height of its content. */
const PANEL_AWAY = { height: "0px", opacity: "0" };

/**
 * The status filter over all ten return statuses, beyond the five that have tabs. It grows open
 * and shrinks closed (inside a `Presence`), clipping its content meanwhile.
 */
export function ReturnsFiltersPanel({ status, onStatusChange }: ReturnsFiltersPanelProps) {
  const selectId = useId();
  const ref = useRef<HTMLDivElement>(null);
  usePresenceParts([[ref, PANEL_AWAY, () => TWEEN]]);
  return (
    // The gap below lies inside the growing element, so what follows moves with its height.
    <div ref={ref} className="overflow-hidden">
      <div className="mb-6 rounded-lg border border-border bg-bg-secondary p-4">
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
    </div>
  );
}
