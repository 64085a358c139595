import { useId, type ReactNode } from "react";
import { CheckBoxRow, FieldLabel, SelectField as KitSelectField, TextAreaField as KitTextAreaField } from "../../kit";

// Captioned fields for the dialog forms: the kit's field look with its caption attached,
// so a form states each field in one line.

export function FieldCaption({ htmlFor, children }: { htmlFor?: string; children: ReactNode }) {
  return <FieldLabel htmlFor={htmlFor}>{children}</FieldLabel>;
}

interface TextAreaFieldProps {
  caption: string;
  rows: number;
  value: string;
  onChange: (value: string) => void;
}

export function TextAreaField({ caption, rows, value, onChange }: TextAreaFieldProps) {
  const id = useId();
  return (
    <div>
      <FieldLabel htmlFor={id}>{caption}</FieldLabel>
      <KitTextAreaField id={id} rows={rows} value={value} onChange={(event) => onChange(event.target.value)} />
    </div>
  );
}

interface SelectFieldProps {
  caption: string;
  options: ReadonlyArray<{ value: string; label: string }>;
  value: string;
  onChange: (value: string) => void;
}

export function SelectField({ caption, options, value, onChange }: SelectFieldProps) {
  const id = useId();
  return (
    <div>
      <FieldLabel htmlFor={id}>{caption}</FieldLabel>
      <KitSelectField id={id} value={value} onChange={(event) => onChange(event.target.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </KitSelectField>
    </div>
  );
}

interface CheckboxRowProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  children: ReactNode;
}

/** A check box with its text; the whole row is the label, so a click anywhere toggles it. */
export function CheckboxRow({ checked, onChange, children }: CheckboxRowProps) {
  return (
    <CheckBoxRow checked={checked} onChange={(event) => onChange(event.target.checked)}>
      {children}
    </CheckBoxRow>
  );
}
