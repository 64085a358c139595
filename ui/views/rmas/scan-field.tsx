import { useEffect, useRef } from "react";
import { Input } from "../../kit";

// Elements that take the keyboard for a purpose of their own: focus moved to one stays there.
const CONTROLS = "input, textarea, select, button, a[href], [contenteditable=true]";
const takesKeys = (element: Element | null) => element instanceof Element && element.matches(CONTROLS);

export interface ScanFieldProps {
  onScan: (typed: string) => void;
  /** Changes whenever the field should take the focus again (the shortcut pressed anew). */
  focusRequest: number;
}

/**
 * The one field a scanner types into. It is emptied the moment Enter is pressed, so the next
 * parcel's code never lands on the last one's, and it takes the focus back when a click on
 * the page's background or a card takes it away. The text lives in the field alone: a keystroke draws
 * nothing else.
 */
export function ScanField({ onScan, focusRequest }: ScanFieldProps) {
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => field.current?.focus(), [focusRequest]);

  return (
    <Input
      ref={field}
      type="text"
      aria-label="RMA number"
      placeholder="Scan or type an RMA number, then Enter"
      autoComplete="off"
      spellCheck={false}
      className="font-mono"
      onKeyDown={(event) => {
        if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
        event.preventDefault();
        const typed = event.currentTarget.value;
        event.currentTarget.value = "";
        onScan(typed);
      }}
      onBlur={(event) => {
        // Focus given to another control (a tab, the search) stays there; focus lost to the
        // page itself, as a click beside the controls loses it, comes back unless a dialog opened.
        if (takesKeys(event.relatedTarget)) return;
        const input = event.currentTarget;
        setTimeout(() => {
          const dialogOpen = document.querySelector('[aria-modal="true"]') !== null;
          if (input.isConnected && !dialogOpen && !takesKeys(document.activeElement)) input.focus();
        });
      }}
    />
  );
}
