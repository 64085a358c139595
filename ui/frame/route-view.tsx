import { useLocation } from "react-router";
import { matchRoute } from "./route-match";
import { ViewErrorBoundary } from "./view-error-boundary";

/**
 * The view of the current route; nothing for a path that names no route. Each route gets a
 * boundary of its own, so a view that failed is tried afresh when the operator comes back.
 */
export function RouteView() {
  const { pathname } = useLocation();
  const route = matchRoute(pathname);
  if (!route) return null;
  const View = route.view;
  return (
    <ViewErrorBoundary key={route.path}>
      <View />
    </ViewErrorBoundary>
  );
}
