import { useCallback, useMemo, useState } from "react";
import { serviceUnreachable } from "../../api";

export interface ServiceReach {
  /** Whether the view's last load found the service out of reach. */
  unreachable: boolean;
  /** A load of the view succeeded: the service answered. */
  loaded: () => void;
  /** A load of the view failed with this error. */
  failed: (error: unknown) => void;
}

/**
 * Whether a view could reach the returns service at its last load. A load that fails because
 * the service was not reached sets it; the next successful load clears it. A failure the
 * service itself answered (a 4xx) leaves it as it was. Loads are not ordered: the last to
 * end decides, as it does for the list it brings.
 */
export function useServiceReach(): ServiceReach {
  const [unreachable, setUnreachable] = useState(false);
  const loaded = useCallback(() => setUnreachable(false), []);
  const failed = useCallback((error: unknown) => {
    if (serviceUnreachable(error)) setUnreachable(true);
  }, []);
  return useMemo(() => ({ unreachable, loaded, failed }), [unreachable, loaded, failed]);
}
