import { memo, type ReactNode } from "react";
import { TiltLayer } from "../../kit";
import {
  RETURN_REASON_LABELS,
  RETURN_STATUS_LABELS,
  RETURN_STATUS_STYLES,
  RETURN_TYPE_LABELS,
  formatCurrency,
  formatDate,
  lookupCode,
  type ReturnRecord,
} from "../../model";
import { ListCard } from "../shared/list-card";
import { StatusBadge } from "../shared/status-badge";
import { CARD_GLYPHS, CardIcon } from "../shared/card-icon";

// Returns that wait on someone else carry a running beam: a request waits for its RMA,
// goods in transit wait for the warehouse.
const STATUS_BEAMS: Readonly<Record<string, { duration: number; colorFrom: string; colorTo: string }>> = {
  REQUESTED: { duration: 10, colorFrom: "#eab308", colorTo: "#f97316" },
  IN_TRANSIT: { duration: 8, colorFrom: "#8b5cf6", colorTo: "#06b6d4" },
};

export interface ReturnCardProps {
  record: ReturnRecord;
  index: number;
  onOpen: (record: ReturnRecord) => void;
}

/**
 * One return of the list; a click anywhere on it opens its details. Typing in the search
 * field redraws the view; a card redraws only when its record or place changes.
 */
export const ReturnCard = memo(function ReturnCard({ record, index, onOpen }: ReturnCardProps) {
  const beam = lookupCode(STATUS_BEAMS, record.status);
  return (
    <ListCard index={index} beam={beam && { size: 150, ...beam }} onOpen={() => onOpen(record)} testId="return-card">
      <TiltLayer translateZ={10} className="min-w-0 flex-1">
        <div className="mb-2 flex items-center gap-3">
          <span className="font-mono font-semibold text-bm-yellow">{record.rmaNumber}</span>
          <StatusBadge
            text={lookupCode(RETURN_STATUS_LABELS, record.status) ?? ""}
            style={lookupCode(RETURN_STATUS_STYLES, record.status)}
          />
        </div>
        <div className="flex flex-wrap items-center gap-4 text-sm text-text-secondary">
          {record.customerName && (
            <CardFact icon={<CardIcon icon={CARD_GLYPHS.user} className="h-3 w-3" />}>{record.customerName}</CardFact>
          )}
          <CardFact icon={<CardIcon icon={CARD_GLYPHS.package} className="h-3 w-3" />}>
            {lookupCode(RETURN_TYPE_LABELS, record.type) ?? ""}
          </CardFact>
          <CardFact icon={<CardIcon icon={CARD_GLYPHS.calendar} className="h-3 w-3" />}>{formatDate(record.createdAt)}</CardFact>
        </div>
      </TiltLayer>
      <TiltLayer translateZ={5} className="md:w-40">
        <p className="mb-1 text-xs text-text-muted">Reason</p>
        <p className="text-sm text-text-primary">{lookupCode(RETURN_REASON_LABELS, record.reason) ?? ""}</p>
      </TiltLayer>
      <TiltLayer translateZ={15} className="text-right md:w-32">
        <p className="mb-1 text-xs text-text-muted">Original Price</p>
        <p className="flex items-center justify-end gap-1">
          <CardIcon icon={CARD_GLYPHS.dollarSign} className="h-4 w-4 text-bm-yellow" />
          <span className="font-semibold text-text-primary">{formatCurrency(record.originalPrice)}</span>
        </p>
      </TiltLayer>
    </ListCard>
  );
});

function CardFact({ icon, children }: { icon: ReactNode; children: ReactNode }) {
  return (
    <span className="flex items-center gap-1">
      {icon}
      {children}
    </span>
  );
}
