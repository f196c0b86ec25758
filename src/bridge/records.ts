// The page's record forms and their native JSON forms, with the mapping between them.

export interface UiSnippet {
  id: string;
  content: string;
  tags: string[];
  folderId: string | null;
  isPinned: boolean;
  isFavorite: boolean;
  isTodo: boolean;
  isDone: boolean;
  isArchived: boolean;
  archivedAt: number | null;
  deletedAt: number | null;
  createdAt: number;
  updatedAt: number;
}

export interface UiFolder {
  id: string;
  name: string;
  createdAt: number;
}

export interface UiTag {
  name: string;
  createdAt: number;
}

export interface NativeSnippet {
  id: string;
  content: string;
  tags: string;
  folder_id: string | null;
  is_pinned: boolean;
  is_favorite: boolean;
  is_todo: boolean;
  is_done: boolean;
  is_archived: boolean;
  archived_at: number | null;
  deleted_at: number | null;
  created_at: number;
  updated_at: number;
}

export interface NativeFolder {
  id: string;
  name: string;
  created_at: number;
}

export interface NativeTag {
  name: string;
  created_at: number;
}

/** Splits the native comma-joined tags text; empty pieces are dropped, the rest kept as they are. */
export function splitTags(text: string): string[] {
  if (text === "") return [];
  const pieces = text.split(",");
  // Empty pieces come only from doubled, leading or trailing commas: most texts need no second list.
  return pieces.includes("") ? pieces.filter((piece) => piece !== "") : pieces;
}

export function joinTags(tags: readonly string[]): string {
  return tags.join(",");
}

export function toUiSnippet(native: NativeSnippet): UiSnippet {
  return {
    id: native.id,
    content: native.content,
    tags: splitTags(native.tags),
    folderId: native.folder_id,
    isPinned: native.is_pinned,
    isFavorite: native.is_favorite,
    isTodo: native.is_todo,
    isDone: native.is_done,
    isArchived: native.is_archived,
    archivedAt: native.archived_at,
    deletedAt: native.deleted_at,
    createdAt: native.created_at,
    updatedAt: native.updated_at,
  };
}

export function toNativeSnippet(snippet: UiSnippet): NativeSnippet {
  return {
    id: snippet.id,
    content: snippet.content,
    tags: joinTags(snippet.tags),
    folder_id: snippet.folderId,
    is_pinned: snippet.isPinned,
    is_favorite: snippet.isFavorite,
    is_todo: snippet.isTodo,
    is_done: snippet.isDone,
    is_archived: snippet.isArchived,
    archived_at: snippet.archivedAt,
    deleted_at: snippet.deletedAt,
    created_at: snippet.createdAt,
    updated_at: snippet.updatedAt,
  };
}

export function toUiFolder(native: NativeFolder): UiFolder {
  return { id: native.id, name: native.name, createdAt: native.created_at };
}

export function toNativeFolder(folder: UiFolder): NativeFolder {
  return { id: folder.id, name: folder.name, created_at: folder.createdAt };
}

export function toUiTag(native: NativeTag): UiTag {
  return { name: native.name, createdAt: native.created_at };
}

export function toNativeTag(tag: UiTag): NativeTag {
  return { name: tag.name, created_at: tag.createdAt };
}
