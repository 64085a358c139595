import { inspectionsApi, refundsApi, returnsApi, rmasApi, ServiceError } from "../../api";
import type { DashboardStats } from "./dashboard-processing-metrics";

export interface DashboardLoad {
  stats: DashboardStats;
  /** Why each missing record is missing, in no particular order; empty when all four came. */
  failures: unknown[];
}

/**
 * A statistics record, or the reason there is none: a failed request, or an answer that is not
 * a JSON object. The dashboard shows zeros for a missing record and writes nothing about it.
 */
async function settle<T>(request: Promise<T>, failures: unknown[]): Promise<T | undefined> {
  try {
    const answer = await request;
    if (answer !== null && typeof answer === "object" && !Array.isArray(answer)) return answer;
    failures.push(new ServiceError("Expected a statistics record"));
  } catch (error) {
    failures.push(error);
  }
  return undefined;
}

/** Starts the four statistics requests at once and completes when the last has settled. */
export async function loadDashboardStats(): Promise<DashboardLoad> {
  const failures: unknown[] = [];
  const [returns, rmas, refunds, inspections] = await Promise.all([
    settle(returnsApi.getStats(), failures),
    settle(rmasApi.getStats(), failures),
    settle(refundsApi.getStats(), failures),
    settle(inspectionsApi.getStats(), failures),
  ]);
  return { stats: { returns, rmas, refunds, inspections }, failures };
}
