// The avatar crop circle as pure geometry: its start over a picture shown on screen, its moves and
// resizes kept inside the picture, and the square of natural pixels it stands for.

/** The avatar's side: the crop is stored as a square PNG of this many pixels. */
export const avatarSize = 256;
/** Largest side of the picture on screen; smaller pictures are never enlarged. */
export const largestDisplaySide = 400;
/** Space left between the starting circle and the nearer edge of the picture. */
export const startMargin = 10;
/** A resize never makes the circle smaller than this. */
export const smallestRadius = 20;
/** Radius of the resize handle's dot, and how near the pointer must come to grab it. */
export const handleRadius = 6;
export const handleGrabDistance = 12;
const handleAngle = Math.PI / 4;

export interface DisplaySize {
  w: number;
  h: number;
  naturalW: number;
  naturalH: number;
}

export interface Circle {
  centerX: number;
  centerY: number;
  radius: number;
}

export interface Point {
  x: number;
  y: number;
}

/** The picture's size on screen: its largest side at most 400 px, fractions kept. */
export function displaySizeOf(naturalW: number, naturalH: number): DisplaySize {
  const scale = Math.min(largestDisplaySide / naturalW, largestDisplaySide / naturalH, 1);
  return { w: naturalW * scale, h: naturalH * scale, naturalW, naturalH };
}

/**
 * The circle centred on the picture, 10 px inside its nearer edges. A picture whose smaller side
 * is 20 px or less on screen leaves no room for that margin; the circle then fills that side, so
 * it can still be drawn, moved and resized.
 */
export function startCircle({ w, h }: DisplaySize): Circle {
  const half = Math.min(w, h) / 2;
  const radius = half - startMargin > 0 ? half - startMargin : half;
  return { centerX: w / 2, centerY: h / 2, radius };
}

/** Where the resize handle sits: on the circle, below and to the right of the centre. */
export function handlePoint({ centerX, centerY, radius }: Circle): Point {
  return { x: centerX + radius * Math.cos(handleAngle), y: centerY + radius * Math.sin(handleAngle) };
}

/** What a press at the point starts: the handle wins over the inside of the circle. */
export function dragModeAt(circle: Circle, point: Point): "resize" | "move" | null {
  const handle = handlePoint(circle);
  if (Math.hypot(point.x - handle.x, point.y - handle.y) < handleGrabDistance) return "resize";
  if (Math.hypot(point.x - circle.centerX, point.y - circle.centerY) < circle.radius) return "move";
  return null;
}

const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(high, value));

/** The circle moved by the pointer's travel from `start`, its centre kept a radius inside the picture. */
export function movedCircle(start: Circle, travel: Point, { w, h }: DisplaySize): Circle {
  const { radius } = start;
  return {
    radius,
    centerX: clamp(start.centerX + travel.x, radius, w - radius),
    centerY: clamp(start.centerY + travel.y, radius, h - radius),
  };
}

/**
 * The circle resized so that it reaches the pointer, but never past the nearest edge from its
 * centre; never below the smallest radius, which wins on a picture too small to hold it.
 */
export function resizedCircle(start: Circle, pointer: Point, { w, h }: DisplaySize): Circle {
  const { centerX: cx, centerY: cy } = start;
  const reach = Math.hypot(pointer.x - cx, pointer.y - cy);
  return { centerX: cx, centerY: cy, radius: Math.max(smallestRadius, Math.min(reach, cx, w - cx, cy, h - cy)) };
}

/** The square of the picture's natural pixels that the circle covers: left, top and side. */
export function sourceSquare(circle: Circle, { w, naturalW }: DisplaySize): { x: number; y: number; side: number } {
  const k = naturalW / w;
  return { x: (circle.centerX - circle.radius) * k, y: (circle.centerY - circle.radius) * k, side: 2 * circle.radius * k };
}
