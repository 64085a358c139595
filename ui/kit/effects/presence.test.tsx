import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useRef, useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { Presence, usePresenceParts } from "./presence";
import { recordAnimations, stopRecordingAnimations, type RecordedAnimation } from "./recorded-animations";

const TIMING = { duration: 300, easing: "linear" };
const AWAY = { opacity: "0" };

/** A panel with a field of its own, so that a test can tell the same panel from a new one. */
function Panel({ caption }: { caption: string }) {
  const ref = useRef<HTMLDivElement>(null);
  usePresenceParts([[ref, AWAY, () => TIMING]]);
  return (
    <div ref={ref} data-testid="panel">
      {caption}
      <input aria-label="entry" />
    </div>
  );
}

function Harness({ shown, caption = "first", panelKey = "panel" }: { shown: boolean; caption?: string; panelKey?: string }) {
  return <Presence>{shown && <Panel key={panelKey} caption={caption} />}</Presence>;
}

const panels = () => screen.queryAllByTestId("panel");
const lastOpacityTarget = (animation: RecordedAnimation) => animation.keyframes.at(-1)?.opacity;

afterEach(stopRecordingAnimations);

describe("Presence", () => {
  it("enters from the away look, and keeps a child taken away, as it was, until its exit ends", async () => {
    const animations = recordAnimations();
    const { rerender } = render(<Harness shown caption="first" />);
    expect(animations).toHaveLength(1);
    expect(animations[0].keyframes.map((frame) => frame.opacity)).toEqual(["0", "1"]);

    rerender(<Harness shown={false} caption="second" />);
    expect(panels()).toHaveLength(1);
    // The last content given, not the caller's newer props.
    expect(panels()[0]).toHaveTextContent("first");
    const exit = animations[1];
    expect(exit.element).toBe(panels()[0]);
    expect(lastOpacityTarget(exit)).toBe("0");
    expect(panels()[0].style.opacity).toBe("0");

    await act(exit.finish);
    expect(panels()).toEqual([]);
  });

  it("a child given back while it leaves is the same element and comes back from where it is", async () => {
    const animations = recordAnimations();
    const { rerender } = render(<Harness shown />);
    await userEvent.type(screen.getByLabelText("entry"), "kept");
    rerender(<Harness shown={false} />);
    const exit = animations.at(-1)!;
    rerender(<Harness shown />);

    expect(exit.state).toBe("cancelled");
    expect(panels()).toHaveLength(1);
    expect(screen.getByLabelText("entry")).toHaveValue("kept");
    expect(lastOpacityTarget(animations.at(-1)!)).toBe("1");
    expect(panels()[0].style.opacity).toBe("");
    // The cancelled exit removes nothing.
    await act(async () => {});
    expect(panels()).toHaveLength(1);
  });

  it("a child of a new key enters beside the leaving one, which goes when its exit ends", async () => {
    const animations = recordAnimations();
    const { rerender } = render(<Harness shown panelKey="a" caption="old" />);
    await userEvent.type(screen.getByLabelText("entry"), "typed");
    rerender(<Harness shown panelKey="b" caption="new" />);
    expect(panels().map((panel) => panel.textContent)).toEqual(["old", "new"]);

    const exit = animations.find((animation) => animation.element === panels()[0] && lastOpacityTarget(animation) === "0")!;
    await act(exit.finish);
    expect(panels().map((panel) => panel.textContent)).toEqual(["new"]);
    expect(screen.getByLabelText("entry")).toHaveValue("");
  });

  it("without animations a child goes at once and an entering one shows its end look", () => {
    const { rerender } = render(<Harness shown />);
    expect(panels()[0].style.opacity).toBe("");
    rerender(<Harness shown={false} />);
    expect(panels()).toEqual([]);
  });

  it("stops the exit when the whole presence goes mid-way", () => {
    const animations = recordAnimations();
    function Page() {
      const [shown, setShown] = useState(true);
      return (
        <>
          <button type="button" onClick={() => setShown(false)}>
            Hide
          </button>
          <Harness shown={shown} />
        </>
      );
    }
    const { unmount } = render(<Page />);
    act(() => screen.getByRole("button", { name: "Hide" }).click());
    const exit = animations.at(-1)!;
    unmount();
    expect(exit.cancel).toHaveBeenCalled();
  });
});
