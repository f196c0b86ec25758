/**
 * The numbers the long lists were tuned with, in the real window (WebKitGTK painting with the
 * CPU, up to 100 000 notes). Each was measured against its neighbours: change one only with the
 * window's benchmarks (e2e/window/bench) run before and after.
 */
export const tuning = {
  // A changed list reaches its last card a slice per frame (`useIncrementalList`).

  /** New cards drawn at once when a list changes: enough to fill a tall window. */
  firstSlice: 30,
  /**
   * New cards the first later slice adds; the size then follows how long slices take. 100 took
   * a frame in the real window while costing 12-20 ms, and a first list of 1 000 waited four
   * frames more for its last card.
   */
  slice: 300,
  /**
   * New cards the first later slice adds to a list that has shown none yet: a first list of
   * 1 000 is then complete a frame after its first screenful, instead of five frames later.
   */
  fillSlice: 1000,
  /** What one slice should take to render and commit, in milliseconds. */
  sliceBudgetMs: 16,
  /**
   * The same while such a list fills up: with nothing of it on screen yet to keep answering,
   * fewer and larger slices brought every card of 10 000 sooner.
   */
  fillBudgetMs: 25,
  /** What one slice may take at most, however long the list, in milliseconds. */
  sliceCeilingMs: 35,
  /** A slice is at most this many times the one before, and at least that part of it. */
  sliceGrowth: 2,
  /** The fewest new cards a slice adds... */
  minSlice: 20,
  /**
   * ...nor fewer than this part of the cards shown (1/25): every slice also draws again the cards
   * already there, a cost that grows with the list and that no smaller slice saves.
   */
  sliceShareOfShown: 25,
  /** The most new cards a slice adds: about what the web view makes in a tenth of a second. */
  maxSlice: 1500,
  /** The next slice comes with the next frame, or after this wait (ms) when no frame comes first. */
  sliceWaitMs: 30,
  /** Cards that left the list taken out at once (the topmost); later slices take out more when fast. */
  removals: 600,
  /** The most cards that left the list one slice takes out. */
  maxRemovals: 3000,
  /**
   * Cards that left the list stay for a later slice only below this many listed cards: more than
   * a tall window shows, so that what is in view is the new list at once.
   */
  cover: 24,
  /** The longest changed stretch (before and after) of a complete list drawn at once, without slices. */
  stretchLimit: 2000,

  // Cards are drawn as chunks, chunks as groups (`chunkItems`, `ChunkedCards`, `FarChunks`).

  /**
   * Cards per chunk. A chunk is also what comes into the drawing as the list is scrolled: with a
   * hundred cards a chunk a sweep over the whole list keeps the frame rate of a plain page, with
   * fifty it did not.
   */
  chunkSize: 100,
  /** A chunk takes up to this part of its size more (1/4) before new cards start one of their own. */
  chunkSlack: 4,
  /** Chunks per group: a change near the top compares a dozen groups, and the changed group's chunks. */
  groupSize: 8,
  /** New cards drawn at once until the drawn zone's height is known: more than the tallest window shows. */
  newCardsDrawnAtOnce: 250,
  /** The drawn zone: one visible height above and below what is in view. */
  drawnMargin: "100% 0px",

  // A screen that is left (`useDrainingList`).

  /** The most a list that is left waits for the next screen's first frame, in milliseconds. */
  departureWaitMs: 200,
} as const;
