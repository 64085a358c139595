import { useState } from "react";
import { DollarSign } from "lucide-react";
import { refundsApi, returnsApi } from "../api";
import { Button, EmptyState, Entrance, LoadingSpinner, Modal, PageScaffold, Tabs, TiltLayer } from "../kit";
import { formatCurrency, type RefundRecord, type ReturnRecord } from "../model";
import { RefundApproveForm } from "./refund-approve-form";
import { RefundDetails } from "./refund-details";
import { RefundProcessForm } from "./refund-process-form";
import { AwaitingQueue, QueueCard, customerNameOrUnknown } from "./shared/awaiting-queue";
import { ListFadeIn } from "./shared/list-fade-in";
import { SearchField } from "./shared/search-field";
import { RefundCard } from "./shared/refund-card";
import { refundFigures } from "./shared/refund-figures";
import { RefundFigureTiles } from "./shared/refund-figure-tiles";
import { filterRefunds } from "./shared/refund-filter";
import { reportFailure } from "./shared/report-failure";
import { useListWithAwaiting } from "./shared/use-list-with-awaiting";

// FAILED and CANCELLED refunds have no tab of their own: they show under "All" only.
const STATUS_TABS = [
  { label: "All", value: "" },
  { label: "Pending", value: "PENDING" },
  { label: "Approved", value: "APPROVED" },
  { label: "Processed", value: "PROCESSED" },
];

export const DENIAL_REASON = "Denied via UI";

// Module-level so that the list hook sees the same functions on every drawing.
const fetchRefunds = () => refundsApi.list({ limit: 100 });
const fetchAwaitingRefund = () => returnsApi.getAwaitingRefund();

/** The refunds page: figures, the returns awaiting a refund decision, and the refunds. */
export function RefundsView() {
  const {
    items: refunds,
    awaiting,
    loading,
    reload,
  } = useListWithAwaiting<RefundRecord, ReturnRecord>(fetchRefunds, fetchAwaitingRefund);
  const [searchText, setSearchText] = useState("");
  const [statusTab, setStatusTab] = useState("");
  const [inDetails, setInDetails] = useState<RefundRecord | null>(null);
  const [toApprove, setToApprove] = useState<ReturnRecord | null>(null);
  const [toProcess, setToProcess] = useState<RefundRecord | null>(null);

  const filtered = filterRefunds(refunds, searchText, statusTab);
  const figures = refundFigures(refunds, awaiting.length);

  // No busy state on purpose: a second press (confirmed again) sends another denial.
  const deny = (target: ReturnRecord) => {
    if (!window.confirm("Deny this refund?")) return;
    refundsApi
      .deny({ returnId: target.id, reason: DENIAL_REASON })
      .then(reload)
      .catch((error: unknown) => reportFailure("Failed to deny refund:", error));
  };

  return (
    <PageScaffold title="Refunds" description="Approve and process customer refunds">
      <Entrance delay={0.1} className="mb-6">
        <RefundFigureTiles figures={figures} />
      </Entrance>

      {awaiting.length > 0 && (
        <Entrance delay={0.15} className="mb-8">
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
                  <Button size="sm" className="flex-1" onClick={() => setToApprove(target)}>
                    Approve
                  </Button>
                  <Button size="sm" variant="danger" onClick={() => deny(target)}>
                    Deny
                  </Button>
                </div>
              </QueueCard>
            )}
          />
        </Entrance>
      )}

      <Entrance delay={0.2} className="mb-6">
        <Tabs tabs={STATUS_TABS} activeTab={statusTab} onTabChange={setStatusTab} />
      </Entrance>

      <Entrance delay={0.25} className="mb-6">
        <SearchField placeholder="Search refunds..." value={searchText} onChange={setSearchText} />
      </Entrance>

      {loading ? (
        <LoadingSpinner />
      ) : filtered.length === 0 ? (
        <EmptyState icon={DollarSign}>No refunds found</EmptyState>
      ) : (
        <ListFadeIn className="space-y-3">
          {filtered.map((refund, index) => (
            <RefundCard
              key={refund.id}
              refund={refund}
              index={index}
              onOpen={() => setInDetails(refund)}
              onProcess={() => setToProcess(refund)}
            />
          ))}
        </ListFadeIn>
      )}

      <Modal
        isOpen={inDetails !== null}
        onClose={() => setInDetails(null)}
        title={inDetails?.refundId || "Refund Details"}
      >
        {inDetails && <RefundDetails refund={inDetails} onClose={() => setInDetails(null)} />}
      </Modal>

      <Modal isOpen={toApprove !== null} onClose={() => setToApprove(null)} title="Approve Refund" className="max-w-md">
        {toApprove && (
          <RefundApproveForm
            returnRecord={toApprove}
            onClose={() => setToApprove(null)}
            onApproved={() => {
              setToApprove(null);
              reload();
            }}
          />
        )}
      </Modal>

      <Modal isOpen={toProcess !== null} onClose={() => setToProcess(null)} title="Process Refund" className="max-w-md">
        {toProcess && (
          <RefundProcessForm
            refund={toProcess}
            onClose={() => setToProcess(null)}
            onProcessed={() => {
              setToProcess(null);
              reload();
            }}
          />
        )}
      </Modal>
    </PageScaffold>
  );
}
