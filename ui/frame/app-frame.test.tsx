import { act, fireEvent, render, renderHook, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { MemoryRouter, useLocation, useNavigationType } from "react-router";
import { describe, expect, it, vi } from "vitest";

// Each view shows its name and keeps a counter, so a test can tell a view that stayed from
// one that was created anew.
vi.mock("../views", () => {
  function fakeView(name: string) {
    return function FakeView() {
      const [clicks, setClicks] = useState(0);
      return (
        <button type="button" onClick={() => setClicks(clicks + 1)}>
          {name} view {clicks}
        </button>
      );
    };
  }
  return {
    DashboardView: fakeView("dashboard"),
    ReturnsView: fakeView("returns"),
    RmasView: fakeView("rmas"),
    InspectionsView: fakeView("inspections"),
    RefundsView: fakeView("refunds"),
  };
});

const { AppFrame, FrameLayout } = await import("./app-frame");
const { useSidebar, SidebarProvider } = await import("./sidebar-context");

let history: { pathname: string; type: string }[] = [];
function HistoryProbe() {
  const location = useLocation();
  const type = useNavigationType();
  history.push({ pathname: location.pathname, type });
  return null;
}

function renderAt(path: string) {
  history = [];
  return render(
    <MemoryRouter initialEntries={[path]}>
      <FrameLayout />
      <HistoryProbe />
    </MemoryRouter>,
  );
}

function desktopSidebar() {
  return within(screen.getByTestId("desktop-sidebar"));
}

describe("AppFrame", () => {
  it("starts on the dashboard with its entry active and the sidebar closed", () => {
    renderAt("/");
    expect(screen.getByText("dashboard view 0")).toBeInTheDocument();
    const active = desktopSidebar().getByRole("link", { current: "page" });
    expect(active).toHaveAttribute("href", "/");
    expect(active).toHaveClass("bg-bm-yellow", "text-bm-black");
    expect(desktopSidebar().queryByText("estrix")).not.toBeInTheDocument();
    expect(desktopSidebar().getByAltText("Kestrix Logo")).toHaveAttribute("src", "/logo-k.jpg");
  });

  it.each([
    ["/returns/", "returns view 0"],
    ["/Returns", "returns view 0"],
    ["/RMAs", "rmas view 0"],
  ])("%s shows the view but highlights no entry", (path, text) => {
    renderAt(path);
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.queryAllByRole("link", { current: "page" })).toHaveLength(0);
  });

  it("an unknown path shows the sidebar and an empty main area", () => {
    renderAt("/settings");
    expect(screen.getByRole("main")).toBeEmptyDOMElement();
    expect(desktopSidebar().getAllByRole("link")).toHaveLength(6);
    expect(screen.queryAllByRole("link", { current: "page" })).toHaveLength(0);
  });

  it("following a link pushes a history entry and switches the view", async () => {
    renderAt("/");
    await userEvent.click(desktopSidebar().getByRole("link", { name: "RMAs" }));
    expect(screen.getByText("rmas view 0")).toBeInTheDocument();
    expect(history.at(-1)).toEqual({ pathname: "/rmas", type: "PUSH" });
    expect(desktopSidebar().getByRole("link", { name: "RMAs" })).toHaveAttribute("aria-current", "page");
  });

  it.each([
    ["a modified click", { ctrlKey: true }],
    ["a shift click", { shiftKey: true }],
    ["a middle click", { button: 1 }],
  ])("%s on a link is left to the browser", (_name, init) => {
    renderAt("/");
    fireEvent.click(desktopSidebar().getByRole("link", { name: "RMAs" }), init);
    expect(screen.getByText("dashboard view 0")).toBeInTheDocument();
    expect(history.at(-1)).toEqual({ pathname: "/", type: "POP" });
  });

  it("choosing the route already shown replaces the entry and keeps the view's state", async () => {
    renderAt("/returns");
    await userEvent.click(screen.getByText("returns view 0"));
    await userEvent.click(desktopSidebar().getByRole("link", { name: "Returns" }));
    expect(screen.getByText("returns view 1")).toBeInTheDocument();
    expect(history.at(-1)).toEqual({ pathname: "/returns", type: "REPLACE" });
  });

  it("a view left and visited again starts afresh", async () => {
    renderAt("/returns");
    await userEvent.click(screen.getByText("returns view 0"));
    await userEvent.click(desktopSidebar().getByRole("link", { name: "Refunds" }));
    await userEvent.click(desktopSidebar().getByRole("link", { name: "Returns" }));
    expect(screen.getByText("returns view 0")).toBeInTheDocument();
  });

  it("opens while the pointer is over the desktop sidebar: name, labels and version label", async () => {
    renderAt("/");
    const sidebar = screen.getByTestId("desktop-sidebar");
    await userEvent.hover(sidebar);
    expect(desktopSidebar().getByText("estrix")).toBeInTheDocument();
    expect(desktopSidebar().getByText("Kestrix v1.0.0")).toBeInTheDocument();
    await userEvent.unhover(sidebar);
    expect(desktopSidebar().queryByText("estrix")).not.toBeInTheDocument();
  });

  it("the logo is a plain link to / that reloads the document", () => {
    renderAt("/rmas");
    const logo = desktopSidebar().getByAltText("Kestrix Logo").closest("a")!;
    expect(logo).toHaveAttribute("href", "/");
    expect(logo).not.toHaveAttribute("data-discover");
  });

  it("mounts under the document's own history", async () => {
    window.history.pushState({}, "", "/inspections");
    render(<AppFrame />);
    expect(screen.getByText("inspections view 0")).toBeInTheDocument();
    await userEvent.click(desktopSidebar().getByRole("link", { name: "Refunds" }));
    expect(window.location.pathname).toBe("/refunds");
    await act(async () => window.history.back());
    expect(await screen.findByText("inspections view 0")).toBeInTheDocument();
  });
});

describe("sidebar state", () => {
  it("useSidebar outside a SidebarProvider fails at once", () => {
    expect(() => renderHook(() => useSidebar())).toThrow("useSidebar must be used within a SidebarProvider");
  });

  it("a provider without open and setOpen keeps its own state, starting closed", () => {
    const { result } = renderHook(() => useSidebar(), { wrapper: SidebarProvider });
    expect(result.current.open).toBe(false);
    expect(result.current.animate).toBe(true);
    act(() => result.current.setOpen(true));
    expect(result.current.open).toBe(true);
  });
});
