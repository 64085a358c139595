import { createContext, useContext, useLayoutEffect, useRef, useState, type ReactElement, type RefObject } from "react";
import { afterAll, animateTo, type StyleValues, type Timing } from "./animate-style";

interface PresenceState {
  /** The child has been taken away and is only still drawn for its exit. */
  leaving: boolean;
  /** Called by a leaving child when its exit has finished: it is then removed. */
  gone: () => void;
}

const PresenceContext = createContext<PresenceState>({ leaving: false, gone() {} });

/** Whether the nearest `Presence` is keeping this child only for its exit. */
export const usePresence = () => useContext(PresenceContext);

/**
 * Draws its one keyed child, and keeps drawing a child that was taken away (nothing, or a
 * child of another key, given in its place) until that child reports the end of its exit.
 * A child given back under its key while it leaves stays the same element and returns.
 */
export function Presence({ children }: { children?: ReactElement | false | null }) {
  const child = children || null;
  const key = child && child.key;
  const last = useRef(child);
  const [shownKey, setShownKey] = useState(key);
  const [leaving, setLeaving] = useState<ReactElement[]>([]);
  if (key !== shownKey) {
    setShownKey(key);
    const old = last.current;
    setLeaving((list) => [...list.filter((node) => node.key !== key), ...(old ? [old] : [])]);
  }
  useLayoutEffect(() => {
    last.current = child;
  });

  const item = (node: ReactElement, isLeaving: boolean) => (
    <PresenceContext.Provider
      key={node.key}
      value={{ leaving: isLeaving, gone: () => setLeaving((list) => list.filter((other) => other !== node)) }}
    >
      {node}
    </PresenceContext.Provider>
  );
  // One list, so that a child moving between leaving and shown keeps its element.
  return [...leaving.map((node) => item(node, true)), ...(child ? [item(child, false)] : [])];
}

/** One element of an entering and leaving child: its look while away, and its timing. */
export type PresencePart = readonly [RefObject<HTMLElement | null>, away: StyleValues, timing: () => Timing];

/**
 * Brings the parts in from their away look when the child is first drawn (or given back while
 * it leaves), and takes them out to it when the child leaves; the child is removed once every
 * part has arrived. Each away value animates to the stylesheet's own value.
 */
export function usePresenceParts(parts: readonly PresencePart[]) {
  const { leaving, gone } = usePresence();
  const running = useRef<(Animation | null)[] | null>(null);
  useLayoutEffect(() => {
    const started = parts.map(([ref, away, timing], index) => {
      const element = ref.current!;
      if (!running.current) Object.assign(element.style, away);
      const to = leaving ? away : Object.fromEntries(Object.keys(away).map((name) => [name, ""]));
      return animateTo(element, to, timing(), running.current?.[index]);
    });
    running.current = started;
    if (leaving) afterAll(started, gone);
    // `parts` is fixed for a child's life; only leaving and returning start anything.
  }, [leaving]);
  useLayoutEffect(() => () => running.current?.forEach((animation) => animation?.cancel()), []);
}
