export { invoke, noBridgeError, toWellFormed, type QuillnestBridge } from "./invoke";
export { nextTask } from "./nextTask";
export * from "./commands";
export type { UiFolder, UiSnippet, UiTag, NativeFolder, NativeSnippet, NativeTag } from "./records";
