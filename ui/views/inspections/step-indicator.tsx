import { useId } from "react";
import * as m from "motion/react-m";
import { MotionFeatures, cn } from "../../kit";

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

/** A vertical list of steps with the current one marked and the earlier ones ticked off. */
export function StepIndicator({ steps, currentStep, className }: StepIndicatorProps) {
  return (
    <MotionFeatures>
      <ol className={cn("flex flex-col gap-4", className)}>
        {steps.map((step, index) => {
          const state = stepState(index, currentStep);
          const reached = state !== "upcoming";
          return (
            <li
              key={step.label}
              data-state={state}
              aria-current={state === "current" ? "step" : undefined}
              className="flex items-start gap-3"
            >
              <div className="relative flex flex-col items-center">
                <m.div
                  className={cn(
                    "relative z-10 flex size-8 items-center justify-center rounded-full text-sm font-semibold",
                    reached ? "text-black" : "text-zinc-500",
                  )}
                  initial={{ scale: 0.8 }}
                  animate={{ scale: state === "current" ? 1.1 : 1, backgroundColor: reached ? ACCENT : IDLE }}
                >
                  {state === "done" ? <DoneMark /> : index + 1}
                </m.div>
                {index < steps.length - 1 && (
                  <m.div
                    aria-hidden="true"
                    className="absolute top-8 w-0.5"
                    style={{ backgroundColor: state === "done" ? ACCENT : IDLE }}
                    initial={{ height: 0 }}
                    animate={{ height: "2rem" }}
                  />
                )}
              </div>
              <div className="flex-1 pt-1">
                <m.p className="text-sm font-medium" animate={{ color: LABEL_COLOURS[state] }}>
                  {step.label}
                </m.p>
                {step.description && <p className="mt-0.5 text-xs text-zinc-500">{step.description}</p>}
              </div>
            </li>
          );
        })}
      </ol>
    </MotionFeatures>
  );
}
