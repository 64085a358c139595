// Every place of the desk where an operator fills in a form, as page scripts (function bodies)
// that run alike under WebDriver in the host and in Chromium: how to reach it from the view
// it belongs to, and the element that holds its controls. Controls are pressed from script,
// without the pointer, so that nothing is drawn as under it.

const pressButton = (within, caption) => `
  const button = [...document.querySelectorAll(${JSON.stringify(within)})].find((b) => b.textContent.trim() === ${JSON.stringify(caption)});
  if (!button) return false;
  button.click();
  return true;`;

const tick = (caption) => `
  const row = [...document.querySelectorAll("[role=dialog] label")].find((l) => l.textContent.trim() === ${JSON.stringify(caption)});
  if (!row) return false;
  const box = row.querySelector("input[type=checkbox]");
  if (!box.checked) box.click();
  return true;`;

const DIALOG = "[role=dialog]";
const present = (selector) => `return document.querySelector(${JSON.stringify(selector)}) !== null;`;

/**
 * name: the host baseline's name (host-<name>); view: the path of the view it opens from; loaded: true once its list is in;
 * steps: scripts run in turn, each retried until it returns true (a button not drawn yet
 * returns false); scope: the element around the form's controls; ready: true once it is in.
 */
export const FORM_DIALOGS = [
  {
    name: "returns-filters-open",
    view: "/returns",
    loaded: present("[data-testid=return-card]"),
    steps: [pressButton("main button", "Filters")],
    scope: "main",
    ready: present("main select"),
  },
  {
    name: "return-create",
    view: "/returns",
    loaded: present("[data-testid=return-card]"),
    steps: [pressButton("main button", "New Return")],
    scope: DIALOG,
    ready: present(`${DIALOG} select`),
  },
  {
    name: "rma-receive",
    view: "/rmas",
    loaded: present("[data-testid=rma-card]"),
    steps: [pressButton("[data-testid=rma-card] button", "Receive Return")],
    scope: DIALOG,
    ready: present(`${DIALOG} textarea`),
  },
  {
    name: "inspection-quick",
    view: "/inspections",
    loaded: present("[data-testid=inspection-card]"),
    steps: [pressButton('main section[aria-label="Awaiting Inspection"] button', "Start Inspection")],
    scope: DIALOG,
    ready: present(`${DIALOG} textarea`),
  },
  {
    // The detailed form, its damage box ticked so that the damage description shows too.
    name: "inspection-full",
    view: "/inspections",
    loaded: present("[data-testid=inspection-card]"),
    steps: [
      pressButton('main section[aria-label="Awaiting Inspection"] button', "Start Inspection"),
      pressButton(`${DIALOG} button`, "Detailed Inspection"),
      tick("Has physical damage"),
    ],
    scope: DIALOG,
    ready: `return document.querySelectorAll('${DIALOG} select, ${DIALOG} textarea').length === 3;`,
  },
  {
    name: "refund-approve",
    view: "/refunds",
    loaded: present("[data-testid=refund-card]"),
    steps: [pressButton('main section[aria-label="Awaiting Refund Approval"] button', "Approve")],
    scope: DIALOG,
    ready: present(`${DIALOG} textarea`),
  },
  {
    name: "refund-process",
    view: "/refunds",
    loaded: present("[data-testid=refund-card]"),
    steps: [pressButton("[data-testid=refund-card] button", "Process")],
    scope: DIALOG,
    ready: present(`${DIALOG} select`),
  },
];
