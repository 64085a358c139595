import { useCallback, useMemo, useRef, useState } from "react";
import { ClipboardCheck } from "lucide-react";
import { inspectionsApi, returnsApi } from "../../api";
import { EmptyState, Entrance, LoadingSpinner, Modal, PageScaffold, Tabs } from "../../kit";
import type { InspectionRecord, ReturnRecord } from "../../model";
import { GradeCountTiles } from "./grade-count-tiles";
import { InspectionDetails } from "./inspection-details";
import { InspectionForm } from "./inspection-form";
import { InspectionQueue } from "./inspection-queue";
import { InspectionCard } from "../shared/inspection-card";
import { GRADES, countByGrade, filterInspections } from "./inspection-filter";
import { ListFadeIn } from "../shared/list-fade-in";
import { ServiceReachNotice } from "../shared/service-reach-notice";
import { SearchField } from "../shared/search-field";
import { closeThenReload } from "../shared/close-then-reload";
import { useDialog } from "../shared/use-dialog";
import { useListWithAwaiting } from "../shared/use-list-with-awaiting";
import { CARD_GAP, recordKey, WindowedList } from "../shared/windowed-list";

const GRADE_TABS = [{ label: "All", value: "" }, ...GRADES.map((grade) => ({ label: `Grade ${grade}`, value: grade }))];

// Module-level so that the list hook sees the same functions on every drawing.
const fetchInspections = () => inspectionsApi.list({ limit: 100 });
const fetchAwaitingInspection = () => returnsApi.getAwaitingInspection();

// A card as drawn from the medium breakpoint on; narrower cards are measured as they show.
const INSPECTION_CARD_HEIGHT = 90;

/**
 * The inspections page: the queue of received returns, and the recorded inspections.
 *
 * A keystroke of search redraws the page; the queue, the grade tiles and the cards get the
 * same props as before and are skipped, so only the search field and the list's order change.
 */
export function InspectionsView() {
  const {
    items: inspections,
    awaiting,
    loading,
    unreachable,
    reload,
  } = useListWithAwaiting<InspectionRecord, ReturnRecord>(fetchInspections, fetchAwaitingInspection);
  const [searchText, setSearchText] = useState("");
  const [gradeTab, setGradeTab] = useState("");
  const details = useDialog<InspectionRecord>();
  const inspection = useDialog<ReturnRecord>();
  const scrollRef = useRef<HTMLDivElement>(null);

  const filtered = useMemo(
    () => filterInspections(inspections, searchText, gradeTab),
    [inspections, searchText, gradeTab],
  );
  const gradeCounts = useMemo(() => countByGrade(inspections), [inspections]);
  const toggleGrade = useCallback((grade: string) => setGradeTab((current) => (current === grade ? "" : grade)), []);

  return (
    <PageScaffold title="Inspections" description="Inspect returned items and assess condition" scrollRef={scrollRef}>
      <ServiceReachNotice unreachable={unreachable} />

      {awaiting.length > 0 && (
        <Entrance delay={0.1} className="mb-8">
          <InspectionQueue awaiting={awaiting} onInspect={inspection.open} />
        </Entrance>
      )}

      <Entrance delay={0.15} className="mb-6">
        <Tabs tabs={GRADE_TABS} activeTab={gradeTab} onTabChange={setGradeTab} />
      </Entrance>

      <Entrance delay={0.2} className="mb-6">
        <SearchField placeholder="Search inspections..." value={searchText} onChange={setSearchText} />
      </Entrance>

      <Entrance delay={0.25} className="mb-6">
        <GradeCountTiles counts={gradeCounts} onToggle={toggleGrade} />
      </Entrance>

      {loading ? (
        <LoadingSpinner />
      ) : filtered.length === 0 ? (
        <EmptyState icon={ClipboardCheck}>No inspections found</EmptyState>
      ) : (
        <ListFadeIn>
          <WindowedList
            items={filtered}
            getKey={recordKey}
            scrollRef={scrollRef}
            estimatedHeight={INSPECTION_CARD_HEIGHT}
            gap={CARD_GAP}
            renderItem={(inspection, _index, turn) => (
              <InspectionCard inspection={inspection} index={turn} onOpen={details.open} />
            )}
          />
        </ListFadeIn>
      )}

      <Modal
        isOpen={details.opening !== null}
        onClose={details.close}
        title={details.target?.inspectionId || "Inspection Details"}
        className="max-w-2xl"
      >
        {details.opening && <InspectionDetails inspection={details.opening.target} onClose={details.close} />}
      </Modal>

      <Modal isOpen={inspection.opening !== null} onClose={inspection.close} title="Inspect Return" className="max-w-lg">
        {inspection.opening && (
          <InspectionForm
            returnRecord={inspection.opening.target}
            onClose={inspection.close}
            onCreated={closeThenReload(inspection.closerOf(inspection.opening), reload)}
          />
        )}
      </Modal>
    </PageScaffold>
  );
}
