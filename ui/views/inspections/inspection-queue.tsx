import { memo } from "react";
import { Button } from "../../kit";
import { formatDate, type ReturnRecord } from "../../model";
import { AwaitingQueue, QueueCard, customerNameOrUnknown } from "../shared/awaiting-queue";

interface InspectionQueueProps {
  awaiting: readonly ReturnRecord[];
  onInspect: (target: ReturnRecord) => void;
}

/**
 * The received returns waiting for an inspection; a card or its button opens the form.
 * Searching and switching grades leave the queue as it is, so it does not redraw for them.
 */
export const InspectionQueue = memo(function InspectionQueue({ awaiting, onInspect }: InspectionQueueProps) {
  return (
    <AwaitingQueue
      title="Awaiting Inspection"
      returns={awaiting}
      renderCard={(target) => (
        <QueueCard
          key={target.id}
          target={target}
          beamColorTo="#f97316"
          onClick={() => onInspect(target)}
          className="cursor-pointer transition-colors hover:border-bm-yellow/50"
        >
          <p className="mb-1 text-sm text-text-secondary">{customerNameOrUnknown(target)}</p>
          <p className="text-xs text-text-muted">
            Received: {target.receivedAt ? formatDate(target.receivedAt) : "N/A"}
          </p>
          <Button
            size="sm"
            className="mt-3 w-full"
            onClick={(event) => {
              event.stopPropagation();
              onInspect(target);
            }}
          >
            Start Inspection
          </Button>
        </QueueCard>
      )}
    />
  );
});
