import { useState } from "react";
import { CircleCheckBig, Info, ScanBarcode, TriangleAlert, X, CircleX, type LucideIcon } from "lucide-react";
import { Button, cn } from "../../kit";
import { loadScanDesk, saveScanDesk, type ScanDesk } from "./scan-desk";
import { ScanDeskForm } from "./scan-desk-form";
import { ScanField } from "./scan-field";
import type { ScanTone } from "./scan-outcome";
import { useScanReceiving, type ScanResult } from "./use-scan-receiving";

export interface ScanPanelProps {
  /** After a run of scans that received any: the view's list and counts follow. */
  onReceived: () => void;
  onClose: () => void;
  /** Changes whenever the scan field should take the focus again. */
  focusRequest: number;
}

const TONES: Record<ScanTone, { icon: LucideIcon; className: string }> = {
  success: { icon: CircleCheckBig, className: "text-success" },
  calm: { icon: Info, className: "text-text-primary" },
  warning: { icon: TriangleAlert, className: "text-warning" },
  error: { icon: CircleX, className: "text-error" },
};

/**
 * Receiving by scan: each code typed into the one field and ended with Enter receives its
 * RMA at once, as this desk's receiver and location, and the line below says how it went.
 */
export function ScanPanel({ onReceived, onClose, focusRequest }: ScanPanelProps) {
  const [desk, setDesk] = useState<ScanDesk | undefined>(loadScanDesk);
  const [changing, setChanging] = useState(false);
  const { scan, result, pending } = useScanReceiving(onReceived);

  const save = (values: ScanDesk) => {
    saveScanDesk(values);
    setDesk(values);
    setChanging(false);
  };

  return (
    <section aria-label="Scan to Receive" data-testid="scan-panel" className="mb-6 rounded-xl border border-border bg-bg-card p-4">
      <div className="mb-4 flex flex-wrap items-center gap-3">
        <h2 className="flex flex-1 items-center gap-2 font-semibold text-text-primary">
          <ScanBarcode aria-hidden="true" className="h-5 w-5 text-bm-yellow" />
          Scan to Receive
        </h2>
        {desk && !changing && (
          <>
            <p className="text-sm text-text-secondary" data-testid="scan-desk">
              Receiving as {desk.receivedBy}
              {desk.returnLocation !== "" && ` at ${desk.returnLocation}`}
            </p>
            <Button size="sm" variant="ghost" onClick={() => setChanging(true)}>
              Change
            </Button>
          </>
        )}
        <Button size="sm" variant="ghost" aria-label="Close Scan to Receive" onClick={onClose}>
          <X aria-hidden="true" className="h-4 w-4" />
        </Button>
      </div>
      {!desk || changing ? (
        <ScanDeskForm current={desk} onSave={save} onCancel={() => setChanging(false)} />
      ) : (
        <div className="space-y-3">
          <ScanField onScan={(typed) => scan(typed, desk)} focusRequest={focusRequest} />
          <ResultLine result={result} waiting={Math.max(0, pending - 1)} />
        </div>
      )}
    </section>
  );
}

function ResultLine({ result, waiting }: { result: ScanResult | undefined; waiting: number }) {
  const tone = result && TONES[result.tone];
  const Icon = tone?.icon ?? ScanBarcode;
  return (
    <div className="flex flex-wrap items-center gap-3 text-sm">
      <p
        role="status"
        data-testid="scan-result"
        data-scan={result?.sequence ?? 0}
        data-tone={result?.tone ?? ""}
        className={cn("flex flex-1 items-center gap-2", tone?.className ?? "text-text-muted")}
      >
        <Icon aria-hidden="true" className="h-4 w-4 shrink-0" />
        {result?.text ?? "Ready for the first parcel."}
      </p>
      {waiting > 0 && <span className="text-xs text-text-muted">{waiting} waiting</span>}
    </div>
  );
}
