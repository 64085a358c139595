import { useCallback, useMemo, useRef, useState } from "react";
import { DollarSign } from "lucide-react";
import { refundsApi, returnsApi } from "../../api";
import { EmptyState, Entrance, LoadingSpinner, Modal, PageScaffold, Tabs } from "../../kit";
import type { RefundRecord, ReturnRecord } from "../../model";
import { RefundApproveForm } from "./refund-approve-form";
import { RefundDetails } from "./refund-details";
import { RefundProcessForm } from "./refund-process-form";
import { RefundQueue } from "./refund-queue";
import { ListFadeIn } from "../shared/list-fade-in";
import { ServiceReachNotice } from "../shared/service-reach-notice";
import { SearchField } from "../shared/search-field";
import { RefundCard } from "./refund-card";
import { refundFigures } from "./refund-figures";
import { RefundFigureTiles } from "./refund-figure-tiles";
import { filterRefunds } from "./refund-filter";
import { reportFailure } from "../shared/report-failure";
import { closeThenReload } from "../shared/close-then-reload";
import { useDialog } from "../shared/use-dialog";
import { useListWithAwaiting } from "../shared/use-list-with-awaiting";
import { CARD_GAP, recordKey, WindowedList } from "../shared/windowed-list";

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

// A card as drawn from the medium breakpoint on; narrower cards are measured as they show.
const REFUND_CARD_HEIGHT = 94;

/**
 * The refunds page: figures, the returns awaiting a refund decision, and the refunds.
 *
 * A keystroke of search redraws the page; the figures, the queue and the cards get the same
 * props as before and are skipped, so only the search field and the list's order change.
 */
export function RefundsView() {
  const {
    items: refunds,
    awaiting,
    loading,
    unreachable,
    reload,
  } = useListWithAwaiting<RefundRecord, ReturnRecord>(fetchRefunds, fetchAwaitingRefund);
  const [searchText, setSearchText] = useState("");
  const [statusTab, setStatusTab] = useState("");
  const details = useDialog<RefundRecord>();
  const approval = useDialog<ReturnRecord>();
  const payment = useDialog<RefundRecord>();
  const scrollRef = useRef<HTMLDivElement>(null);

  // A new filtered list only when its inputs change: the windowed list staggers the cards of
  // each new list anew.
  const filtered = useMemo(() => filterRefunds(refunds, searchText, statusTab), [refunds, searchText, statusTab]);
  const figures = useMemo(() => refundFigures(refunds, awaiting.length), [refunds, awaiting.length]);

  // No busy state on purpose: a second press (confirmed again) sends another denial.
  const deny = useCallback(
    (target: ReturnRecord) => {
      if (!window.confirm("Deny this refund?")) return;
      refundsApi
        .deny({ returnId: target.id, reason: DENIAL_REASON })
        .then(reload)
        .catch((error: unknown) => reportFailure("Failed to deny refund:", error));
    },
    [reload],
  );

  return (
    <PageScaffold title="Refunds" description="Approve and process customer refunds" scrollRef={scrollRef}>
      <ServiceReachNotice unreachable={unreachable} />

      <Entrance delay={0.1} className="mb-6">
        <RefundFigureTiles figures={figures} />
      </Entrance>

      {awaiting.length > 0 && (
        <Entrance delay={0.15} className="mb-8">
          <RefundQueue awaiting={awaiting} onApprove={approval.open} onDeny={deny} />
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
        <ListFadeIn>
          <WindowedList
            items={filtered}
            getKey={recordKey}
            scrollRef={scrollRef}
            estimatedHeight={REFUND_CARD_HEIGHT}
            gap={CARD_GAP}
            renderItem={(refund, _index, turn) => (
              <RefundCard refund={refund} index={turn} onOpen={details.open} onProcess={payment.open} />
            )}
          />
        </ListFadeIn>
      )}

      <Modal
        isOpen={details.opening !== null}
        onClose={details.close}
        title={details.target?.refundId || "Refund Details"}
      >
        {details.opening && <RefundDetails refund={details.opening.target} onClose={details.close} />}
      </Modal>

      <Modal isOpen={approval.opening !== null} onClose={approval.close} title="Approve Refund" className="max-w-md">
        {approval.opening && (
          <RefundApproveForm
            returnRecord={approval.opening.target}
            onClose={approval.close}
            onApproved={closeThenReload(approval.closerOf(approval.opening), reload)}
          />
        )}
      </Modal>

      <Modal isOpen={payment.opening !== null} onClose={payment.close} title="Process Refund" className="max-w-md">
        {payment.opening && (
          <RefundProcessForm
            refund={payment.opening.target}
            onClose={payment.close}
            onProcessed={closeThenReload(payment.closerOf(payment.opening), reload)}
          />
        )}
      </Modal>
    </PageScaffold>
  );
}
