import { Boxes, Inbox, PackageCheck, Search } from "lucide-react";
import { useState, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import {
  BorderBeam,
  Button,
  CheckBoxRow,
  EmptyState,
  FeatureGrid,
  FeatureTile,
  FieldLabel,
  Input,
  LoadingSpinner,
  Modal,
  SelectField,
  SpotlightPanel,
  Tabs,
  TextAreaField,
  TextReveal,
  TiltBody,
  TiltContainer,
  TiltLayer,
} from "../../../ui/kit";
import "./kit-page.css";

const TABS = [
  { label: "All", value: "" },
  { label: "Active", value: "ACTIVE" },
  { label: "Used", value: "USED" },
  { label: "Expired", value: "EXPIRED" },
];

const FEATURES = [
  ["Received", "Items in the warehouse", Boxes, "text-bm-yellow"],
  ["Inspected", "Graded A to F", PackageCheck, "text-success"],
  ["Refunded", "Paid back", Inbox, "text-info"],
] as const;

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="space-y-3">
      <h2 className="text-sm font-semibold text-text-secondary">{title}</h2>
      {children}
    </section>
  );
}

function KitPage() {
  const [tab, setTab] = useState("ACTIVE");
  const [dialogTab, setDialogTab] = useState("USED");
  const [modalOpen, setModalOpen] = useState(false);
  return (
    <div className="w-full space-y-8 overflow-y-auto p-8">
      <TextReveal words="Kit Overview" duration={0.3} />
      <Section title="Buttons">
        <div className="flex flex-wrap items-center gap-3" data-testid="buttons">
          <Button>Primary</Button>
          <Button variant="secondary">Secondary</Button>
          <Button variant="danger">Danger</Button>
          <Button variant="ghost">Ghost</Button>
          <Button variant="outline">Outline</Button>
          <Button size="sm">Small</Button>
          <Button size="lg">Large</Button>
          <Button loading>Saving</Button>
          <Button disabled>Disabled</Button>
          <Button onClick={() => setModalOpen(true)}>Open dialog</Button>
        </div>
      </Section>
      <Section title="Fields">
        <div className="grid max-w-2xl grid-cols-2 gap-4">
          <div>
            <FieldLabel required>Customer Name</FieldLabel>
            <Input placeholder="Jane Doe" data-testid="input" />
          </div>
          <div className="relative">
            <FieldLabel>Search</FieldLabel>
            <Search className="absolute top-9.5 left-3 z-10 h-4 w-4 text-zinc-500" />
            <Input placeholder="Search returns…" className="pl-10" />
          </div>
          <div>
            <FieldLabel>Reason</FieldLabel>
            <SelectField defaultValue="DEFECTIVE">
              <option value="DEFECTIVE">Defective</option>
              <option value="OTHER">Other</option>
            </SelectField>
          </div>
          <div>
            <FieldLabel>Notes</FieldLabel>
            <TextAreaField rows={2} defaultValue="Box dented" />
          </div>
          <CheckBoxRow defaultChecked>Packaging intact</CheckBoxRow>
        </div>
      </Section>
      <Section title="Tabs">
        <Tabs tabs={TABS} activeTab={tab} onTabChange={setTab} className="max-w-md" />
      </Section>
      <Section title="Cards">
        <div className="grid max-w-4xl grid-cols-2 gap-4">
          <TiltContainer containerClassName="py-1" className="w-full">
            <TiltBody className="relative w-full rounded-xl border border-border bg-bg-card p-4" data-testid="tilt">
              <BorderBeam size={150} duration={8} colorFrom="#eab308" colorTo="#ef4444" />
              <TiltLayer translateZ={40} className="text-lg font-bold text-bm-yellow">
                RMA-2025-0042
              </TiltLayer>
              <TiltLayer translateZ={20} className="text-sm text-text-secondary">
                Expires in 5 days
              </TiltLayer>
            </TiltBody>
          </TiltContainer>
          <SpotlightPanel className="p-4">
            <div data-testid="spotlight" className="text-text-primary">
              Spotlight panel
            </div>
          </SpotlightPanel>
        </div>
      </Section>
      <Section title="Feature grid">
        <FeatureGrid className="md:auto-rows-[10rem]">
          {FEATURES.map(([title, description, Icon, colour]) => (
            <FeatureTile
              key={title}
              title={title}
              description={description}
              icon={<Icon className={`h-4 w-4 ${colour}`} />}
              header={<div className="h-8 rounded-lg bg-bg-tertiary" />}
            />
          ))}
        </FeatureGrid>
      </Section>
      <Section title="Badges">
        <div className="inline-block rounded-xl bg-bg-card p-4">
          <span data-testid="badge" className="rounded-full border border-blue-500/30 bg-blue-500/20 px-3 py-1 text-xs text-blue-400">
            RMA Issued
          </span>
        </div>
      </Section>
      <div className="grid max-w-2xl grid-cols-2">
        <LoadingSpinner />
        <EmptyState icon={Inbox}>No returns found</EmptyState>
      </div>
      <Modal isOpen={modalOpen} onClose={() => setModalOpen(false)} title="Return Details">
        <p className="mb-4 text-text-secondary">A dialog with its own tab bar.</p>
        <Tabs tabs={TABS} activeTab={dialogTab} onTabChange={setDialogTab} />
        <div className="mt-6 flex gap-3">
          <Button variant="secondary" className="flex-1" onClick={() => setModalOpen(false)}>
            Cancel
          </Button>
          <Button className="flex-1">Confirm</Button>
        </div>
      </Modal>
    </div>
  );
}

createRoot(document.getElementById("root")!).render(<KitPage />);
