import { useEffect, useMemo, useRef, useState } from "react";
import { FileCheck } from "lucide-react";
import { EmptyState, Entrance, LoadingSpinner, Modal, PageScaffold, Tabs } from "../../kit";
import type { RmaRecord } from "../../model";
import { RmaCard } from "./rma-card";
import { RmaCountTiles } from "./rma-count-tiles";
import { RmaDetails } from "./rma-details";
import { daysLeft } from "./rma-days-left";
import { countRmasByStatus } from "./rma-filter";
import { RmaSearch } from "./rma-search";
import { RmaReceiveForm } from "./rma-receive-form";
import { coalesced } from "./coalesced";
import { ScanOpenerButton, useScanShortcut } from "./scan-opener";
import { ScanPanel } from "./scan-panel";
import { SearchField } from "../shared/search-field";
import { closeThenReload } from "../shared/close-then-reload";
import { useDialog } from "../shared/use-dialog";
import { CARD_GAP, recordKey, WindowedList } from "../shared/windowed-list";
import { ListFadeIn } from "../shared/list-fade-in";
import { ServiceReachNotice } from "../shared/service-reach-notice";
import { useServiceReach } from "../shared/use-service-reach";
import { useRmaList } from "./use-rma-list";

const STATUS_TABS = [
  { label: "All", value: "" },
  { label: "Active", value: "ACTIVE" },
  { label: "Used", value: "USED" },
  { label: "Expired", value: "EXPIRED" },
  { label: "Cancelled", value: "CANCELLED" },
];

// A card as drawn from the medium breakpoint on; narrower cards are measured as they show.
const RMA_CARD_HEIGHT = 98;

/**
 * Every RMA the service has issued. The whole list is fetched once per visit and after
 * each successful action, and drawn from its first records on; tabs and search narrow it
 * here, never at the service.
 */
export function RmasView() {
  const { unreachable, loaded, failed } = useServiceReach();
  const { rmas, version, arriving, loading, reload } = useRmaList({ loaded, failed });
  const [searchText, setSearchText] = useState("");
  const [statusTab, setStatusTab] = useState("");
  const details = useDialog<RmaRecord>();
  const receipt = useDialog<RmaRecord>();
  const [scanning, setScanning] = useState(false);
  // Each opening, by the button or the shortcut, puts the keyboard in the scan field again.
  const [scanFocus, setScanFocus] = useState(0);
  const openScanning = () => {
    setScanning(true);
    setScanFocus((request) => request + 1);
  };
  useScanShortcut(openScanning);
  // A reload asked for while one runs comes after it, once, however many asked.
  const reloadAfterScans = useMemo(() => coalesced(reload), [reload]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const scrollRef = useRef<HTMLDivElement>(null);
  // A new filtered list only when its inputs change: the windowed list staggers the cards of
  // each new list, and the filter over a long list is the costliest step of a drawing.
  // An arriving list grows in place: `version` tells its drawings apart.
  // The search narrows its last answer as the text grows, and hands back the very array when
  // the records found are those found before: the list below then keeps its layout.
  const [search] = useState(() => new RmaSearch());
  const filtered = useMemo(
    () => search.find(rmas, version, searchText, statusTab),
    [search, rmas, version, searchText, statusTab],
  );
  const counts = useMemo(() => countRmasByStatus(rmas), [rmas, version]);
  // The cards enter once per list, search and tab, not again each time more records arrive.
  const entranceKey = useMemo(() => ({}), [rmas, searchText, statusTab]);
  // Until the whole list is in, no search finds nothing and no list is empty for good.
  const waiting = arriving ? filtered.length === 0 : loading;

  return (
    <>
      <PageScaffold
        title="RMA Management"
        description="Track and manage Return Merchandise Authorizations"
        scrollRef={scrollRef}
        action={<ScanOpenerButton onOpen={openScanning} />}
      >
        <ServiceReachNotice unreachable={unreachable} />

        {scanning && (
          <ScanPanel onReceived={reloadAfterScans} onClose={() => setScanning(false)} focusRequest={scanFocus} />
        )}

        <Entrance className="mb-6" delay={0.05}>
          <Tabs tabs={STATUS_TABS} activeTab={statusTab} onTabChange={setStatusTab} />
        </Entrance>

        <Entrance className="mb-6" delay={0.1}>
          <SearchField placeholder="Search by RMA number or tracking..." value={searchText} onChange={setSearchText} />
        </Entrance>

        <Entrance className="mb-6" delay={0.15}>
          <RmaCountTiles counts={counts} arriving={arriving} />
        </Entrance>

        {waiting ? (
          <LoadingSpinner />
        ) : filtered.length === 0 ? (
          <EmptyState icon={FileCheck}>No RMAs found</EmptyState>
        ) : (
          <ListFadeIn delay={0.2}>
            {/* Only the cards in and near view are drawn: a year's RMAs are tens of thousands. */}
            <WindowedList
              items={filtered}
              entranceKey={entranceKey}
              getKey={recordKey}
              scrollRef={scrollRef}
              estimatedHeight={RMA_CARD_HEIGHT}
              gap={CARD_GAP}
              renderItem={(rma, _index, turn) => (
                <RmaCard
                  rma={rma}
                  days={daysLeft(rma.expiresAt)}
                  index={turn}
                  onOpen={details.open}
                  onReceive={receipt.open}
                />
              )}
            />
          </ListFadeIn>
        )}
      </PageScaffold>

      <Modal
        isOpen={details.opening !== null}
        onClose={details.close}
        title={details.target?.rmaNumber || "RMA Details"}
      >
        {details.opening && (
          <RmaDetails
            rma={details.opening.target}
            onClose={details.closerOf(details.opening)}
            onUpdate={() => void reload()}
          />
        )}
      </Modal>

      <Modal isOpen={receipt.opening !== null} onClose={receipt.close} title="Receive Return">
        {receipt.opening && (
          <RmaReceiveForm
            rma={receipt.opening.target}
            onClose={receipt.close}
            onReceived={closeThenReload(receipt.closerOf(receipt.opening), reload)}
          />
        )}
      </Modal>
    </>
  );
}
