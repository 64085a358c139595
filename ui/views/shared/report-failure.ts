/**
 * Reports a failed fetch or action the way every view does: the fixed text and the
 * error go to the developer console, and the operator sees at most a fixed text in a
 * message box. The service's own error text is never shown to the operator.
 */
export function reportFailure(consoleText: string, error: unknown, alertText?: string): void {
  console.error(consoleText, error);
  if (alertText !== undefined) window.alert(alertText);
}
