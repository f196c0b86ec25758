// Drives the native command harness: one JSON line per call in, one JSON line per answer out.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";

export const repoRoot = resolve(import.meta.dirname, "../../..");

/** The harness binary ($QUILLNEST_IPC, else the one scripts/build makes), or null when it is missing. */
export function findHarness() {
  const path = process.env.QUILLNEST_IPC || join(repoRoot, "build/native/tools/quillnest-ipc");
  return existsSync(path) ? path : null;
}

/** Starts the harness over the data directory under `home`; the same `home` finds the same database. */
export function startHarness(binary, home) {
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"),
  };
  for (const dir of ["data", "config", "cache", "Downloads"]) mkdirSync(join(home, dir), { recursive: true });
  const child = spawn(binary, [], { env, stdio: ["pipe", "pipe", "pipe"] });
  const pending = new Map();
  let nextId = 1;
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  createInterface({ input: child.stdout }).on("line", (line) => {
    const answer = JSON.parse(line);
    const waiter = pending.get(answer.id);
    if (!waiter) return;
    pending.delete(answer.id);
    waiter(answer);
  });
  const exited = new Promise((resolveExit) =>
    child.on("exit", (code) => {
      for (const waiter of pending.values()) waiter({ err: `harness exited (${code}): ${stderr}` });
      pending.clear();
      resolveExit(code);
    }),
  );

  return {
    /** Resolves with {ok} or {err}, as the window's bridge answers. */
    call(cmd, args) {
      const id = nextId++;
      return new Promise((resolveCall) => {
        pending.set(id, resolveCall);
        child.stdin.write(JSON.stringify({ id, cmd, args: args ?? {} }) + "\n");
      });
    },
    /** Ends the input and waits for the harness to answer everything and exit. */
    async stop() {
      child.stdin.end();
      return exited;
    },
  };
}
