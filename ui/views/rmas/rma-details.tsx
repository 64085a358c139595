import { useState, type ReactNode } from "react";
import { rmasApi } from "../../api";
import { Button } from "../../kit";
import { CARRIER_LABELS, RMA_STATUS_STYLES, formatDate, lookupCode, type RmaRecord } from "../../model";
import { reportFailure } from "../shared/report-failure";
import { DetailField } from "../shared/detail-field";
import { CloseFooter, DialogFooter } from "../shared/dialog-footer";
import { StatusBadge } from "../shared/status-badge";
import { HistorySection } from "../shared/history-section";

export interface RmaDetailsProps {
  rma: RmaRecord;
  onClose: () => void;
  onUpdate: () => void;
}

/**
 * One RMA with its actions. Extending, cancelling and printing each have their own busy flag,
 * so each stays usable while another's request runs.
 */
export function RmaDetails({ rma, onClose, onUpdate }: RmaDetailsProps) {
  const [extending, setExtending] = useState(false);
  const [cancelling, setCancelling] = useState(false);
  const [printing, setPrinting] = useState(false);

  // The dialog stays as it was whatever the outcome: a label may be printed again.
  async function printLabel() {
    setPrinting(true);
    try {
      await rmasApi.printLabel(rma.rmaNumber);
    } catch (error) {
      const reason = error instanceof Error ? error.message : String(error);
      reportFailure("Failed to print the label:", error, `Failed to print the label. ${reason}`);
    } finally {
      setPrinting(false);
    }
  }

  async function extend() {
    setExtending(true);
    try {
      await rmasApi.extend(rma.rmaNumber, 30);
      onUpdate();
      onClose();
    } catch (error) {
      reportFailure("Failed to extend RMA:", error, "Failed to extend RMA");
    } finally {
      setExtending(false);
    }
  }

  async function cancel() {
    if (!window.confirm("Are you sure you want to cancel this RMA?")) return;
    setCancelling(true);
    try {
      await rmasApi.cancel(rma.rmaNumber, "Cancelled via UI");
      onUpdate();
      onClose();
    } catch (error) {
      reportFailure("Failed to cancel RMA:", error, "Failed to cancel RMA");
    } finally {
      setCancelling(false);
    }
  }

  return (
    <div className="space-y-4">
      <StatusBadge text={rma.status} style={lookupCode(RMA_STATUS_STYLES, rma.status)} />
      <div className="grid grid-cols-2 gap-4">
        <Detail caption="Authorized By">{rma.authorizedBy}</Detail>
        <Detail caption="Authorized At">{formatDate(rma.authorizedAt)}</Detail>
      </div>
      <div className="grid grid-cols-2 gap-4">
        <Detail caption="Expires At">{formatDate(rma.expiresAt)}</Detail>
        <Detail caption="Carrier">
          {rma.carrier ? (lookupCode(CARRIER_LABELS, rma.carrier) ?? "") : "Not specified"}
        </Detail>
      </div>
      {rma.returnTrackingNumber && (
        <Detail caption="Tracking Number">
          <span className="font-mono">{rma.returnTrackingNumber}</span>
        </Detail>
      )}
      {rma.returnInstructions && (
        <Detail caption="Return Instructions">
          <div className="whitespace-pre-wrap rounded-lg bg-bg-tertiary p-3 text-sm">{rma.returnInstructions}</div>
        </Detail>
      )}
      {rma.specialHandling && (
        <Detail caption="Special Handling">
          <div className="rounded-lg bg-warning/10 p-3 text-sm text-warning">{rma.specialHandling}</div>
        </Detail>
      )}
      <HistorySection returnId={rma.returnId} />
      {rma.status === "ACTIVE" ? (
        <DialogFooter>
          <Button variant="danger" loading={cancelling} onClick={cancel}>
            Cancel RMA
          </Button>
          <Button variant="secondary" loading={printing} onClick={printLabel}>
            Print Label
          </Button>
          <Button loading={extending} onClick={extend}>
            Extend 30 Days
          </Button>
        </DialogFooter>
      ) : (
        <CloseFooter onClose={onClose} />
      )}
    </div>
  );
}

function Detail({ caption, children }: { caption: string; children: ReactNode }) {
  return (
    <DetailField caption={caption} captionClassName="mb-1">
      {children}
    </DetailField>
  );
}
