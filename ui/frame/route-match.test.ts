import { describe, expect, it } from "vitest";
import { NAV_LINKS } from "./nav-links";
import { isActiveLink, matchRoute } from "./route-match";

describe("route matching", () => {
  it.each([
    ["/", "Dashboard"],
    ["", "Dashboard"],
    ["/returns", "Returns"],
    ["/returns/", "Returns"],
    ["/Returns", "Returns"],
    ["/RMAS//", "RMAs"],
    ["/inspections", "Inspections"],
    ["/refunds", "Refunds"],
    ["/settings", undefined],
    ["/returns/42", undefined],
    ["//returns", undefined],
  ])("%s shows %s", (path, label) => {
    expect(matchRoute(path)?.label).toBe(label);
  });

  it("highlights an entry only on an exact match", () => {
    const returns = NAV_LINKS[1];
    expect(isActiveLink("/returns", returns)).toBe(true);
    expect(isActiveLink("/returns/", returns)).toBe(false);
    expect(isActiveLink("/Returns", returns)).toBe(false);
  });
});
