import { inspectionsApi, refundsApi, returnsApi, rmasApi } from "../../api";
import type { DashboardStats } from "./dashboard-processing-metrics";

/**
 * A statistics record, or undefined for a failed request or an answer that is not a JSON
 * object. The dashboard shows zeros for a missing record and says nothing about why.
 */
async function settle<T>(request: Promise<T>): Promise<T | undefined> {
  try {
    const answer = await request;
    return answer !== null && typeof answer === "object" && !Array.isArray(answer) ? answer : undefined;
  } catch {
    return undefined;
  }
}

/** Starts the four statistics requests at once and completes when the last has settled. */
export async function loadDashboardStats(): Promise<DashboardStats> {
  const [returns, rmas, refunds, inspections] = await Promise.all([
    settle(returnsApi.getStats()),
    settle(rmasApi.getStats()),
    settle(refundsApi.getStats()),
    settle(inspectionsApi.getStats()),
  ]);
  return { returns, rmas, refunds, inspections };
}
