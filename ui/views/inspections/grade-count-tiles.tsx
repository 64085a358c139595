import { memo } from "react";
import { TiltBody, TiltContainer, cn } from "../../kit";
import { GRADE_BORDER_STYLES } from "../../model";
import { GradeTile } from "../shared/grade-tile";
import { GRADES } from "./inspection-filter";

const TILE_CLASSES =
  "flex cursor-pointer items-center gap-2 rounded-lg border px-3 py-1.5 transition-colors hover:border-bm-yellow/50";

interface GradeCountTilesProps {
  /** Inspections per grade, of the whole fetched list. */
  counts: Readonly<Record<string, number>>;
  /** Called with the grade of the pressed tile. */
  onToggle: (grade: string) => void;
}

/**
 * A tile per grade with its count; pressing one shows that grade alone, or all again. The
 * counts ignore search, so typing does not redraw the tiles.
 */
export const GradeCountTiles = memo(function GradeCountTiles({ counts, onToggle }: GradeCountTilesProps) {
  return (
    <div role="group" aria-label="Grade counts" className="flex flex-wrap gap-2">
      {GRADES.map((grade) => (
        <TiltContainer key={grade} containerClassName="py-1">
          <TiltBody onClick={() => onToggle(grade)} className={cn(TILE_CLASSES, GRADE_BORDER_STYLES[grade])}>
            <GradeTile grade={grade} className="size-6 rounded text-sm" />
            <span className="text-sm text-text-secondary">{counts[grade]}</span>
          </TiltBody>
        </TiltContainer>
      ))}
    </div>
  );
});
