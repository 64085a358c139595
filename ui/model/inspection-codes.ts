export const DISPOSITION_LABELS = {
  RESTOCK: "Restock",
  REFURBISH: "Refurbish",
  SALVAGE: "Salvage",
  DISPOSE: "Dispose",
  RETURN_TO_SUPPLIER: "Return to Supplier",
} as const;
export type Disposition = keyof typeof DISPOSITION_LABELS;

// There is no grade E; every list of grades runs A, B, C, D, F.
export const GRADE_LABELS = {
  A: "A - Like New",
  B: "B - Minor Issues",
  C: "C - Noticeable Wear",
  D: "D - Significant Issues",
  F: "F - Non-functional",
} as const;
export type Grade = keyof typeof GRADE_LABELS;

// Grade C is a light yellow, so its letter alone is drawn in black.
export const GRADE_BADGE_STYLES: Readonly<Record<Grade, string>> = {
  A: "bg-grade-a text-white",
  B: "bg-grade-b text-white",
  C: "bg-grade-c text-black",
  D: "bg-grade-d text-white",
  F: "bg-grade-f text-white",
};

export const GRADE_BORDER_STYLES: Readonly<Record<Grade, string>> = {
  A: "border-grade-a/50",
  B: "border-grade-b/50",
  C: "border-grade-c/50",
  D: "border-grade-d/50",
  F: "border-grade-f/50",
};

export const GRADE_FILL_STYLES: Readonly<Record<Grade, string>> = {
  A: "bg-grade-a",
  B: "bg-grade-b",
  C: "bg-grade-c",
  D: "bg-grade-d",
  F: "bg-grade-f",
};
