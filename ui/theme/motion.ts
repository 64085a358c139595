// The look's motion defaults, for every animated value whose component names no timing of its
// own. They are the animation library's own defaults (motion.test.ts holds them to that), which
// the look was drawn with; the kit's animations take them from here.

/** Opacity, sizes, colours, blur: 0.3 s on this curve. */
export const DEFAULT_EASE = [0.25, 0.1, 0.35, 1] as const;
export const DEFAULT_TWEEN = { type: "tween", duration: 0.3, ease: DEFAULT_EASE } as const;

/** Position and rotation. */
export const DEFAULT_SPRING = { type: "spring", stiffness: 500, damping: 25, restSpeed: 10 } as const;

/** Scale (critically damped, 2·√550, when the target scale is 0). */
export const SCALE_SPRING = { type: "spring", stiffness: 550, damping: 30, restSpeed: 10 } as const;

/** A duration given without an easing: fades ease out, movements ease in and out. */
export const EASE_OUT = [0, 0, 0.58, 1] as const;
export const EASE_IN_OUT = [0.42, 0, 0.58, 1] as const;

/** Hover, focus and colour changes of the stylesheet: 150 ms on this curve. */
export const STATE_CHANGE_EASE = [0.4, 0, 0.2, 1] as const;
