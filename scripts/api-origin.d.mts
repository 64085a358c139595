// Types of api-origin.mjs for the interface's TypeScript build configuration.
export declare const DEFAULT_API_ORIGIN: string;
export declare const ORIGIN_STAMP: string;
export declare function normaliseApiOrigin(
  text: string,
): { ok: true; origin: string } | { ok: false; message: string };
export declare function apiOrigin(text?: string): string;
