import { useCallback, useEffect, useState } from "react";

export interface ListWithAwaiting<Item, Awaiting> {
  items: Item[];
  awaiting: Awaiting[];
  loading: boolean;
  reload: () => void;
}

/**
 * A page's record list fetched together with its queue of awaiting returns, on first
 * display and on every reload. The queue is a convenience: when it cannot be fetched the
 * page still works, so its failure silently counts as an empty queue. A failed list keeps
 * both lists as they were and is written to the console only. Requests are never
 * cancelled; overlapping reloads are not prevented and the last to answer wins.
 */
export function useListWithAwaiting<Item, Awaiting>(
  fetchItems: () => Promise<Item[]>,
  fetchAwaiting: () => Promise<Awaiting[]>,
): ListWithAwaiting<Item, Awaiting> {
  const [items, setItems] = useState<Item[]>([]);
  const [awaiting, setAwaiting] = useState<Awaiting[]>([]);
  const [loading, setLoading] = useState(true);

  const reload = useCallback(() => {
    setLoading(true);
    const itemsRequest = fetchItems();
    const awaitingOrEmpty = fetchAwaiting().catch((): Awaiting[] => []);
    Promise.all([itemsRequest, awaitingOrEmpty])
      .then(([nextItems, nextAwaiting]) => {
        setItems(nextItems);
        setAwaiting(nextAwaiting);
      })
      .catch((error: unknown) => console.error("Failed to fetch data:", error))
      .finally(() => setLoading(false));
  }, [fetchItems, fetchAwaiting]);

  useEffect(reload, [reload]);

  return { items, awaiting, loading, reload };
}
