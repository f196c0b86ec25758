/**
 * Of a list of keyed children drawn again in a new order, the places (in `next`) of the children
 * to make afresh rather than move, or null when nothing moves.
 *
 * React walks the new order once and moves every child that stood before the furthest one kept so
 * far: a card taken from far down to the top keeps its element, and every card it passed is moved
 * below it instead. To the web view each move is a card taken out and put back, styled and laid
 * out again: a pin of the 30th card moved 29 of them. Children outside the longest run kept in
 * their old order are the fewest that must change places; they are made afresh, and React moves
 * nothing. Even one moved card is better made afresh: React gives a moved element that held the
 * focus its focus back, which lays out the page and scrolls every box around it there and back.
 * Keys not in `before` are new children anyway.
 */
export function childrenToRemake(before: readonly string[], next: readonly string[]): number[] | null {
  // Grown or shortened at the end only (a list's later slices): nothing moves.
  const shorter = Math.min(before.length, next.length);
  let same = 0;
  while (same < shorter && before[same] === next[same]) same += 1;
  if (same === shorter) return null;
  const oldIndex = new Map<string, number>();
  for (let index = 0; index < before.length; index += 1) oldIndex.set(before[index], index);
  const olds = next.map((key) => oldIndex.get(key) ?? -1);

  // React moves nothing while the children it keeps stand in their old order.
  let last = -1;
  let inOrder = true;
  for (const old of olds) {
    if (old < 0) continue;
    if (old < last) inOrder = false;
    last = old;
  }
  if (inOrder) return null;

  // The longest increasing run of old places (patience sorting): `tails[k]` is the place in
  // `next` of the smallest last old place of a run of k + 1, `links` each member's predecessor.
  const tails: number[] = [];
  const links = new Array<number>(olds.length).fill(-1);
  for (let index = 0; index < olds.length; index += 1) {
    const old = olds[index];
    if (old < 0) continue;
    let lo = 0;
    let hi = tails.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (olds[tails[mid]] < old) lo = mid + 1;
      else hi = mid;
    }
    if (lo > 0) links[index] = tails[lo - 1];
    tails[lo] = index;
  }
  const kept = new Set<number>();
  for (let index = tails.length > 0 ? tails[tails.length - 1] : -1; index >= 0; index = links[index]) kept.add(index);

  const remade: number[] = [];
  for (let index = 0; index < olds.length; index += 1) if (olds[index] >= 0 && !kept.has(index)) remade.push(index);
  return remade;
}
