import type { ComponentProps } from "react";
import * as m from "motion/react-m";

// Shared by every card, so the animation sees the same targets at every drawing.
const BELOW = { opacity: 0, y: 20 } as const;
const IN_PLACE = { opacity: 1, y: 0 } as const;

export type CardEntranceProps = Omit<ComponentProps<typeof m.div>, "initial" | "animate" | "transition"> & {
  /** Seconds before the content starts to appear. */
  delay: number;
  /** False: the content shows in place at once, without the rise. */
  enters?: boolean;
};

/**
 * A card's content, fading in while rising 20 px into place, like the kit's `Entrance` but
 * without a provider of the animation features of its own: the page provides them once. A
 * hundred cards that each carried one cost a hundred more components whenever a search
 * brings them back.
 */
export function CardEntrance({ delay, enters = true, ...props }: CardEntranceProps) {
  return <m.div initial={enters ? BELOW : false} animate={IN_PLACE} transition={{ delay }} {...props} />;
}
