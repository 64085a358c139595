import { useState } from "react";
import { ClipboardCheck } from "lucide-react";
import { inspectionsApi, returnsApi } from "../api";
import {
  Button,
  EmptyState,
  Entrance,
  LoadingSpinner,
  Modal,
  PageScaffold,
  Tabs,
  TiltBody,
  TiltContainer,
  cn,
} from "../kit";
import { GRADE_BORDER_STYLES, formatDate, type InspectionRecord, type ReturnRecord } from "../model";
import { InspectionDetails } from "./inspection-details";
import { InspectionForm } from "./inspection-form";
import { AwaitingQueue, QueueCard, customerNameOrUnknown } from "./shared/awaiting-queue";
import { GradeTile } from "./shared/grade-tile";
import { InspectionCard } from "./shared/inspection-card";
import { GRADES, countByGrade, filterInspections } from "./shared/inspection-filter";
import { ListFadeIn } from "./shared/list-fade-in";
import { SearchField } from "./shared/search-field";
import { useListWithAwaiting } from "./shared/use-list-with-awaiting";

const GRADE_TABS = [{ label: "All", value: "" }, ...GRADES.map((grade) => ({ label: `Grade ${grade}`, value: grade }))];

// Module-level so that the list hook sees the same functions on every drawing.
const fetchInspections = () => inspectionsApi.list({ limit: 100 });
const fetchAwaitingInspection = () => returnsApi.getAwaitingInspection();

/** The inspections page: the queue of received returns, and the recorded inspections. */
export function InspectionsView() {
  const {
    items: inspections,
    awaiting,
    loading,
    reload,
  } = useListWithAwaiting<InspectionRecord, ReturnRecord>(fetchInspections, fetchAwaitingInspection);
  const [searchText, setSearchText] = useState("");
  const [gradeTab, setGradeTab] = useState("");
  const [inDetails, setInDetails] = useState<InspectionRecord | null>(null);
  const [toInspect, setToInspect] = useState<ReturnRecord | null>(null);

  const filtered = filterInspections(inspections, searchText, gradeTab);
  const gradeCounts = countByGrade(inspections);

  return (
    <PageScaffold title="Inspections" description="Inspect returned items and assess condition">
      {awaiting.length > 0 && (
        <Entrance delay={0.1} className="mb-8">
          <AwaitingQueue
            title="Awaiting Inspection"
            returns={awaiting}
            renderCard={(target) => (
              <QueueCard
                key={target.id}
                target={target}
                beamColorTo="#f97316"
                onClick={() => setToInspect(target)}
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
                    setToInspect(target);
                  }}
                >
                  Start Inspection
                </Button>
              </QueueCard>
            )}
          />
        </Entrance>
      )}

      <Entrance delay={0.15} className="mb-6">
        <Tabs tabs={GRADE_TABS} activeTab={gradeTab} onTabChange={setGradeTab} />
      </Entrance>

      <Entrance delay={0.2} className="mb-6">
        <SearchField placeholder="Search inspections..." value={searchText} onChange={setSearchText} />
      </Entrance>

      <Entrance delay={0.25} className="mb-6">
        <div role="group" aria-label="Grade counts" className="flex flex-wrap gap-2">
          {GRADES.map((grade) => (
            <TiltContainer key={grade} containerClassName="py-1">
              <TiltBody
                onClick={() => setGradeTab(gradeTab === grade ? "" : grade)}
                className={cn(
                  "flex cursor-pointer items-center gap-2 rounded-lg border px-3 py-1.5 transition-colors hover:border-bm-yellow/50",
                  GRADE_BORDER_STYLES[grade],
                )}
              >
                <GradeTile grade={grade} className="size-6 rounded text-sm" />
                <span className="text-sm text-text-secondary">{gradeCounts[grade]}</span>
              </TiltBody>
            </TiltContainer>
          ))}
        </div>
      </Entrance>

      {loading ? (
        <LoadingSpinner />
      ) : filtered.length === 0 ? (
        <EmptyState icon={ClipboardCheck}>No inspections found</EmptyState>
      ) : (
        <ListFadeIn className="space-y-3">
          {filtered.map((inspection, index) => (
            <InspectionCard
              key={inspection.id}
              inspection={inspection}
              index={index}
              onOpen={() => setInDetails(inspection)}
            />
          ))}
        </ListFadeIn>
      )}

      <Modal
        isOpen={inDetails !== null}
        onClose={() => setInDetails(null)}
        title={inDetails?.inspectionId || "Inspection Details"}
        className="max-w-2xl"
      >
        {inDetails && <InspectionDetails inspection={inDetails} onClose={() => setInDetails(null)} />}
      </Modal>

      <Modal isOpen={toInspect !== null} onClose={() => setToInspect(null)} title="Inspect Return" className="max-w-lg">
        {toInspect && (
          <InspectionForm
            returnRecord={toInspect}
            onClose={() => setToInspect(null)}
            onCreated={() => {
              setToInspect(null);
              reload();
            }}
          />
        )}
      </Modal>
    </PageScaffold>
  );
}
