// One thin wrapper per native command the store uses: each awaits exactly one invoke and
// leaves failures to its caller. The snippet list is made into page records a part at a time.
import { invoke } from "./invoke";
import { nextTask } from "./nextTask";
import {
  toNativeFolder,
  toNativeSnippet,
  toNativeTag,
  toUiFolder,
  toUiSnippet,
  toUiTag,
  type NativeFolder,
  type NativeSnippet,
  type NativeTag,
  type UiFolder,
  type UiSnippet,
  type UiTag,
} from "./records";

/**
 * Rows made into page records in one task. At 100 000 notes the whole list took 63-85 ms in the
 * web view, in the task that also took the list's last part from the bridge; 10 000 are a few
 * milliseconds, and the page answers input and paints in between.
 */
const rowsPerTask = 10_000;

export async function fetchSnippets(): Promise<UiSnippet[]> {
  const rows = await invoke<NativeSnippet[]>("list_snippets");
  const snippets: UiSnippet[] = [];
  for (let start = 0; start < rows.length; start += rowsPerTask) {
    if (start > 0) await nextTask();
    const end = Math.min(rows.length, start + rowsPerTask);
    for (let at = start; at < end; at++) snippets.push(toUiSnippet(rows[at]));
  }
  return snippets;
}

export async function saveSnippet(snippet: UiSnippet): Promise<void> {
  await invoke("upsert_snippet", { snippet: toNativeSnippet(snippet) });
}

export async function removeSnippet(id: string): Promise<void> {
  await invoke("delete_snippet", { id });
}

export async function fetchFolders(): Promise<UiFolder[]> {
  const rows = await invoke<NativeFolder[]>("list_folders");
  return rows.map(toUiFolder);
}

export async function saveFolder(folder: UiFolder): Promise<void> {
  await invoke("upsert_folder", { folder: toNativeFolder(folder) });
}

export async function removeFolder(id: string): Promise<void> {
  await invoke("delete_folder", { id });
}

export async function fetchTags(): Promise<UiTag[]> {
  const rows = await invoke<NativeTag[]>("list_tags");
  return rows.map(toUiTag);
}

export async function saveTag(tag: UiTag): Promise<void> {
  await invoke("upsert_tag", { tag: toNativeTag(tag) });
}

/** Asks the shell itself (not the program's commands) for the application's version text. */
export async function fetchAppVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}

/** What an export wrote: the file, its size and what it holds (the native JSON form). */
export interface ExportResult {
  file_path: string;
  file_name: string;
  bytes: number;
  snippet_count: number;
  folder_count: number;
  exported_at: number;
}

/** Writes every note not in the recycle bin as one HTML page, labelled in `language`. */
export async function exportNotesAsHtml(language: string): Promise<ExportResult> {
  return invoke<ExportResult>("export_notes_as_html", { language });
}
