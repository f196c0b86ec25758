export {
  createSnippetStore,
  errorText,
  initialSnippetState,
  useSnippetStore,
  type FilterMode,
  type SnippetActions,
  type SnippetFlag,
  type SnippetState,
  type SnippetStore,
} from "./useSnippetStore";
export { extractHashtags, hashtagPattern, mergeNewTags, normalizeTagName } from "./tags";
export { archiveRetentionMs, normalizeSnippetState } from "./snippetState";
export { newId } from "./ids";
