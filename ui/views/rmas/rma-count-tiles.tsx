import { memo } from "react";
import { CircleCheckBig, CircleX, Package, TriangleAlert, type LucideIcon } from "lucide-react";
import { BorderBeam, Spinner, TiltBody, TiltContainer, cn } from "../../kit";
import type { RmaStatusCounts } from "./rma-filter";

const TILES: ReadonlyArray<{
  caption: string;
  icon: LucideIcon;
  colour: string;
  status: "ACTIVE" | "USED" | "EXPIRED" | "CANCELLED";
}> = [
  { caption: "Active", icon: CircleCheckBig, colour: "text-green-400", status: "ACTIVE" },
  { caption: "Used", icon: Package, colour: "text-blue-400", status: "USED" },
  { caption: "Expired", icon: TriangleAlert, colour: "text-red-400", status: "EXPIRED" },
  { caption: "Cancelled", icon: CircleX, colour: "text-gray-400", status: "CANCELLED" },
];

export interface RmaCountTilesProps {
  /** How many RMAs of the whole fetched list carry each status; search and tabs leave them as they are. */
  counts: RmaStatusCounts;
  /** The list is still arriving: the counts so far are drawn with a turning ring, never as final figures. */
  arriving: boolean;
}

/** The count of each status, final once the whole list is in. */
export const RmaCountTiles = memo(function RmaCountTiles({ counts, arriving }: RmaCountTilesProps) {
  return (
    <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
      {TILES.map(({ caption, icon: Icon, colour, status }) => (
        <TiltContainer key={status} containerClassName="py-1" className="w-full">
          <TiltBody
            data-testid={`rma-count-${status}`}
            className="relative w-full rounded-xl border border-border bg-bg-card p-4"
          >
            {status === "ACTIVE" && counts.ACTIVE > 0 && (
              <BorderBeam size={80} duration={10} colorFrom="#22c55e" colorTo="#10b981" />
            )}
            <div className={cn("mb-2 flex items-center gap-2 text-sm", colour)}>
              <Icon className="h-5 w-5" />
              <span>{caption}</span>
            </div>
            <p className="text-2xl font-bold text-text-primary" aria-busy={arriving || undefined}>
              {counts[status]}
              {arriving && (
                <span data-testid="rma-count-arriving" title="Still arriving" className="ml-2 inline-flex">
                  <Spinner className="text-text-muted" />
                </span>
              )}
            </p>
          </TiltBody>
        </TiltContainer>
      ))}
    </div>
  );
});
