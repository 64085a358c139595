import { useId, useRef } from "react";
import { cn } from "../../kit";
import { springTiming, TWEEN } from "../../kit/effects/animate-style";
import { useStyleTween } from "../../kit/effects/use-style-tween";
import { SCALE_SPRING } from "../../theme/motion";

export interface Step {
  label: string;
  description?: string;
}

export interface StepIndicatorProps {
  steps: readonly Step[];
  /** Index of the current step, counted from 0; the steps before it are done. */
  currentStep: number;
  className?: string;
}

type StepState = "done" | "current" | "upcoming";

const ACCENT = "#F1C40F";
const IDLE = "#27272a";

/** The marker's number (or check mark): black on the accent, zinc-500 on the idle circle. */
const MARKER_TEXT = { reached: "var(--color-black)", upcoming: "var(--color-zinc-500)" } as const;

const LABEL_COLOURS: Record<StepState, string> = {
  done: "#fafafa",
  current: ACCENT,
  upcoming: "#71717a",
};

function stepState(index: number, currentStep: number): StepState {
  if (index < currentStep) return "done";
  return index === currentStep ? "current" : "upcoming";
}

/** A solid disc with the check mark cut out of it, so the circle's fill shows through. */
function DoneMark() {
  const maskId = useId();
  return (
    <svg viewBox="0 0 24 24" className="size-5" aria-hidden="true">
      <mask id={maskId}>
        <rect width="24" height="24" fill="white" />
        <path
          d="M7.5 12.5l3 3 6-6.5"
          fill="none"
          stroke="black"
          strokeWidth="2.25"
          strokeLinecap="round"
          strokeLinejoin="round"
        />
      </mask>
      <circle cx="12" cy="12" r="10" fill="currentColor" mask={`url(#${maskId})`} />
    </svg>
  );
}

const scaleSpring = () => springTiming(SCALE_SPRING);
const tween = () => TWEEN;

/** The numbered circle: it grows from 0.8 to its size and takes its state's colour. */
function StepMarker({ state, number }: { state: StepState; number: number }) {
  const ref = useRef<HTMLDivElement>(null);
  const reached = state !== "upcoming";
  useStyleTween(ref, { scale: state === "current" ? "1.1" : "1" }, scaleSpring, { scale: "0.8" });
  useStyleTween(ref, { backgroundColor: reached ? ACCENT : IDLE }, tween);
  // Drawn at once in its first colour; a change of step then moves it with the background.
  useStyleTween(ref, { color: reached ? MARKER_TEXT.reached : MARKER_TEXT.upcoming }, tween, false);
  return (
    <div
      ref={ref}
      className="relative z-10 flex size-8 items-center justify-center rounded-full text-sm font-semibold"
    >
      {state === "done" ? <DoneMark /> : number}
    </div>
  );
}

/** The line down to the next step, growing to the marker column's height. */
function StepConnector({ done }: { done: boolean }) {
  const ref = useRef<HTMLDivElement>(null);
  useStyleTween(ref, { height: "2rem" }, tween, { height: "0px" });
  useStyleTween(ref, { backgroundColor: done ? ACCENT : IDLE }, tween, false);
  return <div ref={ref} aria-hidden="true" className="absolute top-8 w-0.5" />;
}

function StepLabel({ state, label }: { state: StepState; label: string }) {
  const ref = useRef<HTMLParagraphElement>(null);
  useStyleTween(ref, { color: LABEL_COLOURS[state] }, tween);
  return (
    <p ref={ref} className="text-sm font-medium">
      {label}
    </p>
  );
}

/** A vertical list of steps with the current one marked and the earlier ones ticked off. */
export function StepIndicator({ steps, currentStep, className }: StepIndicatorProps) {
  return (
    <ol className={cn("flex flex-col gap-4", className)}>
      {steps.map((step, index) => {
        const state = stepState(index, currentStep);
        return (
          <li
            key={step.label}
            data-state={state}
            aria-current={state === "current" ? "step" : undefined}
            className="flex items-start gap-3"
          >
            <div className="relative flex flex-col items-center">
              <StepMarker state={state} number={index + 1} />
              {index < steps.length - 1 && <StepConnector done={state === "done"} />}
            </div>
            <div className="flex-1 pt-1">
              <StepLabel state={state} label={step.label} />
              {step.description && <p className="mt-0.5 text-xs text-zinc-500">{step.description}</p>}
            </div>
          </li>
        );
      })}
    </ol>
  );
}
