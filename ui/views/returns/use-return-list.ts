import { useCallback, useState } from "react";
import { returnsApi } from "../../api";
import type { ReturnRecord, ReturnStatus } from "../../model";
import { reportFailure } from "../shared/report-failure";
import { useServiceReach } from "../shared/use-service-reach";

const LIST_LIMIT = 100;

/**
 * The returns view's list: the service does the filtering, so every change of the status
 * filter and every search is a request, and the list is exactly the last answer to arrive.
 * Requests are never cancelled; overlapping ones each replace the list when they land, and
 * the first to end clears the loading flag.
 */
export function useReturnList() {
  const [returns, setReturns] = useState<ReturnRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const { unreachable, loaded, failed } = useServiceReach();

  /** Fetches the list for a status code, or for all statuses when it is empty. */
  const fetchList = useCallback(async (status: ReturnStatus | "") => {
    setLoading(true);
    try {
      const query = status ? { status, limit: LIST_LIMIT } : { limit: LIST_LIMIT };
      setReturns(await returnsApi.list(query));
      loaded();
    } catch (error) {
      reportFailure("Failed to fetch returns:", error);
      failed(error);
    } finally {
      setLoading(false);
    }
  }, [loaded, failed]);

  /** Searches for the text as typed; a blank text fetches the plain list instead. */
  const search = useCallback(
    async (text: string, status: ReturnStatus | "") => {
      if (text.trim() === "") return fetchList(status);
      setLoading(true);
      try {
        setReturns(await returnsApi.search(text));
        loaded();
      } catch (error) {
        reportFailure("Failed to search returns:", error);
        failed(error);
      } finally {
        setLoading(false);
      }
    },
    [fetchList, loaded, failed],
  );

  return { returns, loading, unreachable, fetchList, search };
}
