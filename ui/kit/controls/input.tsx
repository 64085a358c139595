import type { ComponentProps, PointerEvent } from "react";
import { cn } from "../cn";

const GLOW_RADIUS_PX = 100;

/**
 * A text field in a 2 px frame whose background is a yellow glow under the pointer, so the
 * light shows in the rim around the field. The glow is written straight onto the frame's
 * style: following the pointer must not re-render the field.
 */
export function Input({ className, ...props }: ComponentProps<"input">) {
  function setGlow(event: PointerEvent<HTMLDivElement>, radius?: number) {
    const style = event.currentTarget.style;
    const box = event.currentTarget.getBoundingClientRect();
    style.setProperty("--glow-x", `${event.clientX - box.left}px`);
    style.setProperty("--glow-y", `${event.clientY - box.top}px`);
    if (radius !== undefined) style.setProperty("--glow-radius", `${radius}px`);
  }

  return (
    <div
      className="group/input rounded-lg p-0.5 transition duration-300"
      style={{
        background:
          "radial-gradient(var(--glow-radius, 0px) circle at var(--glow-x, 0px) var(--glow-y, 0px), var(--color-bm-yellow), transparent 80%)",
      }}
      onPointerEnter={(event) => setGlow(event, GLOW_RADIUS_PX)}
      onPointerMove={(event) => setGlow(event)}
      onPointerLeave={(event) => setGlow(event, 0)}
    >
      <input
        {...props}
        className={cn(
          "flex h-10 w-full rounded-md border-none bg-bg-primary px-3 py-2 text-sm text-white shadow-input",
          "transition duration-400 placeholder:text-zinc-500",
          "focus:outline-none focus:ring-2 focus:ring-bm-yellow focus:shadow-none group-hover/input:shadow-none",
          "disabled:cursor-not-allowed disabled:opacity-50",
          className,
        )}
      />
    </div>
  );
}
