// Plain hyperlinks, not router links: choosing the logo reloads the whole interface at "/",
// which is how an operator gets back to a clean start.

const LOGO_IMAGE = (
  <img src="/logo-k.jpg" alt="Kestrix Logo" className="h-8 w-8 shrink-0 rounded-md object-cover" />
);

const LINK_CLASSES = "relative z-20 flex items-center gap-2 py-1 text-sm font-normal text-text-primary";

/** The logo with the product name, for the open sidebar. */
export function Logo() {
  return (
    <a href="/" className={LINK_CLASSES}>
      {LOGO_IMAGE}
      <span className="text-lg font-semibold whitespace-pre">
        <span className="text-bm-yellow">K</span>estrix
      </span>
    </a>
  );
}

/** The logo alone, for the narrow sidebar. */
export function LogoIcon() {
  return (
    <a href="/" className={LINK_CLASSES}>
      {LOGO_IMAGE}
    </a>
  );
}
