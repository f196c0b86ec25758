// Watches the page from its first moment (injected at document start through
// QUILLNEST_WEBDRIVER_INIT_SCRIPT, after a line that sets window.__probeConfig). All times are
// performance.now(): milliseconds since the page's navigation start.
//
// window.__probe.marks:
//   loadingShown / loadingPainted   "Loading snippets..." in the document / on screen
//   emptyShown                      "No snippets yet" in the document (before any card)
//   firstList                       the newest note's card in the document, laid out, and a task
//                                   of ours running afterwards (the page free to run script)
//   firstListPainted                the next paint after that
//   screenfulPainted                the first paint with the list area filled with cards
//   allCards / allCardsPainted      `expected` cards in the list
// window.__probe.assets: the page's script and style files the document names when the first
//   screen shows ("Loading snippets...", .screen) and when the first list comes (.list).
// window.__probe.maxGap: the longest gap of a 10 ms timer heartbeat (a blocked main thread),
// while config.heartbeat is on; __probe.gapSince(t) gives the longest gap after time t.
(() => {
  const config = window.__probeConfig ?? {};
  const now = () => performance.now();
  const probe = { marks: {}, maxGap: 0, gaps: [], assets: {} };
  window.__probe = probe;

  // Called from a frame callback: `done` runs after that frame is painted, as a message posted to
  // the window. Not through a MessageChannel: WebKitGTK carries a channel's messages through its
  // network process (0.3-1 ms a hop here, against 0.02 ms), and such a message came in after later
  // tasks and even a later frame, which were then timed as part of the paint.
  probe.afterThisFrame = (done) => {
    const tag = `afterPaint ${Math.random()}`;
    const arrived = (event) => {
      if (event.source !== window || event.data !== tag) return;
      window.removeEventListener("message", arrived, true);
      done(now());
    };
    window.addEventListener("message", arrived, true);
    window.postMessage(tag, "*");
  };
  // The next paint.
  probe.afterPaint = (done) => requestAnimationFrame(() => probe.afterThisFrame(done));

  // A 10 ms timer, not 0 ms: in WebKitGTK a timer that is always due outranks the rendering
  // update, and a 0 ms heartbeat would stop the page from painting at all.
  if (config.heartbeat) {
    let last = now();
    const beat = () => {
      const t = now();
      const gap = t - last;
      if (gap > 30) probe.gaps.push([t, gap]);
      if (gap > probe.maxGap) probe.maxGap = gap;
      last = t;
      setTimeout(beat, 10);
    };
    setTimeout(beat, 10);
  }
  probe.gapSince = (since) => probe.gaps.reduce((max, [t, gap]) => (t - gap >= since && gap > max ? gap : max), 0);

  const mark = (name, value = now()) => {
    if (!(name in probe.marks)) probe.marks[name] = value;
  };
  const newest = config.newest ?? null;
  const expected = config.expected ?? 0;
  let list = null;

  const check = () => {
    // Before the cards come the document is small; afterwards its text is not read again.
    const text = !list && document.body ? document.body.textContent : "";
    if (!probe.marks.loadingShown && text.includes("Loading snippets...")) {
      mark("loadingShown");
      probe.assets.screen = loadedFiles();
      probe.afterPaint((t) => {
        if (document.body.textContent.includes("Loading snippets...")) mark("loadingPainted", t);
      });
    }
    if (text.includes("No snippets yet")) mark("emptyShown");
    if (!list && newest !== null) {
      const card = document.querySelector("main ul > li");
      if (card && card.textContent.startsWith(newest)) {
        // The list holds its cards in chunks, one element each, and its chunks in groups.
        list = card.parentElement.parentElement.parentElement;
        mark("firstListInDocument");
        probe.assets.list = loadedFiles();
        setTimeout(() => {
          card.getBoundingClientRect();
          mark("firstList");
          probe.afterPaint((t) => mark("firstListPainted", t));
        }, 0);
      }
    }
    if (list && !probe.marks.screenfulShown) {
      const area = list.parentElement;
      if (area.scrollHeight > area.clientHeight + 1) {
        mark("screenfulShown");
        probe.afterPaint((t) => mark("screenfulPainted", t));
      }
    }
    if (list && expected > 0 && !probe.marks.allCards && cardCount(list) >= expected) {
      mark("allCards");
      probe.afterPaint((t) => mark("allCardsPainted", t));
    }
    const done = list && (expected === 0 || probe.marks.allCards) && probe.marks.screenfulShown !== undefined;
    if (done && observer) observer.disconnect();
  };
  // The page's files loaded so far: those the document names (the entry, its style sheets and
  // the preloads of what it imported on demand). The resource timing has no entries for the
  // app's scheme, but would name the rest.
  const loadedFiles = () => [
    ...new Set([
      ...[...document.querySelectorAll("script[src]")].map((e) => e.src),
      ...[...document.querySelectorAll("link[href]")].map((e) => e.href),
      ...performance.getEntriesByType("resource").map((e) => e.name),
    ]),
  ];
  const cardCount = (groups) => {
    let count = 0;
    for (const group of groups.children) for (const chunk of group.children) count += chunk.childElementCount;
    return count;
  };
  const observer = new MutationObserver(check);
  observer.observe(document, { childList: true, subtree: true, characterData: true });
})();
