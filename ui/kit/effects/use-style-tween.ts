import { useLayoutEffect, useRef, type RefObject } from "react";
import { animateTo, type StyleValues, type Timing } from "./animate-style";

/**
 * Keeps the element's style at `to`, animating each change from what is drawn at that moment.
 * The first drawing animates from `initial` (or, without it, from what the stylesheet draws);
 * with `initial` false it shows `to` at once. `then` runs when an animation has finished (at
 * once without animations), unless another change has replaced it.
 */
export function useStyleTween(
  ref: RefObject<HTMLElement | null>,
  to: StyleValues,
  timing: () => Timing,
  initial?: StyleValues | false,
  then?: () => void,
) {
  const running = useRef<Animation | null | undefined>(undefined);
  const target = JSON.stringify(to);
  useLayoutEffect(() => {
    const element = ref.current!;
    const first = running.current === undefined;
    if (first && initial === false) {
      Object.assign(element.style, to);
      running.current = null;
      return;
    }
    if (first && initial) Object.assign(element.style, initial);
    const animation = animateTo(element, to, timing(), running.current);
    running.current = animation;
    if (!animation) then?.();
    else animation.finished.then(then, () => {});
    // Only a new target starts anything.
  }, [target]);
  useLayoutEffect(() => () => running.current?.cancel(), []);
}
