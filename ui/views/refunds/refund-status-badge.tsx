import { cn } from "../../kit";
import { REFUND_STATUS_STYLES, lookupCode } from "../../model";

/** A refund's status as a pill showing its raw code; an unknown code keeps the pill without colour. */
export function RefundStatusBadge({ status }: { status: string }) {
  return (
    <span
      className={cn(
        "inline-flex items-center rounded-full border px-2 py-0.5 text-xs",
        lookupCode(REFUND_STATUS_STYLES, status),
      )}
    >
      {status}
    </span>
  );
}
