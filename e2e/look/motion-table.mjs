// Every motion the look prescribes, as data: where it runs and what starts it, the property
// with its first and last value, the timing (a duration with its easing, or a spring), the
// delay, and the stagger from one item to the next. motion.test.mjs starts each one in the
// built interface and compares the animations the browser runs with its row.
//
// Timings are in seconds. An easing is "linear", a cubic-bezier as its four numbers, or a
// spring: { stiffness, damping, mass } or { bounce, duration }. A value of null is any value.

/** The look's defaults: 0.3 s on this curve for opacity, sizes, colours and blur… */
const TWEEN = { duration: 0.3, easing: [0.25, 0.1, 0.35, 1] };
/** …a spring for position… */
const POSITION_SPRING = { spring: { stiffness: 500, damping: 25, mass: 1 } };
/** …and one for scale. */
const SCALE_SPRING = { spring: { stiffness: 550, damping: 30, mass: 1 } };
/** A duration given without an easing: fades ease out, movements ease in and out. */
const EASE_OUT = [0, 0, 0.58, 1];
const EASE_IN_OUT = [0.42, 0, 0.58, 1];
/** The shared tab pill. */
const PILL_SPRING = { spring: { bounce: 0.3, duration: 0.6 } };
const PILL_BOX = { left: [null, "0px"], top: [null, "0px"] };

const FADE_IN = { opacity: ["0", "1"] };
const RISE = { translate: ["0px 20px", "0px 0px"] };
// The cards' rise runs from a stylesheet rule, as a transform.
const CARD_RISE = { transform: ["translateY(20px)", "translateY(0px)"] };

const heading = (text) => (page) => page.locator("main h1", { hasText: text });
/** The view's own tab bar (a dialog is drawn inside the view, and may have one too). */
const VIEW_TAB_BAR = "main [role=tablist]:not([role=dialog] *)";
const tabBar = (page) => page.locator(VIEW_TAB_BAR).first();
const search = (placeholder) => (page) => page.locator(`main input[placeholder^="${placeholder}"]`);
const textIn = (text) => (page) => page.locator("main").getByText(text, { exact: false }).first();
const cards = (testId) => (page) => page.locator(`[data-testid=${testId}]`);
const listFade = (page) => page.locator("[data-list-fade-in]");

/**
 * The entrance of a view's blocks: each fades in and rises 20 px on the look's defaults, after
 * its own delay. `blocks` are [what, locator of something inside the block, delay].
 */
function viewEntrance(view, act, blocks) {
  return [
    ...blocks.map(([what, inside, delay]) => ({
      motion: `${view}: the ${what} fades in`,
      where: view,
      trigger: "the view opens",
      act,
      target: inside,
      nearestAnimated: true,
      keyframes: FADE_IN,
      ...TWEEN,
      delay,
    })),
    ...blocks.map(([what, inside, delay]) => ({
      motion: `${view}: the ${what} rises 20 px`,
      where: view,
      trigger: "the view opens",
      act,
      target: inside,
      nearestAnimated: true,
      keyframes: RISE,
      ...POSITION_SPRING,
      delay,
    })),
  ];
}

/** A page's list: the whole list fades in after `listDelay`, the cards enter in turn. */
function listEntrance(view, act, testId, listDelay, stagger) {
  const trigger = "the view opens";
  return [
    { motion: `${view}: the list fades in`, where: view, trigger, act, target: listFade, keyframes: FADE_IN, ...TWEEN, delay: listDelay },
    { motion: `${view}: each card fades in, in turn`, where: view, trigger, act, target: cards(testId), keyframes: FADE_IN, ...TWEEN, delay: 0, stagger },
    { motion: `${view}: each card rises 20 px, in turn`, where: view, trigger, act, target: cards(testId), keyframes: CARD_RISE, ...POSITION_SPRING, delay: 0, stagger },
  ];
}

// What starts a motion. Rows that name the same act are read from one run of it.

