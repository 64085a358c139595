import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter } from "react-router";
import { describe, expect, it, vi } from "vitest";

// The RMAs view throws while drawing as long as `rmasFails` holds; the others draw their name.
const state = vi.hoisted(() => ({ rmasFails: true }));
vi.mock("../views", () => {
  const fakeView = (name: string) => () => <p>{name} view</p>;
  return {
    DashboardView: fakeView("dashboard"),
    ReturnsView: fakeView("returns"),
    RmasView: () => {
      if (state.rmasFails) throw new TypeError("rmas.filter is not a function");
      return <p>rmas view</p>;
    },
    InspectionsView: fakeView("inspections"),
    RefundsView: fakeView("refunds"),
  };
});

const { FrameLayout } = await import("./app-frame");

const sidebarLink = (name: string) => within(screen.getByTestId("desktop-sidebar")).getByRole("link", { name });

describe("a view that fails to draw", () => {
  it("shows the panel in its place while the frame and navigation keep working, and Reload retries it", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    state.rmasFails = true;
    const user = userEvent.setup();
    render(
      <MemoryRouter initialEntries={["/rmas"]}>
        <FrameLayout />
      </MemoryRouter>,
    );

    const panel = screen.getByRole("alert");
    expect(panel).toHaveTextContent("This view could not be shown");
    expect(within(panel).getByRole("button", { name: "Reload" })).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith("A view failed to draw:", expect.any(TypeError), expect.any(String));

    await user.click(sidebarLink("Returns"));
    expect(screen.getByText("returns view")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();

    await user.click(sidebarLink("RMAs"));
    expect(screen.getByRole("alert")).toHaveTextContent("This view could not be shown");

    state.rmasFails = false;
    await user.click(screen.getByRole("button", { name: "Reload" }));
    expect(screen.getByText("rmas view")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });
});
