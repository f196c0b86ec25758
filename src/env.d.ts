/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The secondary password that holds until the user sets one of their own. */
  readonly VITE_DEFAULT_SECONDARY_PASSWORD?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
