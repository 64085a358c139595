import { memo } from "react";
import { BorderBeam, Button, TiltBody, TiltContainer, TiltLayer, cn } from "../../kit";
import {
  REFUND_STATUS_ICONS,
  REFUND_STATUS_STYLES,
  REFUND_TYPE_LABELS,
  badgeTextColor,
  formatCurrency,
  formatDate,
  lookupCode,
  type RefundRecord,
} from "../../model";
import { CardEntrance } from "../shared/card-entrance";
import { CARD_STAGGER } from "../shared/inspection-card";
import { RefundStatusBadge } from "./refund-status-badge";
import { CARD_GLYPHS, CardIcon, CardStatusIcon } from "../shared/card-icon";

const CARD_CLASSES =
  "relative w-full cursor-pointer rounded-xl border border-border bg-bg-card p-4 " +
  "transition-colors hover:border-bm-yellow/50";

interface RefundCardProps {
  refund: RefundRecord;
  index: number;
  onOpen: (refund: RefundRecord) => void;
  onProcess: (refund: RefundRecord) => void;
}

/**
 * One refund in the list; a click opens its details, and an approved one can be processed
 * from here. A card redraws only when its record or place changes.
 */
export const RefundCard = memo(function RefundCard({ refund, index, onOpen, onProcess }: RefundCardProps) {
  const approved = refund.status === "APPROVED";
  const StatusIcon = lookupCode(REFUND_STATUS_ICONS, refund.status);
  return (
    <TiltContainer className="w-full" containerClassName="py-1">
      <TiltBody
        onClick={() => onOpen(refund)}
        className={CARD_CLASSES}
      >
        {approved && <BorderBeam size={150} duration={10} colorFrom="#3b82f6" colorTo="#22c55e" />}
        <CardEntrance
          data-testid="refund-card"
          delay={index * CARD_STAGGER}
          className="flex flex-col gap-4 md:flex-row md:items-center"
        >
          <TiltLayer translateZ={10} className="min-w-0 flex-1">
            <div className="mb-2 flex items-center gap-3">
              {StatusIcon && (
                <CardStatusIcon
                  icon={StatusIcon}
                  className={cn("size-5", badgeTextColor(lookupCode(REFUND_STATUS_STYLES, refund.status)))}
                />
              )}
              <span className="font-mono font-semibold text-bm-yellow">{refund.refundId}</span>
              <RefundStatusBadge status={refund.status} />
            </div>
            <div className="flex flex-wrap items-center gap-4 text-sm text-text-secondary">
              <span className="font-mono text-xs">{refund.rmaNumber}</span>
              <span className="flex items-center gap-1">
                <CardIcon icon={CARD_GLYPHS.calendar} className="size-3" />
                {formatDate(refund.createdAt)}
              </span>
              <span className="rounded bg-bg-tertiary px-2 py-0.5 text-xs">
                {lookupCode(REFUND_TYPE_LABELS, refund.refundType)}
              </span>
            </div>
          </TiltLayer>
          <TiltLayer translateZ={15} className="flex items-center gap-6">
            <div className="text-right">
              <p className="mb-1 text-xs text-text-muted">Net Refund</p>
              <p className="text-lg font-bold text-success">{formatCurrency(refund.netRefund)}</p>
            </div>
            {approved && (
              <Button
                size="sm"
                onClick={(event) => {
                  event.stopPropagation();
                  onProcess(refund);
                }}
              >
                Process
              </Button>
            )}
          </TiltLayer>
        </CardEntrance>
      </TiltBody>
    </TiltContainer>
  );
});
