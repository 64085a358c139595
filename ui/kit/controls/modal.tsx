import { useId, useRef, useState, type ReactNode } from "react";
import { X } from "lucide-react";
import { cn } from "../cn";
import { springTiming, TWEEN } from "../effects/animate-style";
import { Presence, usePresenceParts } from "../effects/presence";

export interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title?: ReactNode;
  className?: string;
  children?: ReactNode;
}

const BACKDROP_AWAY = { opacity: "0" };
const PANEL_AWAY = { scale: "0.95", opacity: "0", translate: "0 20px" };
const PANEL_SPRING = { damping: 25, stiffness: 300 };

/**
 * A dialog over the whole window. It closes only through `onClose` (backdrop click, the close
 * button, or the content's own controls); Escape deliberately does nothing.
 */
export function Modal({ isOpen, onClose, title, className, children }: ModalProps) {
  // Each opening is a new element to the exit animation: a dialog opened again while its
  // last closing still runs gets fresh content instead of taking the closing one back with
  // what was entered in it.
  const [openings, setOpenings] = useState(0);
  const [wasOpen, setWasOpen] = useState(isOpen);
  if (isOpen !== wasOpen) {
    setWasOpen(isOpen);
    if (isOpen) setOpenings(openings + 1);
  }

  return (
    <Presence>
      {isOpen && (
        <ModalLayer key={openings} onClose={onClose} title={title} className={className}>
          {children}
        </ModalLayer>
      )}
    </Presence>
  );
}

/**
 * The backdrop and panel of one opening. The backdrop fades and the panel springs in; when the
 * dialog closes both go back, with the content as it was, and only then leave the document.
 */
function ModalLayer({ onClose, title, className, children }: Omit<ModalProps, "isOpen">) {
  // A press that starts in the panel (selecting text in a field, say) and is released over
  // the backdrop produces a click on the backdrop; that must not throw the form away.
  const pressOnBackdrop = useRef(false);
  const titleId = useId();
  const titled = title !== undefined && title !== null && title !== "";
  const backdrop = useRef<HTMLDivElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  usePresenceParts([
    [backdrop, BACKDROP_AWAY, () => TWEEN],
    [panel, PANEL_AWAY, () => springTiming(PANEL_SPRING)],
  ]);

  return (
    <div
      ref={backdrop}
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/80 p-4 backdrop-blur-sm"
      onPointerDown={(event) => (pressOnBackdrop.current = event.target === event.currentTarget)}
      onClick={(event) => {
        if (event.target === event.currentTarget && pressOnBackdrop.current) onClose();
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        // Assistive technology announces the dialog by its title.
        aria-labelledby={titled ? titleId : undefined}
        className={cn(
          "max-h-[90vh] w-full max-w-lg overflow-y-auto rounded-2xl border border-border bg-bg-card shadow-2xl",
          className,
        )}
      >
        {titled && (
          <div className="flex items-center justify-between border-b border-border p-6">
            <h2 id={titleId} className="text-xl font-semibold text-white">
              {title}
            </h2>
            <button
              type="button"
              aria-label="Close"
              onClick={onClose}
              className="rounded-lg p-1 text-zinc-400 transition-colors hover:text-white"
            >
              <X size={20} />
            </button>
          </div>
        )}
        <div className="p-6">{children}</div>
      </div>
    </div>
  );
}
