import type { ReactNode } from "react";
import { CircleCheckBig, CircleX, TriangleAlert, type LucideIcon } from "lucide-react";
import { Label, cn } from "../../kit";
import { DISPOSITION_LABELS, formatDate, lookupCode, type InspectionRecord } from "../../model";
import { CloseFooter } from "../shared/dialog-footer";
import { GradeTile } from "../shared/grade-tile";
import { HistorySection } from "../shared/history-section";

export interface InspectionDetailsProps {
  inspection: InspectionRecord;
  onClose: () => void;
}

type TileLook = "success" | "error" | "neutral";

const TILE_LOOKS: Record<TileLook, string> = {
  success: "bg-success/10 border-success/30",
  error: "bg-error/10 border-error/30",
  neutral: "bg-bg-tertiary border-border",
};

interface ConditionTile {
  look: TileLook;
  icon: LucideIcon;
  iconClass: string;
  text: string;
}

const PASS = { look: "success", icon: CircleCheckBig, iconClass: "text-success" } as const;
const FAIL = { look: "error", icon: CircleX, iconClass: "text-error" } as const;
const MISSING = { look: "neutral", icon: CircleX, iconClass: "text-text-muted" } as const;

/** The four condition tiles, in order; a missing flag counts as false. */
function conditionTiles(inspection: InspectionRecord): ConditionTile[] {
  return [
    inspection.isFunctional ? { ...PASS, text: "Functional" } : { ...FAIL, text: "Non-functional" },
    { ...(inspection.hasOriginalPackaging ? PASS : MISSING), text: "Original Packaging" },
    { ...(inspection.hasAllAccessories ? PASS : MISSING), text: "All Accessories" },
    inspection.hasPhysicalDamage
      ? { look: "error", icon: TriangleAlert, iconClass: "text-error", text: "Has Physical Damage" }
      : { ...PASS, text: "No Physical Damage" },
  ];
}

function Caption({ children, className }: { children: ReactNode; className?: string }) {
  return <Label className={cn("mb-1 block text-text-muted", className)}>{children}</Label>;
}

/** Everything recorded in one inspection; read-only. */
export function InspectionDetails({ inspection, onClose }: InspectionDetailsProps) {
  return (
    <div className="space-y-6">
      <div className="flex items-center gap-4">
        <GradeTile grade={inspection.grade} className="size-14 rounded-xl text-2xl" />
        <p className="text-sm text-text-secondary">{inspection.rmaNumber}</p>
      </div>

      <div className="grid grid-cols-2 gap-4">
        <div>
          <Caption>Inspected By</Caption>
          <p className="text-text-primary">{inspection.inspectedBy}</p>
        </div>
        <div>
          <Caption>Inspected At</Caption>
          <p className="text-text-primary">{formatDate(inspection.inspectedAt)}</p>
        </div>
      </div>

      <div>
        <Caption className="mb-3">Condition Assessment</Caption>
        <ul className="grid grid-cols-2 gap-3">
          {conditionTiles(inspection).map(({ look, icon: Icon, iconClass, text }) => (
            <li
              key={text}
              data-look={look}
              className={cn("flex items-center gap-2 rounded-lg border p-3", TILE_LOOKS[look])}
            >
              <Icon className={cn("size-5", iconClass)} aria-hidden="true" />
              <span className="text-sm text-text-primary">{text}</span>
            </li>
          ))}
        </ul>
      </div>

      {inspection.damageDescription && (
        <div>
          <Caption>Damage Description</Caption>
          <p className={cn("rounded-lg border p-3 text-text-primary", TILE_LOOKS.error)}>
            {inspection.damageDescription}
          </p>
        </div>
      )}

      <div>
        <Caption>Recommended Disposition</Caption>
        <p className="text-lg font-semibold text-bm-yellow">
          {lookupCode(DISPOSITION_LABELS, inspection.recommendedDisposition)}
        </p>
      </div>

      {inspection.notes && (
        <div>
          <Caption>Notes</Caption>
          <p className="whitespace-pre-wrap rounded-lg bg-bg-tertiary p-3 text-text-primary">{inspection.notes}</p>
        </div>
      )}

      <HistorySection returnId={inspection.returnId} />
      <CloseFooter onClose={onClose} />
    </div>
  );
}
