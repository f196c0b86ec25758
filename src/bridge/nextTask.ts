// A task of the page's own, sooner than a timer (which may be held back) and sooner than a
// MessageChannel: the window's web view carries a channel's messages through another process, and
// in the real window each took 5-9 ms to come while the page was loading, the page idle meanwhile.
// A message the window posts to itself stays in the page's process.

const taskTag = "quillnest:task";
const queued: (() => void)[] = [];
let listening = false;

// Told apart by the text alone: the test environment's messages name no source. Another frame
// posting the same text would only run the first queued task a little sooner.
function runQueued(event: MessageEvent) {
  if (event.data !== taskTag) return;
  // One task per message, as each was posted: whatever a task queues waits for its own message.
  queued.shift()?.();
}

/** Runs `run` in a later task of its own. */
export function postTask(run: () => void): void {
  if (!listening) {
    window.addEventListener("message", runQueued);
    listening = true;
  }
  queued.push(run);
  window.postMessage(taskTag, "*");
}

/** Resolves in a later task (see `postTask`), letting the page paint. */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => postTask(resolve));
}

/**
 * React's scheduler yields to the page every few milliseconds and carries on in a later task:
 * through `setImmediate` where there is one, else through a MessageChannel. Given one that posts
 * the page's own tasks, a render that yields loses no time waiting for its next part: while the
 * first notes were drawn, that made every card come sooner (the list's slices are such renders).
 * But such a task also comes before the paint the page has due, so once a user acts, the paint
 * that shows the act would wait for the work React put off until after it: from `endPageTasks`
 * on, the parts come through a channel as before. Has to run before the scheduler's module is
 * evaluated, which reads `setImmediate` once.
 */
export function schedulePageTasks(): boolean {
  const global = globalThis as { setImmediate?: unknown };
  if (typeof window === "undefined" || global.setImmediate !== undefined) return false;
  let channel: MessageChannel | null = null;
  const later: (() => void)[] = [];
  global.setImmediate = (run: () => void) => {
    if (pageTasks) {
      postTask(run);
      return;
    }
    if (!channel) {
      channel = new MessageChannel();
      channel.port1.onmessage = () => later.shift()?.();
    }
    later.push(run);
    channel.port2.postMessage(null);
  };
  return true;
}

let pageTasks = true;

/** From now on the scheduler's later parts wait behind the page's paint (see `schedulePageTasks`). */
export function endPageTasks(): void {
  pageTasks = false;
}
