// The easing curves the look's animations run on, computed here from their definitions and not
// from the interface's code, so that the motion table's test compares the browser's running
// animations with what they should be rather than with themselves.

/** A CSS cubic-bezier(x1, y1, x2, y2) as a function of progress 0..1. */
export function cubicBezier([x1, y1, x2, y2]) {
  const at = (a, b, s) => 3 * a * s * (1 - s) ** 2 + 3 * b * s * s * (1 - s) + s ** 3;
  return (t) => {
    let low = 0;
    let high = 1;
    for (let i = 0; i < 60; i += 1) {
      const mid = (low + high) / 2;
      if (at(x1, x2, mid) < t) low = mid;
      else high = mid;
    }
    return at(y1, y2, (low + high) / 2);
  };
}

/**
 * A CSS linear() easing, as the browser reports it ("linear(0, 0.5 20%, 1)"), as a function of
 * progress 0..1: stops without a position share the room between their neighbours evenly.
 */
export function linearEasing(text) {
  const inner = /^linear\((.*)\)$/s.exec(text.trim());
  if (!inner) throw new Error(`not a linear() easing: ${text}`);
  const stops = [];
  for (const part of inner[1].split(",")) {
    const [value, ...positions] = part.trim().split(/\s+/);
    if (positions.length === 0) stops.push({ value: Number(value), at: null });
    for (const position of positions) stops.push({ value: Number(value), at: parseFloat(position) / 100 });
  }
  if (stops[0].at === null) stops[0].at = 0;
  if (stops.at(-1).at === null) stops.at(-1).at = 1;
  for (let i = 1; i < stops.length; i += 1) {
    if (stops[i].at !== null) {
      stops[i].at = Math.max(stops[i].at, stops[i - 1].at);
      continue;
    }
    let next = i;
    while (stops[next].at === null) next += 1;
    const from = stops[i - 1].at;
    const step = (stops[next].at - from) / (next - i + 1);
    for (let k = i; k < next; k += 1) stops[k].at = from + step * (k - i + 1);
  }
  return (t) => {
    if (t <= stops[0].at) return stops[0].value;
    for (let i = 1; i < stops.length; i += 1) {
      if (t <= stops[i].at) {
        const span = stops[i].at - stops[i - 1].at;
        const share = span === 0 ? 1 : (t - stops[i - 1].at) / span;
        return stops[i - 1].value + (stops[i].value - stops[i - 1].value) * share;
      }
    }
    return stops.at(-1).value;
  };
}

/**
 * The progress (0 at rest at the start, 1 at the target) of a spring released from rest, at
 * `seconds`: the damped harmonic oscillator of that stiffness, damping and mass.
 */
export function springProgress({ stiffness, damping, mass = 1 }, seconds) {
  const w0 = Math.sqrt(stiffness / mass);
  const zeta = damping / (2 * Math.sqrt(stiffness * mass));
  const t = seconds;
  if (Math.abs(zeta - 1) < 1e-9) return 1 - Math.exp(-w0 * t) * (1 + w0 * t);
  if (zeta < 1) {
    const wd = w0 * Math.sqrt(1 - zeta * zeta);
    return 1 - Math.exp(-zeta * w0 * t) * (Math.cos(wd * t) + ((zeta * w0) / wd) * Math.sin(wd * t));
  }
  const wh = w0 * Math.sqrt(zeta * zeta - 1);
  return 1 - Math.exp(-zeta * w0 * t) * (Math.cosh(wh * t) + ((zeta * w0) / wh) * Math.sinh(wh * t));
}

/** How close to rest a spring given by its feel has come at its duration: 0.1 % of the move. */
const SETTLED = 0.001;

/**
 * The physics of a spring given by its feel, bounce b (0 to under 1) and a duration in seconds:
 * the spring of damping ratio 1 − b (mass 1) whose swing has died down to 0.1 % of the move by
 * the end of the duration.
 */
export function springOfFeel({ bounce, duration }) {
  const zeta = 1 - bounce;
  // The bound on what is left to go at time T: for an underdamped spring the envelope
  // (zeta w0 / wd) e^(-zeta w0 T), critically damped e^(-w0 T)(1 + w0 T). It falls as w0 grows.
  const left = (w0) =>
    zeta < 1
      ? ((zeta * w0) / (w0 * Math.sqrt(1 - zeta * zeta))) * Math.exp(-zeta * w0 * duration)
      : Math.exp(-w0 * duration) * (1 + w0 * duration);
  let low = 1e-3;
  let high = 1e4;
  for (let i = 0; i < 200; i += 1) {
    const mid = Math.sqrt(low * high);
    if (left(mid) > SETTLED) low = mid;
    else high = mid;
  }
  const w0 = Math.sqrt(low * high);
  return { stiffness: w0 * w0, damping: 2 * zeta * w0, mass: 1 };
}

/** The physics of a spring row: as given, or worked out from its feel. */
export const springPhysics = (spring) => ("bounce" in spring ? springOfFeel(spring) : spring);
