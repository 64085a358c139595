import type { ReactNode } from "react";
import { Package, TriangleAlert, type LucideIcon } from "lucide-react";
import { BorderBeam, SpotlightCard, TiltBody, TiltContainer } from "../../kit";
import type { ReturnRecord } from "../../model";
import { cn } from "../../kit";

/** The queue shows the oldest few; the heading still counts them all. */
export const QUEUE_CARD_LIMIT = 6;

interface AwaitingQueueProps {
  /** Heading text before the count, e.g. "Awaiting Inspection". */
  title: string;
  returns: readonly ReturnRecord[];
  renderCard: (target: ReturnRecord) => ReactNode;
}

/** A heading with the number of waiting returns over a grid of cards for the first few. */
export function AwaitingQueue({ title, returns, renderCard }: AwaitingQueueProps) {
  return (
    <section aria-label={title}>
      <h2 className="mb-4 flex items-center gap-2 text-lg font-semibold text-text-primary">
        <TriangleAlert className="size-5 text-warning" aria-hidden="true" />
        {`${title} (${returns.length})`}
      </h2>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3">
        {returns.slice(0, QUEUE_CARD_LIMIT).map((target) => renderCard(target))}
      </div>
    </section>
  );
}

interface QueueCardProps {
  target: ReturnRecord;
  /** The glyph at the right of the card's top row. */
  icon?: LucideIcon;
  beamColorTo: string;
  onClick?: () => void;
  className?: string;
  children: ReactNode;
}

/** A waiting return: spotlight, tilt, a running beam, and its RMA number over the card's own content. */
export function QueueCard({ target, icon: Icon = Package, beamColorTo, onClick, className, children }: QueueCardProps) {
  return (
    <SpotlightCard className="rounded-xl" spotlightColor="rgba(234, 179, 8, 0.2)">
      <TiltContainer className="w-full" containerClassName="py-1">
        <TiltBody
          onClick={onClick}
          className={cn("relative w-full rounded-xl border border-warning/30 bg-bg-card p-4", className)}
        >
          <BorderBeam size={100} duration={8} colorFrom="#eab308" colorTo={beamColorTo} />
          <div className="mb-3 flex items-center justify-between">
            <span className="font-mono text-sm font-semibold text-bm-yellow">{target.rmaNumber}</span>
            <Icon className="size-4 text-warning" aria-hidden="true" />
          </div>
          {children}
        </TiltBody>
      </TiltContainer>
    </SpotlightCard>
  );
}

export function customerNameOrUnknown(target: ReturnRecord): string {
  return target.customerName || "Unknown Customer";
}
