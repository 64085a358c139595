import { useLocation } from "react-router";
import { matchRoute } from "./route-match";

/** The view of the current route; nothing for a path that names no route. */
export function RouteView() {
  const { pathname } = useLocation();
  const View = matchRoute(pathname)?.view;
  return View ? <View /> : null;
}
