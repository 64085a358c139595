/**
 * The returns service origin plus its base path, fixed at build time. The host's
 * connect-src is built from the same origin, so the page may talk only to this service.
 */
export const API_BASE_URL: string = `${__KESTRIX_API_ORIGIN__}/ravix`;
