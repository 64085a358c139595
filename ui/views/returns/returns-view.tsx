import { memo, useEffect, useRef, useState, type RefObject } from "react";
import { ChevronDown, Funnel, Package, Plus, Search } from "lucide-react";
import {
  Button,
  EmptyState,
  Entrance,
  Input,
  LoadingSpinner,
  Modal,
  PageScaffold,
  Presence,
  Tabs,
} from "../../kit";
import type { ReturnRecord, ReturnStatus } from "../../model";
import { ReturnCard } from "./return-card";
import { ReturnCreateForm } from "./return-create-form";
import { ReturnDetails } from "./return-details";
import { ReturnsFiltersPanel } from "./returns-filters-panel";
import { closeThenReload } from "../shared/close-then-reload";
import { useDialog } from "../shared/use-dialog";
import { useReturnList } from "./use-return-list";
import { CARD_GAP, recordKey, WindowedList } from "../shared/windowed-list";
import { ListFadeIn } from "../shared/list-fade-in";
import { ServiceReachNotice } from "../shared/service-reach-notice";

// Only the statuses of a return's way in have tabs; the filters panel offers all ten.
const STATUS_TABS: ReadonlyArray<{ label: string; value: ReturnStatus | "" }> = [
  { label: "All", value: "" },
  { label: "Requested", value: "REQUESTED" },
  { label: "RMA Issued", value: "RMA_ISSUED" },
  { label: "In Transit", value: "IN_TRANSIT" },
  { label: "Received", value: "RECEIVED" },
  { label: "Inspecting", value: "INSPECTING" },
];

// A card as drawn from the medium breakpoint on; narrower cards are measured as they show.
const RETURN_CARD_HEIGHT = 94;

/** The returns the service holds, filtered and searched by the service itself. */
export function ReturnsView() {
  const { returns, loading, unreachable, fetchList, search } = useReturnList();
  const [searchText, setSearchText] = useState("");
  const [statusFilter, setStatusFilter] = useState<ReturnStatus | "">("");
  const [filtersOpen, setFiltersOpen] = useState(false);
  const details = useDialog<ReturnRecord>();
  // The creation dialog has no record: each opening is its own token.
  const creation = useDialog<true>();
  // Kept beside the state for callbacks that outlive a drawing: a creation may finish after
  // its dialog has gone and must reload with the filter of that moment.
  const statusRef = useRef<ReturnStatus | "">("");
  const scrollRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    void fetchList("");
  }, [fetchList]);

  // Tabs and the filters panel offer only return status codes (or "" for all).
  function changeStatus(value: string) {
    const status = value as ReturnStatus | "";
    if (status === statusRef.current) return;
    statusRef.current = status;
    setStatusFilter(status);
    void fetchList(status);
  }

  // A creation may finish after its dialog has gone: it closes only the opening it came from.
  const reloadList = () => fetchList(statusRef.current);

  return (
    <>
      <PageScaffold
        title="Returns"
        description="Manage return requests and processing"
        scrollRef={scrollRef}
        action={
          <Button size="md" onClick={() => creation.open(true)}>
            <Plus className="h-4 w-4" />
            New Return
          </Button>
        }
      >
        <ServiceReachNotice unreachable={unreachable} />

        <Entrance className="mb-6" delay={0.05}>
          <Tabs tabs={STATUS_TABS} activeTab={statusFilter} onTabChange={changeStatus} />
        </Entrance>

        <Entrance className="mb-6 flex flex-col gap-4 md:flex-row" delay={0.1}>
          <div className="relative flex-1">
            <Search
              aria-hidden="true"
              className="pointer-events-none absolute left-3 top-1/2 z-10 h-5 w-5 -translate-y-1/2 text-text-muted"
            />
            <Input
              type="text"
              placeholder="Search by RMA, order ID, customer name..."
              className="pl-10"
              value={searchText}
              onChange={(event) => setSearchText(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") void search(searchText, statusRef.current);
              }}
            />
          </div>
          <Button
            size="md"
            variant={filtersOpen ? "primary" : "secondary"}
            aria-expanded={filtersOpen}
            onClick={() => setFiltersOpen((open) => !open)}
          >
            <Funnel className="h-4 w-4" />
            Filters
            <ChevronDown
              className="h-4 w-4 transition-transform duration-150"
              style={{ transform: filtersOpen ? "rotate(180deg)" : "rotate(0deg)" }}
            />
          </Button>
        </Entrance>

        <Presence>
          {filtersOpen && <ReturnsFiltersPanel key="filters" status={statusFilter} onStatusChange={changeStatus} />}
        </Presence>

        <ReturnsContent loading={loading} returns={returns} scrollRef={scrollRef} onOpen={details.open} />
      </PageScaffold>

      <Modal
        isOpen={details.opening !== null}
        onClose={details.close}
        title={details.target?.rmaNumber || "Return Details"}
      >
        {details.opening && <ReturnDetails record={details.opening.target} onClose={details.close} />}
      </Modal>

      <Modal isOpen={creation.opening !== null} onClose={creation.close} title="Create Return">
        {creation.opening && (
          <ReturnCreateForm
            onClose={creation.close}
            onCreated={closeThenReload(creation.closerOf(creation.opening), reloadList)}
          />
        )}
      </Modal>
    </>
  );
}

interface ReturnsContentProps {
  loading: boolean;
  returns: ReturnRecord[];
  scrollRef: RefObject<HTMLDivElement | null>;
  onOpen: (record: ReturnRecord) => void;
}

// Typing in the search field redraws the page but changes nothing here: the list is the
// service's last answer, so the cards are left alone until a search or filter lands.
const ReturnsContent = memo(function ReturnsContent({ loading, returns, scrollRef, onOpen }: ReturnsContentProps) {
  if (loading) return <LoadingSpinner />;
  if (returns.length === 0) return <EmptyState icon={Package}>No returns found</EmptyState>;
  return (
    <ListFadeIn delay={0.2}>
      {/* Only the cards in and near view are drawn: a hundred cards are too many to build at once. */}
      <WindowedList
        items={returns}
        getKey={recordKey}
        scrollRef={scrollRef}
        estimatedHeight={RETURN_CARD_HEIGHT}
        gap={CARD_GAP}
        renderItem={(record, _index, turn) => <ReturnCard record={record} index={turn} onOpen={onOpen} />}
      />
    </ListFadeIn>
  );
});
