// A stand-in for the native shell's bridge in tests: an in-memory copy of the three tables that
// answers the commands the page sends, records every call, and can fail or hold any command.
import { toWellFormed, type NativeFolder, type NativeSnippet, type NativeTag, type QuillnestBridge } from "../bridge";

export interface BridgeCall {
  name: string;
  args: Record<string, unknown>;
}

export interface FakeDatabase {
  snippets: NativeSnippet[];
  folders: NativeFolder[];
  tags: NativeTag[];
}

type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge extends QuillnestBridge {
  readonly calls: BridgeCall[];
  readonly db: FakeDatabase;
  /** Names of the commands called, in call order. */
  names(): string[];
  /** Replaces the answer of one command; a thrown value becomes the rejection. */
  on(name: string, handler: Handler): void;
  /** Makes every later call of the command reject with the text. */
  fail(name: string, error: string): void;
  /** Keeps the answers of the command pending until the returned function is called. */
  hold(name: string): () => Promise<void>;
}

export function nativeSnippet(fields: Partial<NativeSnippet> & { id: string }): NativeSnippet {
  return {
    content: "",
    tags: "",
    folder_id: null,
    is_pinned: false,
    is_favorite: false,
    is_todo: false,
    is_done: false,
    is_archived: false,
    archived_at: null,
    deleted_at: null,
    created_at: 0,
    updated_at: 0,
    ...fields,
  };
}

function upsertBy<T>(rows: T[], row: T, same: (a: T) => boolean): void {
  const index = rows.findIndex(same);
  if (index >= 0) rows[index] = row;
  else rows.push(row);
}

/** Creates a fake bridge over a copy of the seed rows and installs it as window.quillnestBridge. */
export function installFakeBridge(seed: Partial<FakeDatabase> = {}): FakeBridge {
  const db: FakeDatabase = {
    snippets: [...(seed.snippets ?? [])],
    folders: [...(seed.folders ?? [])],
    tags: [...(seed.tags ?? [])],
  };
  const calls: BridgeCall[] = [];
  const holds = new Map<string, Promise<void>>();

  const handlers = new Map<string, Handler>([
    ["list_snippets", () => [...db.snippets].sort((a, b) => b.updated_at - a.updated_at)],
    ["list_folders", () => [...db.folders].sort((a, b) => a.created_at - b.created_at)],
    ["list_tags", () => [...db.tags]],
    [
      "upsert_snippet",
      ({ snippet }) => {
        const row = snippet as NativeSnippet;
        upsertBy(db.snippets, row, (s) => s.id === row.id);
        for (const name of row.tags.split(",").filter(Boolean)) {
          if (!db.tags.some((t) => t.name === name)) db.tags.push({ name, created_at: row.created_at });
        }
        return null;
      },
    ],
    [
      "delete_snippet",
      ({ id }) => {
        db.snippets = db.snippets.filter((s) => s.id !== id);
        return null;
      },
    ],
    [
      "upsert_folder",
      ({ folder }) => {
        const row = folder as NativeFolder;
        upsertBy(db.folders, row, (f) => f.id === row.id);
        return null;
      },
    ],
    [
      "delete_folder",
      ({ id }) => {
        if (db.snippets.some((s) => s.folder_id === id)) throw "FOREIGN KEY constraint failed";
        db.folders = db.folders.filter((f) => f.id !== id);
        return null;
      },
    ],
    [
      "upsert_tag",
      ({ tag }) => {
        const row = tag as NativeTag;
        const name = row.name.trim().replace(/^#+/, "").toLowerCase();
        if (name === "") throw "Tag name cannot be empty";
        if (!db.tags.some((t) => t.name === name)) db.tags.push({ name, created_at: row.created_at });
        return null;
      },
    ],
  ]);

  const bridge: FakeBridge = {
    calls,
    db,
    names: () => calls.map((call) => call.name),
    on(name, handler) {
      handlers.set(name, handler);
    },
    fail(name, error) {
      handlers.set(name, () => {
        throw error;
      });
    },
    hold(name) {
      let release!: () => void;
      holds.set(name, new Promise<void>((resolve) => (release = resolve)));
      return async () => {
        holds.delete(name);
        release();
        // Let the held answers settle and their callers run before the test goes on.
        await new Promise((resolve) => setTimeout(resolve, 0));
      };
    },
    async invoke(name, args) {
      calls.push({ name, args: structuredClone(args) });
      // As the native side: a text with no UTF-8 form makes the whole message unreadable.
      let malformed = false;
      JSON.stringify(args, (_, value: unknown) => {
        if (typeof value === "string" && toWellFormed(value) !== value) malformed = true;
        return value;
      });
      if (malformed) throw "malformed bridge message: lone surrogate in a text";
      const held = holds.get(name);
      if (held) await held;
      const handler = handlers.get(name);
      if (!handler) throw `Command ${name} not found`;
      return structuredClone(handler(args) ?? null);
    },
  };
  window.quillnestBridge = bridge;
  return bridge;
}
