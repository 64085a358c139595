import { useCallback, useEffect, useRef, useState } from "react";
import { rmasApi } from "../../api";
import type { RmaRecord } from "../../model";
import { reportFailure } from "../shared/report-failure";
import type { ServiceReach } from "../shared/use-service-reach";

// While a long list arrives, the records that came in since the last drawing wait for the next
// turn. Each drawing counts, filters and lays out the whole list so far, so the turns space out
// as the list grows: drawing then keeps to a small share of the time the rest takes to arrive.
const ARRIVAL_DRAWING_MS = 150;
const ARRIVAL_DRAWING_MS_PER_RECORD = 1 / 400;

/** How long after a drawing of `count` arriving records the next one comes. */
export function arrivalTurnMs(count: number): number {
  return Math.max(ARRIVAL_DRAWING_MS, count * ARRIVAL_DRAWING_MS_PER_RECORD);
}

export interface RmaList {
  /** The list drawn: the last whole answer, or the one arriving. An arriving list grows in place. */
  rmas: readonly RmaRecord[];
  /** Changes with every drawing of the list, including each time an arriving list has grown. */
  version: number;
  /** Whether `rmas` is still arriving: the counts and an empty search are not final yet. */
  arriving: boolean;
  /** Whether a load is in flight. */
  loading: boolean;
  reload: () => Promise<void>;
}

interface Shown {
  rmas: readonly RmaRecord[];
  version: number;
  arriving: boolean;
}

/**
 * The RMA list of the view, drawn from the first records of the answer on. The list of the
 * newest load is drawn as it arrives; a load that fails leaves the last whole list drawn, as
 * it was before the load began. Loads are not ordered against each other: the last whole answer
 * to arrive is the list.
 */
export function useRmaList({ loaded, failed }: Pick<ServiceReach, "loaded" | "failed">): RmaList {
  const [shown, setShown] = useState<Shown>({ rmas: [], version: 0, arriving: false });
  const [loading, setLoading] = useState(true);
  const whole = useRef<readonly RmaRecord[]>([]);
  const newest = useRef(0);
  const versions = useRef(0);
  const pending = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const draw = useCallback((rmas: readonly RmaRecord[], arriving: boolean) => {
    clearTimeout(pending.current);
    pending.current = undefined;
    versions.current += 1;
    setShown({ rmas, version: versions.current, arriving });
  }, []);

  const reload = useCallback(async () => {
    const load = (newest.current += 1);
    let drawnAt = -Infinity;
    let drawnCount = 0;
    const arrived = (soFar: readonly RmaRecord[]) => {
      if (load !== newest.current || pending.current !== undefined) return;
      // The first records are drawn at once; later ones wait for the next turn.
      const wait = drawnAt + arrivalTurnMs(drawnCount) - performance.now();
      const drawNow = () => {
        drawnAt = performance.now();
        drawnCount = soFar.length;
        if (load === newest.current) draw(soFar, true);
      };
      if (wait <= 0) drawNow();
      else pending.current = setTimeout(drawNow, wait);
    };
    setLoading(true);
    try {
      const rmas = await rmasApi.list(arrived);
      whole.current = rmas;
      draw(rmas, false);
      loaded();
    } catch (error) {
      reportFailure("Failed to fetch RMAs:", error);
      failed(error);
      if (load === newest.current) draw(whole.current, false);
    } finally {
      setLoading(false);
    }
  }, [draw, loaded, failed]);

  useEffect(() => () => clearTimeout(pending.current), []);

  return { ...shown, loading, reload };
}
