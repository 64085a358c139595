import { memo } from "react";
import { DollarSign } from "lucide-react";
import { Button, TiltLayer } from "../../kit";
import { formatCurrency, type ReturnRecord } from "../../model";
import { AwaitingQueue, QueueCard, customerNameOrUnknown } from "../shared/awaiting-queue";

interface RefundQueueProps {
  awaiting: readonly ReturnRecord[];
  onApprove: (target: ReturnRecord) => void;
  onDeny: (target: ReturnRecord) => void;
}

/**
 * The returns waiting for a refund decision, each with its price and the two decisions.
 * Searching and switching tabs leave the queue as it is, so it does not redraw for them.
 */
export const RefundQueue = memo(function RefundQueue({ awaiting, onApprove, onDeny }: RefundQueueProps) {
  return (
    <AwaitingQueue
      title="Awaiting Refund Approval"
      returns={awaiting}
      renderCard={(target) => (
        <QueueCard key={target.id} target={target} icon={DollarSign} beamColorTo="#22c55e">
          <TiltLayer translateZ={15} className="mb-1">
            <p className="text-lg font-bold text-text-primary">{formatCurrency(target.originalPrice)}</p>
          </TiltLayer>
          <p className="mb-3 text-sm text-text-secondary">{customerNameOrUnknown(target)}</p>
          <div className="flex gap-2">
            <Button size="sm" className="flex-1" onClick={() => onApprove(target)}>
              Approve
            </Button>
            <Button size="sm" variant="danger" onClick={() => onDeny(target)}>
              Deny
            </Button>
          </div>
        </QueueCard>
      )}
    />
  );
});
