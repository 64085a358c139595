/**
 * A status badge style holds three colour classes in a fixed order: background, text,
 * border. The status icons of the RMA and refund cards take the text colour alone.
 */
export type BadgeStyle = string;

/** The text colour of a badge style (its second class), or undefined when there is none. */
export function badgeTextColor(style: BadgeStyle | undefined): string | undefined {
  return style?.split(/\s+/)[1];
}
