import { memo } from "react";
import { TiltBody, TiltContainer, TiltLayer, cn } from "../../kit";
import { CardEntrance } from "./card-entrance";
import { GradeTile } from "./grade-tile";
import { DISPOSITION_LABELS, GRADE_BORDER_STYLES, formatDate, lookupCode, type InspectionRecord } from "../../model";
import { CARD_GLYPHS, CardIcon } from "./card-icon";

/** Seconds between the entrances of consecutive cards. */
export const CARD_STAGGER = 0.03;

interface InspectionCardProps {
  inspection: InspectionRecord;
  index: number;
  onOpen: (inspection: InspectionRecord) => void;
}

/**
 * One recorded inspection in the list; a click opens its details. A card redraws only when
 * its record or place changes, so a keystroke of search redraws the list, not every card.
 */
export const InspectionCard = memo(function InspectionCard({ inspection, index, onOpen }: InspectionCardProps) {
  return (
    <TiltContainer className="w-full" containerClassName="py-1">
      <TiltBody
        onClick={() => onOpen(inspection)}
        className={cn(
          "w-full cursor-pointer rounded-xl border bg-bg-card p-4 transition-colors hover:border-bm-yellow/50",
          lookupCode(GRADE_BORDER_STYLES, inspection.grade),
        )}
      >
        <CardEntrance
          data-testid="inspection-card"
          delay={index * CARD_STAGGER}
          className="flex flex-col gap-4 md:flex-row md:items-center"
        >
          <TiltLayer translateZ={20} className="shrink-0">
            <GradeTile grade={inspection.grade} className="size-12 rounded-xl text-xl" />
          </TiltLayer>
          <TiltLayer translateZ={10} className="min-w-0 flex-1">
            <div className="mb-2 flex items-center gap-3">
              <span className="font-mono text-sm text-bm-yellow">{inspection.inspectionId}</span>
              <span className="text-sm text-text-muted">|</span>
              <span className="font-mono text-sm text-text-secondary">{inspection.rmaNumber}</span>
            </div>
            <div className="flex flex-wrap items-center gap-4 text-sm text-text-secondary">
              <span className="flex items-center gap-1">
                <CardIcon icon={CARD_GLYPHS.user} className="size-3" />
                {inspection.inspectedBy}
              </span>
              <span className="flex items-center gap-1">
                <CardIcon icon={CARD_GLYPHS.calendar} className="size-3" />
                {formatDate(inspection.inspectedAt)}
              </span>
              {inspection.isFunctional ? (
                <span className="flex items-center gap-1">
                  <CardIcon icon={CARD_GLYPHS.circleCheckBig} className="size-3 text-success" />
                  Functional
                </span>
              ) : (
                <span className="flex items-center gap-1">
                  <CardIcon icon={CARD_GLYPHS.circleX} className="size-3 text-error" />
                  Non-functional
                </span>
              )}
            </div>
          </TiltLayer>
          <TiltLayer translateZ={5} className="text-right md:w-36">
            <p className="text-xs text-text-muted">Recommended</p>
            <p className="text-sm font-medium text-text-primary">
              {lookupCode(DISPOSITION_LABELS, inspection.recommendedDisposition)}
            </p>
          </TiltLayer>
        </CardEntrance>
      </TiltBody>
    </TiltContainer>
  );
});
