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

const escapeAttribute = (value: string) => value.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");

// Per glyph, its shapes as markup and its class names, made once.
const made = new Map<IconData, { html: { __html: string }; classes: string }>();
function madeOf(icon: IconData) {
  let entry = made.get(icon);
  if (!entry) {
    const shapes = icon.node
      .map(([tag, attributes]) => {
        const written = Object.entries(attributes)
          .filter(([name]) => name !== "key")
          .map(([name, value]) => ` ${name}="${escapeAttribute(String(value))}"`)
          .join("");
        return `<${tag}${written}></${tag}>`;
      })
      .join("");
    const classes = ["lucide", `lucide-${icon.name}`, ...(icon.aliases ?? []).map((alias) => `lucide-${alias}`)].join(" ");
    entry = { html: { __html: shapes }, classes };
    made.set(icon, entry);
  }
  return entry;
}

/**
 * A decorative glyph of a list card: the same element, attributes and shapes as the icon set's
 * own component draws, hidden from assistive technology. The set's component works out its
 * attributes and builds each shape as a component on every drawing; a list of a hundred cards
 * draws four hundred glyphs, so here the shapes are written once per glyph and handed to the
 * browser as markup.
 */
export function CardIcon({ icon, className }: { icon: IconData; className: string }) {
  const { html, classes } = madeOf(icon);
  return (
    <svg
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
      dangerouslySetInnerHTML={html}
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