/** Follows a sidebar link without moving the pointer (which would open the sidebar). */
const follow = (page, href) => page.getByTestId("desktop-sidebar").locator(`nav a[href="${href}"]`).dispatchEvent("click");
/** The view drawn afresh: away to another view and back. */
const openView = (href) => async (page) => {
  const away = href === "/" ? "/refunds" : "/";
  await follow(page, away);
  await page.waitForURL((url) => url.pathname === away);
  await follow(page, href);
  await page.waitForURL((url) => url.pathname === href);
};
const OPEN_DASHBOARD = openView("/");
const OPEN_RETURNS = openView("/returns");
const OPEN_RMAS = openView("/rmas");
const OPEN_INSPECTIONS = openView("/inspections");
const OPEN_REFUNDS = openView("/refunds");
const POINTER_INTO_SIDEBAR = (page) => page.mouse.move(30, 400);
const POINTER_OUT_OF_SIDEBAR = (page) => page.mouse.move(700, 60);
const CHOOSE_TAB = (page) => page.locator("main [role=tab]", { hasText: "Requested" }).click();
const PRESS_FILTERS = (page) => page.getByRole("button", { name: "Filters" }).click();
const HOVER_NEW_RETURN = (page) => page.getByRole("button", { name: "New Return" }).hover();
const OPEN_DETAILS = (page) => page.getByTestId("return-card").first().click();
// The title row's cross (some dialogs also have a "Close" button of their own further down).
const CLOSE_DIALOG = (page) => page.locator("[role=dialog]").getByRole("button", { name: "Close", exact: true }).first().click();
const OPEN_INSPECTION_FORM = (page) => page.locator("main").getByText("Awaiting Inspection (").locator("xpath=../..").locator(".cursor-pointer").first().click();
const CHOOSE_DETAILED = (page) => page.locator("[role=dialog] [role=tab]", { hasText: "Detailed" }).click();
const CLOSE_FORM = CLOSE_DIALOG;
const OPEN_MENU = (page) => page.getByRole("button", { name: "Open navigation" }).click();

