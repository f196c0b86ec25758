/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The secondary password that holds until the user sets one of their own. */
  readonly VITE_DEFAULT_SECONDARY_PASSWORD?: string;
  /** The product's web site, opened by the settings screen's about row. */
  readonly VITE_ABOUT_PAGE_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
