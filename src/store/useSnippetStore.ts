import { create } from "zustand";
import {
  fetchFolders,
  fetchSnippets,
  fetchTags,
  nextTask,
  removeFolder,
  removeSnippet,
  saveFolder,
  saveSnippet,
  saveTag,
  type UiFolder,
  type UiSnippet,
  type UiTag,
} from "../bridge";
import { newId } from "./ids";
import { isExpiredArchive, normalizeSnippetState } from "./snippetState";
import { extractHashtags, mergeNewTags, normalizeTagName } from "./tags";

export type FilterMode = "all" | "todo" | "favorite";

/** The flags a snippet card switches on and off. */
export type SnippetFlag = "isPinned" | "isFavorite" | "isTodo" | "isDone";

export interface SnippetState {
  snippets: UiSnippet[];
  folders: UiFolder[];
  tags: UiTag[];
  activeFolderId: string | null;
  activeTag: string | null;
  filterMode: FilterMode;
  loading: boolean;
  /** Why the first load failed, as its error text; null while it runs and once it has succeeded. */
  loadError: string | null;
}

export interface SnippetActions {
  /**
   * Loads every list once, leaving out the archives whose retention has run out, and purges those
   * once the lists are painted (a window not yet shown paints, and so purges, when shown); resolves
   * when the purge is over, and later calls return the first call's promise. A list call that
   * fails ends the loading with the lists empty and its text in `loadError`, and rejects; a purge
   * delete that fails is written to the console and leaves its snippet to the next start.
   */
  init(): Promise<void>;
  /**
   * Asks for the lists of the first load before the frame is drawn, so that they are read while
   * it is made; `init` takes their answers (once the frame that says the notes are loading is
   * painted) instead of asking again.
   */
  readAhead(): void;
  setFilterMode(mode: FilterMode): void;
  setActiveTag(tag: string | null): void;
  setActiveFolderId(folderId: string | null): void;
  addSnippetFromText(text: string): Promise<void>;
  /**
   * Saves the note's new text with the tags it names. `alongside`, once the save has succeeded,
   * runs right after the store takes the record, in the same task: what it changes (an editor
   * closing) is drawn in the same update as the record.
   */
  updateSnippet(snippet: UiSnippet, alongside?: () => void): Promise<void>;
  archiveSnippet(id: string): Promise<void>;
  unarchiveSnippet(id: string): Promise<void>;
  deleteSnippet(id: string): Promise<void>;
  restoreSnippet(id: string): Promise<void>;
  permanentlyDeleteSnippet(id: string): Promise<void>;
  toggleFlag(id: string, flag: SnippetFlag): Promise<void>;
  createFolder(name: string): Promise<void>;
  createTag(name: string): Promise<void>;
  renameFolder(id: string, name: string): Promise<void>;
  deleteFolder(id: string): Promise<void>;
}

export type SnippetStore = SnippetState & SnippetActions;

export const initialSnippetState: SnippetState = {
  snippets: [],
  folders: [],
  tags: [],
  activeFolderId: null,
  activeTag: null,
  filterMode: "all",
  // Loading from the start: the frame starts the first load as it mounts, and until that load has
  // answered no screen may say there are no notes.
  loading: true,
  loadError: null,
};

/**
 * The list with the record of `record`'s id replaced by it; the list itself when it holds none
 * (ids are unique). Found from the start, and the rest copied as it is: an action's note is
 * mostly near the top, and a test of every id of thousands cost more than the copy.
 */
function replaceById<T extends { id: string }>(list: T[], record: T): T[] {
  const at = list.findIndex((item) => item.id === record.id);
  if (at < 0) return list;
  const next = list.slice();
  next[at] = record;
  return next;
}

/**
 * Purge deletes in flight at once. Sent all together, 10 000 of them held the page for 110 ms in
 * the real window and queued every command after them behind the lot (a listing waited 11 s).
 * Four at a time, a listing sent meanwhile answered in 150 ms and the purge ran behind the list
 * for 22 s (16 s with sixteen at a time, each command then waiting behind more of them). One fewer
 * than the pool's five connections leaves one for what the user does meanwhile.
 */
const purgeConcurrency = 4;

/**
 * Resolves once the page has painted what was committed before the call: a frame callback runs
 * before the paint, and a message posted from it after. Not a MessageChannel, whose messages the
 * window's web view carries through another process and may hand over after a later frame.
 */
