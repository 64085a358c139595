import { useId, useState } from "react";
import { inspectionsApi } from "../../api";
import { Input, Tabs, cn } from "../../kit";
import {
  DISPOSITION_LABELS,
  GRADE_BADGE_STYLES,
  GRADE_LABELS,
  tableEntries,
  type Disposition,
  type ReturnRecord,
} from "../../model";
import { StepIndicator, type Step } from "./step-indicator";
import { GRADES } from "./inspection-filter";
import { CheckboxRow, FieldCaption, SelectField, TextAreaField } from "../shared/form-fields";
import { SubmitFooter } from "../shared/dialog-footer";
import { useEntries } from "../shared/use-entries";
import { useFormSubmission } from "../shared/use-form-submission";
import {
  INITIAL_INSPECTION_ENTRIES,
  detailedInspectionRequest,
  quickInspectionRequest,
  type InspectionEntries,
} from "./inspection-requests";

export interface InspectionFormProps {
  returnRecord: ReturnRecord;
  onClose: () => void;
  onCreated: () => void;
}

export const INSPECTION_STEPS: readonly Step[] = [
  { label: "Visual Check", description: "Examine physical condition" },
  { label: "Functionality Test", description: "Test all features" },
  { label: "Grade Assignment", description: "Assign condition grade" },
  { label: "Disposition", description: "Recommend next action" },
];

const MODE_TABS = [
  { label: "Quick Inspection", value: "quick" },
  { label: "Detailed Inspection", value: "detailed" },
];

const CONDITION_CHECKS = [
  { field: "isFunctional", text: "Item is functional" },
  { field: "hasOriginalPackaging", text: "Has original packaging" },
  { field: "hasAllAccessories", text: "Has all accessories" },
  { field: "hasPhysicalDamage", text: "Has physical damage" },
] as const;

const DISPOSITION_OPTIONS = tableEntries(DISPOSITION_LABELS).map(([value, label]) => ({ value, label }));

/** Records a quick or a detailed inspection of one received return. */
export function InspectionForm({ returnRecord, onClose, onCreated }: InspectionFormProps) {
  const [quickMode, setQuickMode] = useState(true);
  const [entries, update] = useEntries<InspectionEntries>(INITIAL_INSPECTION_ENTRIES);
  const inspectorId = useId();

  const { submitting, handleSubmit } = useFormSubmission({
    name: entries.inspectedBy,
    blankNameMessage: "Please enter inspector name",
    send: () =>
      quickMode
        ? inspectionsApi.quickInspection(quickInspectionRequest(returnRecord, entries))
        : inspectionsApi.create(detailedInspectionRequest(returnRecord, entries)),
    onDone: onCreated,
    failureMessage: "Failed to create inspection",
  });

  return (
    <form onSubmit={handleSubmit} className="space-y-4">
      <p className="text-sm text-text-secondary">{returnRecord.rmaNumber}</p>

      <div className="rounded-lg bg-bg-tertiary p-4">
        <StepIndicator steps={INSPECTION_STEPS} currentStep={quickMode ? 2 : 3} />
      </div>

      <Tabs
        tabs={MODE_TABS}
        activeTab={quickMode ? "quick" : "detailed"}
        onTabChange={(value) => setQuickMode(value === "quick")}
      />

      <div>
        <FieldCaption htmlFor={inspectorId}>Inspector Name *</FieldCaption>
        <Input
          id={inspectorId}
          required
          value={entries.inspectedBy}
          onChange={(event) => update("inspectedBy", event.target.value)}
        />
      </div>

      <div>
        <FieldCaption>Grade *</FieldCaption>
        <div className="flex gap-2" role="group" aria-label="Grade">
          {GRADES.map((grade) => {
            const selected = grade === entries.grade;
            return (
              <button
                key={grade}
                type="button"
                aria-pressed={selected}
                onClick={() => update("grade", grade)}
                className={cn(
                  "size-12 rounded-lg text-lg font-bold transition-colors",
                  selected
                    ? cn(GRADE_BADGE_STYLES[grade], "ring-2 ring-white ring-offset-2 ring-offset-bg-secondary")
                    : "bg-bg-tertiary text-text-muted hover:bg-bg-card",
                )}
              >
                {grade}
              </button>
            );
          })}
        </div>
        <p className="mt-2 text-xs text-text-muted">{GRADE_LABELS[entries.grade]}</p>
      </div>

      {!quickMode && (
        <>
          <div className="space-y-2">
            {CONDITION_CHECKS.map(({ field, text }) => (
              <CheckboxRow key={field} checked={entries[field]} onChange={(checked) => update(field, checked)}>
                {text}
              </CheckboxRow>
            ))}
          </div>
          {entries.hasPhysicalDamage && (
            <TextAreaField
              caption="Damage Description"
              rows={2}
              value={entries.damageDescription}
              onChange={(value) => update("damageDescription", value)}
            />
          )}
          <SelectField
            caption="Recommended Disposition"
            options={DISPOSITION_OPTIONS}
            value={entries.recommendedDisposition}
            onChange={(value) => update("recommendedDisposition", value as Disposition)}
          />
        </>
      )}

      <TextAreaField caption="Notes" rows={3} value={entries.notes} onChange={(value) => update("notes", value)} />

      <SubmitFooter onCancel={onClose} submitting={submitting}>
        Complete Inspection
      </SubmitFooter>
    </form>
  );
}
