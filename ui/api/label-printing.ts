import { API_BASE_URL } from "./base-url";
import { pathKey } from "./query";

/** What became of a label the desk was asked to print. */
export type LabelPrinting = "printed" | "cancelled" | "opened";

interface LabelPrinter {
  postMessage(rmaNumber: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { printLabel?: LabelPrinter } };
  }
}

/** The service's PDF label of an RMA. */
export function labelUrl(rmaNumber: string): string {
  return `${API_BASE_URL}/rmas/${pathKey(rmaNumber)}/label`;
}

/**
 * Prints an RMA's label. In the desk's window the host does it: it fetches the PDF over its own
 * connection and opens the system's print dialog (the page itself has no way to print). In a
 * browser, the PDF opens in a new tab, whose viewer prints it at its own page size.
 * Rejects with the host's message when the label could not be printed.
 */
export async function printLabel(rmaNumber: string): Promise<LabelPrinting> {
  const host = window.webkit?.messageHandlers?.printLabel;
  if (host) {
    const outcome = await host.postMessage(rmaNumber);
    return outcome === "cancelled" ? "cancelled" : "printed";
  }
  const link = document.createElement("a");
  link.href = labelUrl(rmaNumber);
  link.target = "_blank";
  link.rel = "noopener noreferrer";
  link.click();
  return "opened";
}