function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    requestAnimationFrame(() => {
      const tag = `quillnest:afterPaint:${Math.random()}`;
      const arrived = (event: MessageEvent) => {
        if (event.data !== tag) return;
        window.removeEventListener("message", arrived);
        resolve();
      };
      window.addEventListener("message", arrived);
      window.postMessage(tag, "*");
    });
  });
}

/** The text of a failure as a command gives it (a string), or of anything else thrown. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  return error instanceof Error ? error.message : String(error);
}

/**
 * Runs actions that share a key one after another, so a second one starts from the first one's
 * result (whether it succeeded or failed). An action with no predecessor starts at once.
 */
function createSerializer() {
  const tails = new Map<string, Promise<unknown>>();
  return function serialize(key: string, run: () => Promise<void>): Promise<void> {
    const previous = tails.get(key);
    const result = previous ? previous.then(run, run) : run();
    const tail = result.catch(() => undefined);
    tails.set(key, tail);
    void tail.then(() => {
      if (tails.get(key) === tail) tails.delete(key);
    });
    return result;
  };
}

type Moves = Pick<UiSnippet, "isArchived" | "archivedAt" | "deletedAt">;

/** Makes a store with its own state; the page uses the one instance `useSnippetStore`. */
export function createSnippetStore() {
  let initRun: Promise<void> | null = null;
  let reads: Promise<[UiSnippet[], UiFolder[], UiTag[]]> | null = null;
  const readLists = () => (reads ??= Promise.all([fetchSnippets(), fetchFolders(), fetchTags()]));
  const serialize = createSerializer();

  const store = create<SnippetStore>()((set, get) => {
    async function runInit(): Promise<void> {
      set({ loading: true, loadError: null });
      // Lists read ahead can be in before the loading frame is painted: they wait for it, so that
      // the frame never goes straight from nothing to the notes. A hidden page paints no frame.
      const loadingPainted = reads && document.visibilityState !== "hidden" ? afterPaint() : null;
      let lists: [UiSnippet[], UiFolder[], UiTag[]];
      try {
        lists = await readLists();
      } catch (error) {
        // A load that failed is over: the list says why instead of claiming there are no notes
        // or that they are still on their way. The rejection still reaches the caller.
        console.error("Failed to load snippets", error);
        set({ loading: false, loadError: errorText(error) });
        throw error;
      } finally {
        // Taken once: kept, the answers would hold every note of the start for the whole session.
        reads = null;
      }
      const [snippets, folders, tags] = lists;
      // Reading a long list and putting it in place are each a long task: the page answers
      // input and paints between the two.
      if (loadingPainted) await loadingPainted;
      await nextTask();
      // One pass over the notes (ids are unique): at 300 000 each further pass and list is felt.
      const now = Date.now();
      const expired: string[] = [];
      const kept: UiSnippet[] = [];
      for (const snippet of snippets) {
        if (isExpiredArchive(snippet, now)) expired.push(snippet.id);
        else kept.push(normalizeSnippetState(snippet));
      }
      set({
        snippets: kept,
        folders,
        tags,
        loading: false,
      });
      // The notes come first; the deletes wait until the list is on screen.
      if (expired.length > 0) {
        await afterPaint();
        await purge(expired);
      }
    }

    /**
     * Deletes expired archives for good, a few at a time. One whose delete fails stays in the
     * database, out of the store, until the next start; nothing else changes.
     */
    async function purge(ids: string[]): Promise<void> {
      const failures: { id: string; error: string }[] = [];
      let next = 0;
      async function deleteInTurn(): Promise<void> {
        while (next < ids.length) {
          const id = ids[next++];
          try {
            await removeSnippet(id);
          } catch (error) {
            failures.push({ id, error: errorText(error) });
          }
        }
      }
      await Promise.all(Array.from({ length: Math.min(purgeConcurrency, ids.length) }, deleteInTurn));
      if (failures.length > 0) {
        console.error("Failed to purge expired archives; they are kept until the next start", failures);
      }
    }

    /** The frame of the four state moves: look up, change, normalise, save, replace. */
    async function moveSnippet(id: string, changes: (now: number) => Partial<Moves>): Promise<void> {
      const current = get().snippets.find((s) => s.id === id);
      if (!current) return;
      const now = Date.now();
      const record = normalizeSnippetState({ ...current, ...changes(now), updatedAt: now });
      await saveSnippet(record);
      set((state) => ({ snippets: replaceById(state.snippets, record) }));
    }

    return {
      ...initialSnippetState,

      init() {
        // Strict mode mounts the frame twice; the purge and the loading must still run once.
        initRun ??= runInit();
        return initRun;
      },

      readAhead() {
        // A failure is init's to report, once it takes the answers.
        readLists().catch(() => {});
      },

      setFilterMode: (filterMode) => set({ filterMode }),
      setActiveTag: (activeTag) => set({ activeTag }),
      setActiveFolderId: (activeFolderId) => set({ activeFolderId }),

      async addSnippetFromText(text) {
        const names = extractHashtags(text);
        const now = Date.now();
        const snippet: UiSnippet = {
          id: newId(),
          content: text,
          tags: names,
          folderId: get().activeFolderId,
          isPinned: false,
          isFavorite: false,
          isTodo: false,
          isDone: false,
          isArchived: false,
          archivedAt: null,
          deletedAt: null,
          createdAt: now,
          updatedAt: now,
        };
        await saveSnippet(snippet);
        set((state) => ({ snippets: [snippet, ...state.snippets], tags: mergeNewTags(state.tags, names) }));
      },

      async updateSnippet(snippet, alongside) {
        const names = extractHashtags(snippet.content);
        const record = normalizeSnippetState({ ...snippet, tags: names, updatedAt: Date.now() });
        await saveSnippet(record);
        set((state) => ({
          snippets: replaceById(state.snippets, record),
          tags: mergeNewTags(state.tags, names),
        }));
        alongside?.();
      },

      archiveSnippet: (id) => moveSnippet(id, (now) => ({ isArchived: true, archivedAt: now, deletedAt: null })),
      unarchiveSnippet: (id) => moveSnippet(id, () => ({ isArchived: false, archivedAt: null, deletedAt: null })),
      deleteSnippet: (id) => moveSnippet(id, (now) => ({ isArchived: false, deletedAt: now })),
      restoreSnippet: (id) => moveSnippet(id, () => ({ isArchived: false, deletedAt: null })),

      async permanentlyDeleteSnippet(id) {
        await removeSnippet(id);
        set((state) => ({ snippets: state.snippets.filter((s) => s.id !== id) }));
      },

      toggleFlag(id, flag) {
        // A quick second click must undo the first, not repeat it: toggles of one snippet queue.
        return serialize(`snippet:${id}`, async () => {
          const current = get().snippets.find((s) => s.id === id);
          if (!current) return;
          const record: UiSnippet = { ...current, [flag]: !current[flag], updatedAt: Date.now() };
          await saveSnippet(record);
          set((state) => ({ snippets: replaceById(state.snippets, record) }));
        });
      },

      createFolder(name) {
        const trimmed = name.trim();
        // Two creates of one name in flight would both pass the duplicate check; queue them.
        return serialize(`folder:${trimmed.toLowerCase()}`, async () => {
          const key = trimmed.toLowerCase();
          if (trimmed === "" || get().folders.some((f) => f.name.toLowerCase() === key)) return;
          const folder: UiFolder = { id: newId(), name: trimmed, createdAt: Date.now() };
          await saveFolder(folder);
          set((state) => ({ folders: [...state.folders, folder] }));
        });
      },

      createTag(name) {
        const normalized = normalizeTagName(name);
        return serialize(`tag:${normalized}`, async () => {
          if (normalized === "" || get().tags.some((t) => t.name === normalized)) return;
          const tag: UiTag = { name: normalized, createdAt: Date.now() };
          await saveTag(tag);
          set((state) => ({ tags: [...state.tags, tag] }));
        });
      },

      async renameFolder(id, name) {
        const current = get().folders.find((f) => f.id === id);
        if (!current) return;
        const folder: UiFolder = { ...current, name };
        await saveFolder(folder);
        set((state) => ({ folders: replaceById(state.folders, folder) }));
      },

      async deleteFolder(id) {
        await removeFolder(id);
        set((state) => ({
          folders: state.folders.filter((f) => f.id !== id),
          snippets: state.snippets.map((s) => (s.folderId === id ? { ...s, folderId: null } : s)),
        }));
      },
    };
  });

  /** Back to the start state, as at a fresh page load (for tests). */
  function reset(): void {
    initRun = null;
    reads = null;
    store.setState(store.getInitialState(), true);
  }

  return Object.assign(store, { reset });
}

export const useSnippetStore = createSnippetStore();
