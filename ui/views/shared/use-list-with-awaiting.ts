import { useCallback, useEffect, useState } from "react";
import { useServiceReach } from "./use-service-reach";

export interface ListWithAwaiting<Item, Awaiting> {
  items: Item[];
  awaiting: Awaiting[];
  loading: boolean;
  /** Whether the last reload found the service out of reach (for the list or for the queue). */
  unreachable: boolean;
  reload: () => void;
}

/** The queue as it came, or empty with the reason when it did not. */
type QueueOutcome<Awaiting> = { list: Awaiting[]; failed: false } | { list: Awaiting[]; failed: true; error: unknown };

/**
 * A page's record list fetched together with its queue of awaiting returns, on first
 * display and on every reload. The queue is a convenience: when it cannot be fetched the
 * page still works, so its failure counts as an empty queue, with no console line. A failed
 * list keeps both lists as they were and is written to the console only. Either failure, when
 * the service was not reached, shows as the page's reach line until a reload brings both.
 * Requests are never cancelled; overlapping reloads are not prevented and the last to answer wins.
 */
export function useListWithAwaiting<Item, Awaiting>(
  fetchItems: () => Promise<Item[]>,
  fetchAwaiting: () => Promise<Awaiting[]>,
): ListWithAwaiting<Item, Awaiting> {
  const [items, setItems] = useState<Item[]>([]);
  const [awaiting, setAwaiting] = useState<Awaiting[]>([]);
  const [loading, setLoading] = useState(true);
  const { unreachable, loaded, failed } = useServiceReach();

  const reload = useCallback(() => {
    setLoading(true);
    const itemsRequest = fetchItems();
    const queueRequest = fetchAwaiting().then(
      (list): QueueOutcome<Awaiting> => ({ list, failed: false }),
      (error: unknown): QueueOutcome<Awaiting> => ({ list: [], failed: true, error }),
    );
    Promise.all([itemsRequest, queueRequest])
      .then(([nextItems, queue]) => {
        setItems(nextItems);
        setAwaiting(queue.list);
        if (queue.failed) failed(queue.error);
        else loaded();
      })
      .catch((error: unknown) => {
        console.error("Failed to fetch data:", error);
        failed(error);
      })
      .finally(() => setLoading(false));
  }, [fetchItems, fetchAwaiting, loaded, failed]);

  useEffect(reload, [reload]);

  return { items, awaiting, loading, unreachable, reload };
}
