import { useEffect, useRef } from "react";
import { ScanBarcode } from "lucide-react";
import { Button } from "../../kit";

// A key of its own: the window's menu takes Ctrl with Q, W, M, Z, X, C, V and A, and F11;
// text fields need the plain keys.
const SHORTCUT = "F2";

/** Whether a key press is the shortcut of "Scan to Receive". */
export function isScanShortcut(event: KeyboardEvent): boolean {
  return event.key === SHORTCUT && !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
}

/** Opens scanning on the shortcut anywhere in the view, unless a dialog has the keys. */
export function useScanShortcut(open: () => void): void {
  const opener = useRef(open);
  opener.current = open;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isScanShortcut(event) || document.querySelector('[aria-modal="true"]')) return;
      event.preventDefault();
      opener.current();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}

/** The view's button that opens scanning, with its shortcut shown on it. */
export function ScanOpenerButton({ onOpen }: { onOpen: () => void }) {
  return (
    <Button size="md" onClick={onOpen} aria-keyshortcuts={SHORTCUT}>
      <ScanBarcode aria-hidden="true" className="h-4 w-4" />
      Scan to Receive
      <kbd className="rounded border border-black/30 px-1.5 font-mono text-xs">{SHORTCUT}</kbd>
    </Button>
  );
}
