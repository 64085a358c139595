import { render } from "@testing-library/react";
import {
  Calendar,
  CircleCheckBig,
  CircleX,
  Clock,
  DollarSign,
  Package,
  Pencil,
  TriangleAlert,
  User,
  type LucideIcon,
} from "lucide-react";
import { describe, expect, it } from "vitest";
import { REFUND_STATUS_ICONS, RMA_STATUS_ICONS } from "../../model";
import { CARD_GLYPHS, CardIcon, CardStatusIcon } from "./card-icon";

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
    ["triangleAlert", TriangleAlert],
    ["user", User],
  ])("draws %s exactly as the icon set's own component does", (glyph, Icon) => {
    const ours = render(<CardIcon icon={CARD_GLYPHS[glyph]} className="h-4 w-4 text-bm-yellow" />).container;
    const stock = render(<Icon className="h-4 w-4 text-bm-yellow" />).container;
    expect(ours.children).toHaveLength(1);
    expect(shape(ours.children[0])).toEqual(shape(stock.children[0]));
  });

  it.each<[string, LucideIcon]>([
    ...Object.entries(RMA_STATUS_ICONS).map(([status, icon]): [string, LucideIcon] => [`RMA ${status}`, icon]),
    ...Object.entries(REFUND_STATUS_ICONS).map(([status, icon]): [string, LucideIcon] => [`refund ${status}`, icon]),
    ["a glyph that is not a card glyph", Pencil],
  ])("draws the status glyph of %s exactly as the icon set's own component does", (_status, Icon) => {
    const ours = render(<CardStatusIcon icon={Icon} className="size-5 text-success" />).container;
    const stock = render(<Icon aria-hidden="true" className="size-5 text-success" />).container;
    expect(ours.children).toHaveLength(1);
    expect(shape(ours.children[0])).toEqual(shape(stock.children[0]));
  });
});
