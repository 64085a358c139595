import { play, springTiming } from "../effects/animate-style";

// One element identity shared by every tab bar: when the active pill moves (another tab of
// its bar, or another bar coming up over this one), the newcomer starts where the last one was
// drawn and glides into its own box. Only the newest pill on screen is shown; older ones wait
// hidden beneath it and take over, gliding back, when it goes. A bar drawn afresh in place of
// one that has gone (the next view's) shows its pill at once. The animation library's shared-layout
// machinery does this too, but would add about a tenth to the script bundle for this one use.

// Bounce, and the duration in seconds.
const PILL_SPRING = { bounce: 0.3, duration: 0.6 };

interface PillBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

const shown: HTMLElement[] = [];
let departed: { box: PillBox; bar: Element | null } | null = null;

const barOf = (element: HTMLElement) => element.closest("[role=tablist]");

function boxOf(element: HTMLElement): PillBox {
  const { left, top, width, height } = element.getBoundingClientRect();
  return { left, top, width, height };
}

/**
 * Lets the pill out of the boxes around it that clip (a tab bar scrolls sideways, a dialog's
 * panel up and down) while it travels, where that changes nothing else: only boxes whose
 * content fits them, so nothing scrolls or spills. Returns the undo.
 */
function unclipAround(element: HTMLElement): () => void {
  const opened: [HTMLElement, string][] = [];
  for (let box = element.parentElement; box && box !== document.body; box = box.parentElement) {
    const { overflowX, overflowY } = getComputedStyle(box);
    if (overflowX === "visible" && overflowY === "visible") continue;
    if (box.scrollWidth > box.clientWidth || box.scrollHeight > box.clientHeight) continue;
    opened.push([box, box.style.overflow]);
    box.style.overflow = "visible";
  }
  return () => opened.forEach(([box, overflow]) => (box.style.overflow = overflow));
}

const gliding = new WeakMap<HTMLElement, Animation>();

/** Moves `element` from the box `from` (viewport coordinates) into its own place. */
function glide(element: HTMLElement, from: PillBox) {
  // A glide still running on this pill ends here: the new one starts from `from`, and the box
  // to reach is the pill's own, not where the old glide has it now.
  gliding.get(element)?.cancel();
  const to = boxOf(element);
  if (to.width === 0) return;
  const reclip = unclipAround(element);
  // The glide is decoration: if the engine refuses it, the pill simply stands in its place.
  const animation = play(
    element,
    [
      {
        left: `${from.left - to.left}px`,
        top: `${from.top - to.top}px`,
        width: `${from.width}px`,
        height: `${from.height}px`,
      },
      { left: "0px", top: "0px", width: `${to.width}px`, height: `${to.height}px` },
    ],
    springTiming(PILL_SPRING),
  );
  if (!animation) return reclip();
  gliding.set(element, animation);
  animation.finished.then(reclip, reclip);
}

function setHidden(element: HTMLElement | undefined, hidden: boolean) {
  if (element) element.style.visibility = hidden ? "hidden" : "";
}

/** Call when a pill has been laid out in its new place. */
export function pillArrived(element: HTMLElement) {
  const lead = shown.at(-1);
  const sameBar = departed !== null && departed.bar === barOf(element);
  const from = sameBar ? departed!.box : lead ? boxOf(lead) : null;
  departed = null;
  setHidden(lead, true);
  setHidden(element, false);
  shown.push(element);
  if (from) glide(element, from);
}

/** Call while a leaving pill is still in the document. */
export function pillLeaving(element: HTMLElement) {
  const index = shown.indexOf(element);
  if (index === -1) return;
  const wasLead = index === shown.length - 1;
  shown.splice(index, 1);
  // A pill still drawn on its way out (in a closing dialog) is no longer the pill.
  setHidden(element, true);
  if (!wasLead) return;
  departed = { box: boxOf(element), bar: barOf(element) };
  // A pill arriving in the same update (another tab of the same bar) takes over from here;
  // otherwise the pill beneath comes back into view, gliding from where this one was.
  queueMicrotask(() => {
    if (departed === null) return;
    const from = departed.box;
    departed = null;
    const lead = shown.at(-1);
    if (lead) {
      setHidden(lead, false);
      glide(lead, from);
    }
  });
}
