import { render } from "@testing-library/react";
import { Calendar, CircleCheckBig, CircleX, Clock, DollarSign, Package, User, type LucideIcon } from "lucide-react";
import { describe, expect, it } from "vitest";
import { CARD_GLYPHS, CardIcon } from "./card-icon";

/** An element as a comparable value: tag, attributes in name order, children. */
function shape(element: Element): unknown {
  const attributes = [...element.attributes].map((a) => [a.name, a.value]).sort(([a], [b]) => a.localeCompare(b));
  return { tag: element.localName, namespace: element.namespaceURI, attributes, children: [...element.children].map(shape) };
}

describe("CardIcon", () => {
  it.each<[keyof typeof CARD_GLYPHS, LucideIcon]>([
    ["calendar", Calendar],
    ["circleCheckBig", CircleCheckBig],
    ["circleX", CircleX],
    ["clock", Clock],
    ["dollarSign", DollarSign],
    ["package", Package],
    ["user", User],
  ])("draws %s exactly as the icon set's own component does", (glyph, Icon) => {
    const ours = render(<CardIcon icon={CARD_GLYPHS[glyph]} className="h-4 w-4 text-bm-yellow" />).container;
    const stock = render(<Icon className="h-4 w-4 text-bm-yellow" />).container;
    expect(ours.children).toHaveLength(1);
    expect(shape(ours.children[0])).toEqual(shape(stock.children[0]));
  });
});
