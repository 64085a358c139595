import type { RefundRecord } from "../../model";
import { matchesSearch } from "../shared/search-match";

/** The refunds that pass the search and the status tab, in the fetched order. */
export function filterRefunds(refunds: readonly RefundRecord[], searchText: string, statusTab: string): RefundRecord[] {
  return refunds.filter(
    (refund) =>
      matchesSearch(searchText, [refund.refundId, refund.rmaNumber]) &&
      (statusTab === "" || refund.status === statusTab),
  );
}
