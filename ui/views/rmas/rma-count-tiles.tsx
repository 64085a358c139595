import { memo } from "react";
import { CircleCheckBig, CircleX, Package, TriangleAlert, type LucideIcon } from "lucide-react";
import { BorderBeam, TiltBody, TiltContainer, cn } from "../../kit";
import type { RmaRecord } from "../../model";
import { countRmasByStatus } from "./rma-filter";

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

/** How many RMAs of the whole fetched list carry each status; search and tabs leave them as they are. */
export const RmaCountTiles = memo(function RmaCountTiles({ rmas }: { rmas: readonly RmaRecord[] }) {
  const counts = countRmasByStatus(rmas);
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
            <p className="text-2xl font-bold text-text-primary">{counts[status]}</p>
          </TiltBody>
        </TiltContainer>
      ))}
    </div>
  );
});
