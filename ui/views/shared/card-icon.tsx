import * as calendar from "lucide-react/icons/calendar";
import * as circleCheckBig from "lucide-react/icons/circle-check-big";
import * as circleX from "lucide-react/icons/circle-x";
import * as clock from "lucide-react/icons/clock";
import * as dollarSign from "lucide-react/icons/dollar-sign";
import * as packageIcon from "lucide-react/icons/package";
import * as triangleAlert from "lucide-react/icons/triangle-exclamation-point";
import * as user from "lucide-react/icons/user";
import type { LucideIcon } from "lucide-react";

/** A glyph of the icon set as the set describes it: its name, aliases and shapes. */
interface IconData {
  name: string;
  aliases?: string[];
  node: ReadonlyArray<readonly [string, Readonly<Record<string, string>>]>;
}

const dataOf = (module: unknown) => (module as { __iconData: IconData }).__iconData;

/** The glyphs the list cards show, a few on each of a hundred cards. */
export const CARD_GLYPHS = {
  calendar: dataOf(calendar),
  circleCheckBig: dataOf(circleCheckBig),
  circleX: dataOf(circleX),
  clock: dataOf(clock),
  dollarSign: dataOf(dollarSign),
  package: dataOf(packageIcon),
  triangleAlert: dataOf(triangleAlert),
  user: dataOf(user),
};

// The code tables name a status's glyph by the icon set's component; a card draws it from the
// component's own data.
const GLYPH_OF_COMPONENT = new Map<unknown, IconData>(
  [calendar, circleCheckBig, circleX, clock, dollarSign, packageIcon, triangleAlert, user].map((module) => [
    module.default,
    dataOf(module),
  ]),
);

const SVG_NAMESPACE = "http://www.w3.org/2000/svg";

// Per glyph, made once: its class names, and a ref that gives a drawn glyph its shapes as
// copies of shapes built once. Copying elements is much cheaper for the browser than reading
// markup, and far cheaper than a component per shape.
const made = new Map<IconData, { fill: (svg: SVGSVGElement | null) => void; classes: string }>();
function madeOf(icon: IconData) {
  let entry = made.get(icon);
  if (!entry) {
    let shapes: DocumentFragment | null = null;
    const fill = (svg: SVGSVGElement | null) => {
      if (!svg) return;
      if (!shapes) {
        shapes = svg.ownerDocument.createDocumentFragment();
        for (const [tag, attributes] of icon.node) {
          const shape = svg.ownerDocument.createElementNS(SVG_NAMESPACE, tag);
          for (const [name, value] of Object.entries(attributes)) {
            if (name !== "key") shape.setAttribute(name, String(value));
          }
          shapes.append(shape);
        }
      }
      svg.replaceChildren(shapes.cloneNode(true));
    };
    const classes = ["lucide", `lucide-${icon.name}`, ...(icon.aliases ?? []).map((alias) => `lucide-${alias}`)].join(" ");
    entry = { fill, classes };
    made.set(icon, entry);
  }
  return entry;
}

/**
 * A decorative glyph of a list card: the same element, attributes and shapes as the icon set's
 * own component draws, hidden from assistive technology. The set's component works out its
 * attributes and builds each shape as a component on every drawing; a list of a hundred cards
 * draws four hundred glyphs, so here each glyph's shapes are built once and copied.
 */
export function CardIcon({ icon, className }: { icon: IconData; className: string }) {
  const { fill, classes } = madeOf(icon);
  return (
    <svg
      ref={fill}
      xmlns="http://www.w3.org/2000/svg"
      width={24}
      height={24}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      className={`${classes} ${className}`}
      aria-hidden="true"
    />
  );
}

/**
 * A status glyph of a list card, named by the icon set's component as the code tables name
 * it: drawn as a `CardIcon` when it is one of the card glyphs, else by the component itself.
 */
export function CardStatusIcon({ icon: Icon, className }: { icon: LucideIcon; className: string }) {
  const glyph = GLYPH_OF_COMPONENT.get(Icon);
  return glyph ? <CardIcon icon={glyph} className={className} /> : <Icon aria-hidden="true" className={className} />;
}
