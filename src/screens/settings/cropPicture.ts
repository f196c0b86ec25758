// Loading the chosen picture for the crop dialog. A large photo is decoded once and scaled down
// once: the dialog redraws from a copy of its on-screen size, and the avatar is cut from a copy
// no larger than the crop can use, so neither a drag nor Confirm touches the full-size pixels.
import { avatarSize, displaySizeOf, largestDisplaySide, smallestRadius, type DisplaySize } from "./cropGeometry";

/**
 * Longest side of the copy the avatar is cut from: the smallest circle (a 40 px square on a
 * 400 px view) still gets at least 256 source pixels across.
 */
export const workCopyLongestSide = Math.ceil((largestDisplaySide / (2 * smallestRadius)) * avatarSize);

export interface CropPicture {
  size: DisplaySize;
  /** The picture at its on-screen size, redrawn on every change of the circle. */
  display: CanvasImageSource;
  /** The picture the avatar is cut from, `width` pixels wide. */
  work: { source: CanvasImageSource; width: number };
}

/** The bytes of a base64 data URL as a blob, which the engine can decode away from the page's thread. */
function blobOf(dataUrl: string): Blob | null {
  const match = /^data:([^;,]*)(;base64)?,/.exec(dataUrl);
  if (!match?.[2]) return null;
  const text = atob(dataUrl.slice(match[0].length));
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  return new Blob([bytes], { type: match[1] });
}

async function scaledCopy(
  image: HTMLImageElement,
  blob: Blob | null,
  width: number,
  height: number,
): Promise<CanvasImageSource> {
  if (width === image.naturalWidth && height === image.naturalHeight) return image;
  if (typeof createImageBitmap === "function") {
    try {
      const options: ImageBitmapOptions = { resizeWidth: width, resizeHeight: height, resizeQuality: "high" };
      const bitmap = await createImageBitmap(blob ?? image, options);
      if (bitmap.width === width && bitmap.height === height) return bitmap;
      bitmap.close();
    } catch {
      // An engine without resize options: scale on a canvas below.
    }
  }
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  canvas.getContext("2d")?.drawImage(image, 0, 0, width, height);
  return canvas;
}

/** Decodes the picture at `src`; rejects when it is not a picture the page can show. */
export async function loadCropPicture(src: string): Promise<CropPicture> {
  const image = new Image();
  image.src = src;
  await image.decode();
  const { naturalWidth, naturalHeight } = image;
  if (naturalWidth === 0 || naturalHeight === 0) throw new Error("picture without pixels");
  const size = displaySizeOf(naturalWidth, naturalHeight);
  const workScale = Math.min(1, workCopyLongestSide / Math.max(naturalWidth, naturalHeight));
  const workWidth = Math.max(1, Math.round(naturalWidth * workScale));
  const blob = blobOf(src);
  const [display, work] = await Promise.all([
    scaledCopy(image, blob, Math.max(1, Math.ceil(size.w)), Math.max(1, Math.ceil(size.h))),
    scaledCopy(image, blob, workWidth, Math.max(1, Math.round(naturalHeight * workScale))),
  ]);
  return { size, display, work: { source: work, width: workWidth } };
}
