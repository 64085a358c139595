export const SERVICE_UNREACHABLE_TEXT = "The returns service cannot be reached";

/**
 * One muted line above a view's content while its last load could not reach the service, so
 * that the zeros and empty lists below are not taken for the service's answer. The live region
 * is always in the page, empty and without height while the service answers, so that a screen
 * reader announces the line when it appears.
 */
export function ServiceReachNotice({ unreachable }: { unreachable: boolean }) {
  return (
    <div aria-live="polite" data-service-reach>
      {unreachable && <p className="mb-6 text-sm text-text-muted">{SERVICE_UNREACHABLE_TEXT}</p>}
    </div>
  );
}
