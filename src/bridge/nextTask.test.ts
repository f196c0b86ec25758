import { afterEach, describe, expect, it, vi } from "vitest";
import { endPageTasks, nextTask, postTask, schedulePageTasks } from "./nextTask";

describe("the page's own tasks", () => {
  it("runs tasks in the order posted, each in a task of its own", async () => {
    const ran: string[] = [];
    postTask(() => {
      ran.push("a");
      // Queued behind the tasks already waiting, not run with this one.
      postTask(() => ran.push("c"));
      void Promise.resolve().then(() => ran.push("a's microtask"));
    });
    postTask(() => ran.push("b"));
    expect(ran).toEqual([]);
    await nextTask();
    await nextTask();
    expect(ran).toEqual(["a", "a's microtask", "b", "c"]);
  });

  it("runs a task at its own message, not at the window's other messages", async () => {
    const seen: string[] = [];
    const other = (event: MessageEvent) => {
      if (event.data !== "quillnest:task") seen.push("other message");
    };
    window.addEventListener("message", other);
    window.postMessage("something else", "*");
    window.postMessage({ text: "quillnest:task" }, "*");
    postTask(() => seen.push("task"));
    await nextTask();
    window.removeEventListener("message", other);
    expect(seen).toEqual(["other message", "other message", "task"]);
  });
});

describe("schedulePageTasks", () => {
  const global = globalThis as { setImmediate?: unknown };
  const original = global.setImmediate;
  afterEach(() => {
    global.setImmediate = original;
  });

  it("gives the scheduler the page's tasks where there is no setImmediate, until told to stop", async () => {
    expect(schedulePageTasks()).toBe(false);
    expect(global.setImmediate).toBe(original);

    delete global.setImmediate;
    expect(schedulePageTasks()).toBe(true);
    const schedule = global.setImmediate as (run: () => void) => void;
    const ran: string[] = [];
    // In turn with the page's other tasks: it runs before a task posted after it.
    schedule(() => ran.push("first part"));
    await nextTask();
    expect(ran).toEqual(["first part"]);

    endPageTasks();
    const posted = vi.spyOn(window, "postMessage");
    schedule(() => ran.push("later part"));
    await vi.waitFor(() => expect(ran).toEqual(["first part", "later part"]));
    expect(posted).not.toHaveBeenCalled();
    posted.mockRestore();
  });
});
