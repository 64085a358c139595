import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { recordAnimations, stopRecordingAnimations } from "../kit/effects/recorded-animations";
import { RevealText } from "./reveal-text";
import { SidebarProvider } from "./sidebar-context";
import { DesktopSidebar } from "./sidebar-body";

function Sidebar({ open }: { open: boolean }) {
  return (
    <SidebarProvider open={open} setOpen={() => {}}>
      <DesktopSidebar>
        <RevealText shown={open}>Returns</RevealText>
      </DesktopSidebar>
    </SidebarProvider>
  );
}

const TWEEN = { duration: 300, easing: "cubic-bezier(0.25, 0.1, 0.35, 1)" };

afterEach(stopRecordingAnimations);

describe("the desktop sidebar's motion", () => {
  it("is drawn narrow at once, widens and narrows over 0.3 s, and fades its labels in and out", async () => {
    const animations = recordAnimations();
    const { rerender } = render(<Sidebar open={false} />);
    const sidebar = screen.getByTestId("desktop-sidebar");
    const label = screen.getByText("Returns");
    expect(sidebar.style.width).toBe("70px");
    expect(label.style.display).toBe("none");
    expect(animations).toEqual([]);

    rerender(<Sidebar open />);
    expect(sidebar.style.width).toBe("300px");
    // The label joins the layout at once and fades in.
    expect(label.style.display).toBe("");
    const [widen, fadeIn] = [sidebar, label].map((element) => animations.find((animation) => animation.element === element)!);
    expect(widen.keyframes).toEqual([{ width: "70px" }, { width: "300px" }]);
    expect(widen.options).toEqual(TWEEN);
    expect(fadeIn.keyframes).toEqual([{ opacity: "0" }, { opacity: "1" }]);
    expect(fadeIn.options).toEqual(TWEEN);

    rerender(<Sidebar open={false} />);
    const fadeOut = animations.filter((animation) => animation.element === label).at(-1)!;
    expect(fadeOut.keyframes.at(-1)).toEqual({ opacity: "0" });
    // It leaves the layout only once faded out.
    expect(label.style.display).toBe("");
    await act(fadeOut.finish);
    expect(label.style.display).toBe("none");
  });

  it("a label shown again while it fades out stays in the layout", async () => {
    const animations = recordAnimations();
    const { rerender } = render(<Sidebar open />);
    const label = screen.getByText("Returns");
    rerender(<Sidebar open={false} />);
    const fadeOut = animations.filter((animation) => animation.element === label).at(-1)!;
    rerender(<Sidebar open />);
    expect(fadeOut.state).toBe("cancelled");
    await act(async () => {});
    expect(label.style.display).toBe("");
  });

  it("without animations every change shows its end at once", () => {
    const { rerender } = render(<Sidebar open />);
    rerender(<Sidebar open={false} />);
    expect(screen.getByTestId("desktop-sidebar").style.width).toBe("70px");
    expect(screen.getByText("Returns").style.display).toBe("none");
  });
});
