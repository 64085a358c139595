/// <reference types="vite/client" />
declare const __KESTRIX_API_ORIGIN__: string;