export const MOTIONS = [
  // The frame.
  {
    motion: "the sidebar widens",
    where: "the desktop sidebar",
    trigger: "the pointer enters it",
    act: POINTER_INTO_SIDEBAR,
    target: (page) => page.getByTestId("desktop-sidebar"),
    keyframes: { width: ["70px", "300px"] },
    ...TWEEN,
    delay: 0,
  },
  {
    motion: "the link labels fade in",
    where: "the desktop sidebar",
    trigger: "the pointer enters it",
    act: POINTER_INTO_SIDEBAR,
    target: (page) => page.getByTestId("desktop-sidebar").locator("nav a span"),
    keyframes: FADE_IN,
    ...TWEEN,
    delay: 0,
    stagger: 0,
  },
  {
    motion: "the link labels fade out",
    where: "the desktop sidebar",
    trigger: "the pointer leaves it",
    act: POINTER_OUT_OF_SIDEBAR,
    target: (page) => page.getByTestId("desktop-sidebar").locator("nav a span"),
    keyframes: { opacity: ["1", "0"] },
    ...TWEEN,
    delay: 0,
    stagger: 0,
  },

  // The dashboard.
  {
    motion: "dashboard: the heading fades in over 0.5 s",
    where: "dashboard",
    trigger: "the view opens",
    act: OPEN_DASHBOARD,
    target: (page) => page.locator("main p", { hasText: "Monitor your RMA" }),
    nearestAnimated: true,
    keyframes: FADE_IN,
    duration: 0.5,
    easing: EASE_OUT,
    delay: 0,
  },
  {
    motion: "dashboard: the heading rises 20 px over 0.5 s",
    where: "dashboard",
    trigger: "the view opens",
    act: OPEN_DASHBOARD,
    target: (page) => page.locator("main p", { hasText: "Monitor your RMA" }),
    nearestAnimated: true,
    keyframes: RISE,
    duration: 0.5,
    easing: EASE_IN_OUT,
    delay: 0,
  },
  {
    motion: "dashboard: the heading's words fade in and unblur, one after the other",
    where: "dashboard",
    trigger: "the view opens",
    act: OPEN_DASHBOARD,
    target: (page) => page.locator("main span", { hasText: /^(Returns|Dashboard)\s*$/ }),
    keyframes: { opacity: ["0", "1"], filter: ["blur(10px)", "blur(0px)"] },
    duration: 0.3,
    easing: EASE_OUT,
    delay: 0,
    stagger: 0.2,
  },
  ...[
    ["headline cards", (page) => page.locator("[data-stat-card]").first(), 0.1],
    ["overview grid", textIn("Returns by Status"), 0.2],
    ["financial summary", textIn("Financial Summary"), 0.3],
  ].flatMap(([what, inside, delay]) => [
    {
      motion: `dashboard: the ${what} fade in over 0.5 s`,
      where: "dashboard",
      trigger: "the statistics arrive",
      act: OPEN_DASHBOARD,
      target: inside,
      nearestAnimated: true,
      keyframes: FADE_IN,
      duration: 0.5,
      easing: EASE_OUT,
      delay,
    },
    {
      motion: `dashboard: the ${what} rise 20 px over 0.5 s`,
      where: "dashboard",
      trigger: "the statistics arrive",
      act: OPEN_DASHBOARD,
      target: inside,
      nearestAnimated: true,
      keyframes: RISE,
      duration: 0.5,
      easing: EASE_IN_OUT,
      delay,
    },
  ]),

  // Returns.
  ...viewEntrance("returns", OPEN_RETURNS, [
    ["header", heading("Returns"), 0],
    ["status tabs", tabBar, 0.05],
    ["search row", search("Search by RMA"), 0.1],
  ]),
  ...listEntrance("returns", OPEN_RETURNS, "return-card", 0.2, 0.05),
  {
    motion: "returns: the tab pill glides to the tab chosen",
    where: "returns, status tabs",
    trigger: "another tab is chosen",
    act: CHOOSE_TAB,
    target: (page) => page.locator(`${VIEW_TAB_BAR} [data-testid=tab-pill]`),
    keyframes: PILL_BOX,
    ...PILL_SPRING,
    delay: 0,
  },
  {
    motion: "returns: the filters panel grows open",
    where: "returns, filters panel",
    trigger: "Filters is pressed",
    act: PRESS_FILTERS,
    target: (page) => page.locator("main select").first(),
    nearestAnimated: true,
    keyframes: { height: ["0px", null], opacity: ["0", "1"] },
    ...TWEEN,
    delay: 0,
  },
  {
    motion: "returns: the New Return button grows under the pointer",
    where: "returns, header",
    trigger: "the pointer enters the button",
    act: HOVER_NEW_RETURN,
    target: (page) => page.getByRole("button", { name: "New Return" }),
    keyframes: { transform: [null, "scale(1.02)"] },
    ...SCALE_SPRING,
    delay: 0,
  },
  {
    motion: "a dialog's backdrop fades in",
    where: "returns, details dialog",
    trigger: "a card is clicked",
    act: OPEN_DETAILS,
    target: (page) => page.locator("[role=dialog]").locator(".."),
    keyframes: FADE_IN,
    ...TWEEN,
    delay: 0,
  },
  {
    motion: "a dialog's panel grows, fades in and rises 20 px on one spring",
    where: "returns, details dialog",
    trigger: "a card is clicked",
    act: OPEN_DETAILS,
    target: (page) => page.locator("[role=dialog]"),
    keyframes: { scale: ["0.95", "1"], opacity: ["0", "1"], translate: ["0px 20px", "0px 0px"] },
    spring: { stiffness: 300, damping: 25, mass: 1 },
    delay: 0,
  },
  {
    motion: "a dialog's backdrop fades out",
    where: "returns, details dialog",
    trigger: "the dialog is closed",
    act: CLOSE_DIALOG,
    target: (page) => page.locator("[role=dialog]").locator(".."),
    keyframes: { opacity: ["1", "0"] },
    ...TWEEN,
    delay: 0,
  },
  {
    motion: "a dialog's panel shrinks, fades out and sinks 20 px on one spring",
    where: "returns, details dialog",
    trigger: "the dialog is closed",
    act: CLOSE_DIALOG,
    target: (page) => page.locator("[role=dialog]"),
    keyframes: { scale: ["1", "0.95"], opacity: ["1", "0"], translate: ["0px 0px", "0px 20px"] },
    spring: { stiffness: 300, damping: 25, mass: 1 },
    delay: 0,
  },

  // RMAs.
  ...viewEntrance("RMAs", OPEN_RMAS, [
    ["header", heading("RMA Management"), 0],
    ["status tabs", tabBar, 0.05],
    ["search", search("Search by RMA number"), 0.1],
    ["count tiles", (page) => page.locator("[data-testid^=rma-count-]").first(), 0.15],
  ]),
  ...listEntrance("RMAs", OPEN_RMAS, "rma-card", 0.2, 0.05),

  // Inspections.
  ...viewEntrance("inspections", OPEN_INSPECTIONS, [
    ["header", heading("Inspections"), 0],
    ["awaiting queue", textIn("Awaiting Inspection ("), 0.1],
    ["grade tabs", tabBar, 0.15],
    ["search", search("Search inspections"), 0.2],
  ]),
  ...listEntrance("inspections", OPEN_INSPECTIONS, "inspection-card", 0.3, 0.03),
  {
    motion: "the tab pill glides into the inspection form's bar",
    where: "inspections, inspection form",
    trigger: "the form opens over the grade tabs",
    act: OPEN_INSPECTION_FORM,
    target: (page) => page.locator("[role=dialog] [data-testid=tab-pill]"),
    keyframes: PILL_BOX,
    ...PILL_SPRING,
    delay: 0,
  },
  {
    motion: "inspection form: the step markers grow from 0.8",
    where: "inspections, inspection form",
    trigger: "the form opens",
    act: OPEN_INSPECTION_FORM,
    target: (page) => page.locator("[role=dialog] li > div > div.rounded-full"),
    keyframes: { scale: ["0.8", null] },
    ...SCALE_SPRING,
    delay: 0,
    stagger: 0,
  },
  {
    motion: "inspection form: the connectors grow to 2rem",
    where: "inspections, inspection form",
    trigger: "the form opens",
    act: OPEN_INSPECTION_FORM,
    target: (page) => page.locator("[role=dialog] li [aria-hidden=true].absolute"),
    keyframes: { height: ["0px", "32px"] },
    ...TWEEN,
    delay: 0,
    stagger: 0,
  },
  {
    motion: "inspection form: the fourth step becomes current; its marker grows to 1.1",
    where: "inspections, inspection form",
    trigger: "Detailed Inspection is chosen",
    act: CHOOSE_DETAILED,
    target: (page) => page.locator("[role=dialog] li[data-state=current] > div > div.rounded-full"),
    keyframes: { scale: ["1", "1.1"] },
    ...SCALE_SPRING,
    delay: 0,
  },
  {
    motion: "inspection form: the new current marker turns yellow",
    where: "inspections, inspection form",
    trigger: "Detailed Inspection is chosen",
    act: CHOOSE_DETAILED,
    target: (page) => page.locator("[role=dialog] li[data-state=current] > div > div.rounded-full"),
    keyframes: { backgroundColor: ["rgb(39, 39, 42)", "rgb(241, 196, 15)"] },
    ...TWEEN,
    delay: 0,
  },
  {
    motion: "inspection form: the new current marker's number turns black",
    where: "inspections, inspection form",
    trigger: "Detailed Inspection is chosen",
    act: CHOOSE_DETAILED,
    target: (page) => page.locator("[role=dialog] li[data-state=current] > div > div.rounded-full"),
    keyframes: { color: [null, "rgb(0, 0, 0)"] },
    ...TWEEN,
    delay: 0,
  },
  {
    motion: "inspection form: the connector below the step just done turns yellow",
    where: "inspections, inspection form",
    trigger: "Detailed Inspection is chosen",
    act: CHOOSE_DETAILED,
    target: (page) => page.locator("[role=dialog] li[data-state=done]").last().locator("[aria-hidden=true].absolute"),
    keyframes: { backgroundColor: ["rgb(39, 39, 42)", "rgb(241, 196, 15)"] },
    ...TWEEN,
    delay: 0,
  },
  {
    motion: "inspection form: the new current label turns yellow",
    where: "inspections, inspection form",
    trigger: "Detailed Inspection is chosen",
    act: CHOOSE_DETAILED,
    target: (page) => page.locator("[role=dialog] li[data-state=current] p").first(),
    keyframes: { color: ["rgb(113, 113, 122)", "rgb(241, 196, 15)"] },
    ...TWEEN,
    delay: 0,
  },
  {
    motion: "the tab pill glides back into the view's bar as the form closes",
    where: "inspections, inspection form",
    trigger: "the form is closed",
    act: CLOSE_FORM,
    target: (page) => page.locator(`${VIEW_TAB_BAR} [data-testid=tab-pill]`),
    keyframes: PILL_BOX,
    ...PILL_SPRING,
    delay: 0,
  },

  // Refunds.
  ...viewEntrance("refunds", OPEN_REFUNDS, [
    ["header", heading("Refunds"), 0],
    ["figure tiles", textIn("Awaiting Approval"), 0.1],
    ["approval queue", textIn("Awaiting Refund Approval ("), 0.15],
    ["status tabs", tabBar, 0.2],
    ["search", search("Search refunds"), 0.25],
  ]),
  ...listEntrance("refunds", OPEN_REFUNDS, "refund-card", 0.3, 0.03),
  {
    motion: "refunds: a beam runs round each of the first three figure tiles without end",
    where: "refunds, figure tiles",
    trigger: "the view opens",
    act: OPEN_REFUNDS,
    target: (page) => page.locator("main .animate-beam-travel"),
    keyframes: { offsetDistance: ["0%", "100%"] },
    durations: [10, 12, 15],
    easing: "linear",
    iterations: Infinity,
    delay: 0,
  },

  // The compact frame.
  {
    motion: "the compact navigation panel slides in from the left",
    where: "the compact frame",
    trigger: "the menu glyph is clicked",
    act: OPEN_MENU,
    compact: true,
    target: (page) => page.getByRole("button", { name: "Close navigation" }).locator(".."),
    keyframes: { translate: [null, "0px"], opacity: ["0", "1"] },
    duration: 0.3,
    easing: EASE_IN_OUT,
    delay: 0,
  },
];
