import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { recordAnimations, stopRecordingAnimations } from "../effects/recorded-animations";
import { Modal } from "./modal";
import { Tabs } from "./tabs";

const TABS = [
  { label: "All", value: "" },
  { label: "Active", value: "ACTIVE" },
  { label: "Used", value: "USED" },
];

function Harness({ initial }: { initial: string }) {
  const [active, setActive] = useState(initial);
  return <Tabs tabs={TABS} activeTab={active} onTabChange={setActive} />;
}

describe("Tabs", () => {
  it("shows no pill when no tab matches, and puts it on the tab chosen", async () => {
    render(<Harness initial="EXPIRED" />);
    expect(screen.queryByTestId("tab-pill")).not.toBeInTheDocument();
    expect(screen.getAllByRole("tab").every((tab) => tab.getAttribute("aria-selected") === "false")).toBe(true);

    await userEvent.click(screen.getByRole("tab", { name: "Used" }));
    expect(screen.getAllByTestId("tab-pill")).toHaveLength(1);
    expect(screen.getByRole("tab", { name: "Used" })).toContainElement(screen.getByTestId("tab-pill"));
  });

  it("an empty value is a tab like any other", () => {
    render(<Harness initial="" />);
    expect(screen.getByRole("tab", { name: "All" })).toHaveAttribute("aria-selected", "true");
  });

  it("reports a click on the active tab too", async () => {
    const onTabChange = vi.fn();
    render(<Tabs tabs={TABS} activeTab="ACTIVE" onTabChange={onTabChange} />);
    await userEvent.click(screen.getByRole("tab", { name: "Active" }));
    expect(onTabChange).toHaveBeenCalledWith("ACTIVE");
  });

  it("inside a form changes the tab without submitting the form", async () => {
    const onSubmit = vi.fn((event: SubmitEvent) => event.preventDefault());
    render(
      <form onSubmit={(event) => onSubmit(event.nativeEvent as SubmitEvent)}>
        <Harness initial="" />
      </form>,
    );
    await userEvent.click(screen.getByRole("tab", { name: "Active" }));
    expect(onSubmit).not.toHaveBeenCalled();
    expect(screen.getByRole("tab", { name: "Active" })).toHaveAttribute("aria-selected", "true");
  });
});

describe("the shared tab pill", () => {
  afterEach(() => {
    delete (HTMLElement.prototype as Partial<HTMLElement>).animate;
  });

  // jsdom lays nothing out and has no animations: give every element a box and record glides.
  function recordGlides() {
    const glides: string[] = [];
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue(new DOMRect(0, 0, 60, 36));
    Object.defineProperty(HTMLElement.prototype, "animate", {
      configurable: true,
      value(this: HTMLElement) {
        glides.push(this.parentElement!.textContent!);
      },
    });
    return glides;
  }

  function Screen({ dialog, view }: { dialog: boolean; view: "first" | "second" }) {
    const [active, setActive] = useState("ACTIVE");
    return (
      <>
        {view === "first" ? (
          <Tabs key="first" tabs={TABS} activeTab={active} onTabChange={setActive} />
        ) : (
          <Tabs key="second" tabs={TABS} activeTab="" onTabChange={() => {}} />
        )}
        {dialog && (
          <div role="dialog">
            <Tabs tabs={TABS} activeTab="USED" onTabChange={() => {}} />
          </div>
        )}
      </>
    );
  }

  const pills = () =>
    screen.getAllByTestId("tab-pill").map((pill) => `${pill.parentElement!.textContent}:${pill.style.visibility || "shown"}`);

  it("glides to the tab chosen in the same bar", async () => {
    const glides = recordGlides();
    render(<Screen dialog={false} view="first" />);
    expect(glides).toEqual([]);
    await userEvent.click(screen.getByRole("tab", { name: "Used" }));
    expect(glides).toEqual(["Used"]);
  });

  it("moves into a second bar, hiding the first pill, and back when the second goes", async () => {
    const glides = recordGlides();
    const { rerender } = render(<Screen dialog={false} view="first" />);
    rerender(<Screen dialog view="first" />);
    expect(pills()).toEqual(["Active:hidden", "Used:shown"]);
    expect(glides).toEqual(["Used"]);

    rerender(<Screen dialog={false} view="first" />);
    await Promise.resolve();
    expect(pills()).toEqual(["Active:shown"]);
    expect(glides).toEqual(["Used", "Active"]);
  });

  it("a bar drawn in place of one that has gone shows its pill at once", async () => {
    const glides = recordGlides();
    const { rerender } = render(<Screen dialog={false} view="first" />);
    rerender(<Screen dialog={false} view="second" />);
    await Promise.resolve();
    expect(pills()).toEqual(["All:shown"]);
    expect(glides).toEqual([]);
  });
});

describe("the shared tab pill and a dialog's exit", () => {
  afterEach(stopRecordingAnimations);

  function Page({ dialogOpen }: { dialogOpen: boolean }) {
    return (
      <>
        <Tabs tabs={TABS} activeTab="ACTIVE" onTabChange={() => {}} />
        <Modal isOpen={dialogOpen} onClose={() => {}} title="Approve Refund">
          <Tabs tabs={TABS} activeTab="USED" onTabChange={() => {}} />
        </Modal>
      </>
    );
  }

  const pillStates = () =>
    screen.getAllByTestId("tab-pill").map((pill) => ({
      tab: pill.parentElement!.textContent,
      inDialog: pill.closest("[role=dialog]") !== null,
      hidden: pill.style.visibility === "hidden",
    }));

  it("glides home as soon as the dialog starts to go, and is never missing from the view's bar", async () => {
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue(new DOMRect(0, 0, 60, 36));
    const animations = recordAnimations();
    const glidesOf = (tab: string) =>
      animations.filter(({ element }) => element.getAttribute("data-testid") === "tab-pill" && element.parentElement?.textContent === tab);

    const { rerender } = render(<Page dialogOpen={false} />);
    expect(glidesOf("Active")).toEqual([]);
    rerender(<Page dialogOpen />);
    expect(pillStates()).toEqual([
      { tab: "Active", inDialog: false, hidden: true },
      { tab: "Used", inDialog: true, hidden: false },
    ]);
    expect(glidesOf("Used")).toHaveLength(1);

    rerender(<Page dialogOpen={false} />);
    await act(async () => {});
    // The dialog's exit still runs, and the pill is already on its way home: the leaving
    // dialog's pill is hidden, the view's shown and gliding.
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(pillStates()).toEqual([
      { tab: "Active", inDialog: false, hidden: false },
      { tab: "Used", inDialog: true, hidden: true },
    ]);
    expect(glidesOf("Active")).toHaveLength(1);

    await act(async () => {
      for (const animation of animations.filter(({ state }) => state === "running")) await animation.finish();
    });
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(pillStates()).toEqual([{ tab: "Active", inDialog: false, hidden: false }]);
    expect(glidesOf("Active")).toHaveLength(1);
  });
});
