import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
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
