import { memo } from "react";
import { CircleCheckBig, Clock, DollarSign, type LucideIcon } from "lucide-react";
import { BorderBeam, TiltBody, TiltContainer, TiltLayer, cn } from "../../kit";
import { formatCurrency } from "../../model";
import type { RefundFigures } from "./refund-figures";

interface FigureTile {
  caption: string;
  icon: LucideIcon;
  colour: string;
  value: (figures: RefundFigures) => string | number;
  /** The beam runs while the figure is above 0; a tile without one never shows a beam. */
  beam?: { figure: (figures: RefundFigures) => number; duration: number; colorFrom: string; colorTo: string };
}

const FIGURE_TILES: readonly FigureTile[] = [
  {
    caption: "Awaiting Approval",
    icon: Clock,
    colour: "text-yellow-400",
    value: (f) => f.awaitingApproval,
    beam: { figure: (f) => f.awaitingApproval, duration: 10, colorFrom: "#eab308", colorTo: "#f97316" },
  },
  {
    caption: "Ready to Process",
    icon: CircleCheckBig,
    colour: "text-blue-400",
    value: (f) => f.readyToProcess,
    beam: { figure: (f) => f.readyToProcess, duration: 12, colorFrom: "#3b82f6", colorTo: "#06b6d4" },
  },
  {
    caption: "Pending Amount",
    icon: DollarSign,
    colour: "text-bm-yellow",
    value: (f) => formatCurrency(f.pendingAmount),
    beam: { figure: (f) => f.pendingAmount, duration: 15, colorFrom: "#F1C40F", colorTo: "#22c55e" },
  },
  {
    caption: "Processed Today",
    icon: CircleCheckBig,
    colour: "text-success",
    value: (f) => f.processedToday,
  },
];

interface RefundFigureTilesProps {
  figures: RefundFigures;
}

// The page works the figures out afresh at every drawing (one counts today's refunds), so the
// tiles compare the numbers, not the object that carries them.
function sameFigures(before: RefundFigureTilesProps, after: RefundFigureTilesProps): boolean {
  const keys = Object.keys(before.figures) as Array<keyof RefundFigures>;
  return keys.every((key) => before.figures[key] === after.figures[key]);
}

/** The four refund figures, each on a tilting tile; search and tabs leave them as they are. */
export const RefundFigureTiles = memo(function RefundFigureTiles({ figures }: RefundFigureTilesProps) {
  return (
    <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
      {FIGURE_TILES.map(({ caption, icon: Icon, colour, value, beam }) => (
        <div key={caption} role="group" aria-label={caption}>
          <TiltContainer containerClassName="py-1" className="w-full">
            <TiltBody className="relative w-full rounded-xl border border-border bg-bg-card p-4">
              {beam && beam.figure(figures) > 0 && (
                <BorderBeam size={80} duration={beam.duration} colorFrom={beam.colorFrom} colorTo={beam.colorTo} />
              )}
              <TiltLayer translateZ={10} className={cn("mb-2 flex items-center gap-2", colour)}>
                <Icon className="size-5" aria-hidden="true" />
                <span className="text-sm">{caption}</span>
              </TiltLayer>
              <TiltLayer translateZ={20} className="text-2xl font-bold text-text-primary">
                {value(figures)}
              </TiltLayer>
            </TiltBody>
          </TiltContainer>
        </div>
      ))}
    </div>
  );
}, sameFigures);
