/** Who receives at this desk and where the parcels go: asked once, then kept on the desk. */
export interface ScanDesk {
  receivedBy: string;
  returnLocation: string;
}

const STORAGE_KEY = "kestrix.receiving-desk";

// Where the page's storage is refused, the values last for the page's life at least.
let kept: ScanDesk | undefined;

function storage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

function isScanDesk(value: unknown): value is ScanDesk {
  if (typeof value !== "object" || value === null) return false;
  const { receivedBy, returnLocation } = value as Record<string, unknown>;
  return typeof receivedBy === "string" && receivedBy.trim() !== "" && typeof returnLocation === "string";
}

/** The desk's values, or undefined until they have been given. */
export function loadScanDesk(): ScanDesk | undefined {
  let stored: string | null;
  try {
    const desk = storage();
    if (!desk) return kept;
    stored = desk.getItem(STORAGE_KEY);
  } catch {
    return kept;
  }
  if (!stored) return undefined;
  try {
    const value: unknown = JSON.parse(stored);
    if (isScanDesk(value)) return { receivedBy: value.receivedBy, returnLocation: value.returnLocation };
  } catch {
    // Values no longer readable are asked for again.
  }
  return undefined;
}

export function saveScanDesk(desk: ScanDesk): void {
  kept = desk;
  try {
    storage()?.setItem(STORAGE_KEY, JSON.stringify(desk));
  } catch {
    // A full or refused storage still leaves the values for this page's life.
  }
}
