import { memo } from "react";
import { Button, TiltLayer, cn } from "../../kit";
import {
  CARRIER_LABELS,
  RMA_STATUS_ICONS,
  RMA_STATUS_STYLES,
  badgeTextColor,
  formatDate,
  lookupCode,
  type RmaRecord,
} from "../../model";
import { activeRmaBeam, countdownColor } from "./rma-days-left";
import { ListCard } from "../shared/list-card";
import { StatusBadge } from "../shared/status-badge";
import { CARD_GLYPHS, CardIcon, CardStatusIcon } from "../shared/card-icon";

export interface RmaCardProps {
  rma: RmaRecord;
  /** Whole days until expiry, derived by the view at every drawing. */
  days: number;
  index: number;
  onOpen: (rma: RmaRecord) => void;
  onReceive: (rma: RmaRecord) => void;
}

/**
 * One RMA of the list; active ones count down to their expiry and can be received. A card
 * redraws only when its record, countdown or place changes, so a keystroke of search over a
 * long list redraws the list, not every card in it.
 */
export const RmaCard = memo(function RmaCard({ rma, days, index, onOpen, onReceive }: RmaCardProps) {
  const style = lookupCode(RMA_STATUS_STYLES, rma.status);
  const StatusIcon = lookupCode(RMA_STATUS_ICONS, rma.status);
  const active = rma.status === "ACTIVE";
  return (
    <ListCard
      index={index}
      beam={active ? { size: 150, ...activeRmaBeam(days) } : undefined}
      onOpen={() => onOpen(rma)}
      testId="rma-card"
    >
      <TiltLayer translateZ={10} className="min-w-0 flex-1">
        <div className="flex items-center gap-3">
          {StatusIcon && <CardStatusIcon icon={StatusIcon} className={cn("h-5 w-5", badgeTextColor(style))} />}
          <span className="font-mono font-semibold text-bm-yellow">{rma.rmaNumber}</span>
          <StatusBadge text={rma.status} style={style} />
        </div>
        <div className="mt-2 flex flex-wrap items-center gap-4 text-sm text-text-secondary">
          <span className="flex items-center gap-1">
            <CardIcon icon={CARD_GLYPHS.calendar} className="h-3 w-3" />
            Issued: {formatDate(rma.authorizedAt)}
          </span>
          {rma.returnTrackingNumber && (
            <span className="font-mono text-xs">
              {lookupCode(CARRIER_LABELS, rma.carrier) ?? ""}: {rma.returnTrackingNumber}
            </span>
          )}
        </div>
      </TiltLayer>
      <TiltLayer translateZ={5} className="md:w-40">
        <p className="text-xs text-text-muted">Expires</p>
        <RmaExpiry rma={rma} days={days} />
      </TiltLayer>
      {active && (
        <TiltLayer translateZ={15}>
          <Button
            size="sm"
            onClick={(event) => {
              // The press belongs to the button alone; the card must not open its details.
              event.stopPropagation();
              onReceive(rma);
            }}
          >
            Receive Return
          </Button>
        </TiltLayer>
      )}
    </ListCard>
  );
});

function RmaExpiry({ rma, days }: { rma: RmaRecord; days: number }) {
  if (rma.status !== "ACTIVE") {
    return <p className="text-sm font-medium text-text-primary">{formatDate(rma.expiresAt)}</p>;
  }
  if (days <= 0) return <p className="text-sm font-medium text-error">Expired</p>;
  return (
    <p className={cn("flex items-center gap-1 text-sm font-medium", countdownColor(days))}>
      <CardIcon icon={CARD_GLYPHS.clock} className="h-4 w-4" />
      {days} days left
    </p>
  );
}
