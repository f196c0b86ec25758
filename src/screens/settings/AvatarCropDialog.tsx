import { useEffect, useRef, useState, type MouseEvent } from "react";
import {
  avatarSize,
  dragModeAt,
  handlePoint,
  handleRadius,
  largestDisplaySide,
  movedCircle,
  resizedCircle,
  sourceSquare,
  startCircle,
  type Circle,
  type DisplaySize,
} from "./cropGeometry";
import { DialogLayer, dialogCancelClass, dialogConfirmClass } from "./DialogLayer";
import { loadCropPicture, type CropPicture } from "./cropPicture";

const veilColor = "rgba(0,0,0,0.5)";
const outlineColor = "rgba(255,255,255,0.85)";
const handleOutlineColor = "rgba(0,0,0,0.3)";

interface AvatarCropDialogProps {
  imageSrc: string;
  onConfirm: (pngDataUrl: string) => void;
  onCancel: () => void;
  titleLabel: string;
  confirmLabel: string;
  cancelLabel: string;
  /** Shown in place of the picture when the file cannot be shown as one. */
  unreadableLabel: string;
}

interface Drag {
  mode: "move" | "resize";
  x: number;
  y: number;
  circle: Circle;
}

const emptySize: DisplaySize = { w: 0, h: 0, naturalW: 0, naturalH: 0 };

/** Draws the veiled picture with the circle cut half clear, its outline and the resize handle. */
function drawCrop(context: CanvasRenderingContext2D, picture: CropPicture, circle: Circle): void {
  const { width, height } = context.canvas;
  context.clearRect(0, 0, width, height);
  context.drawImage(picture.display, 0, 0, picture.size.w, picture.size.h);
  context.fillStyle = veilColor;
  context.fillRect(0, 0, width, height);
  context.globalCompositeOperation = "destination-out";
  context.beginPath();
  context.arc(circle.centerX, circle.centerY, circle.radius, 0, Math.PI * 2);
  context.fill();
  context.globalCompositeOperation = "source-over";
  context.strokeStyle = outlineColor;
  context.lineWidth = 2;
  context.stroke();
  const handle = handlePoint(circle);
  context.beginPath();
  context.arc(handle.x, handle.y, handleRadius, 0, Math.PI * 2);
  context.fillStyle = "#ffffff";
  context.fill();
  context.strokeStyle = handleOutlineColor;
  context.lineWidth = 1;
  context.stroke();
}

/** The circle's square of the picture, scaled to 256 × 256 and clipped round, as a PNG data URL. */
function cropToPng(picture: CropPicture, circle: Circle): string {
  const canvas = document.createElement("canvas");
  canvas.width = avatarSize;
  canvas.height = avatarSize;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no 2D drawing surface");
  const half = avatarSize / 2;
  context.beginPath();
  context.arc(half, half, half, 0, Math.PI * 2);
  context.clip();
  const square = sourceSquare(circle, picture.size);
  // The work copy may be smaller than the natural picture; its pixels scale the same way.
  const scale = picture.work.width / picture.size.naturalW;
  context.drawImage(
    picture.work.source,
    square.x * scale,
    square.y * scale,
    square.side * scale,
    square.side * scale,
    0,
    0,
    avatarSize,
    avatarSize,
  );
  return canvas.toDataURL("image/png");
}

/** Places and sizes a circle over the chosen picture; Confirm gives the round 256 × 256 avatar. */
export function AvatarCropDialog({
  imageSrc,
  onConfirm,
  onCancel,
  titleLabel,
  confirmLabel,
  cancelLabel,
  unreadableLabel,
}: AvatarCropDialogProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [picture, setPicture] = useState<CropPicture | null>(null);
  const [failed, setFailed] = useState(false);
  const [circle, setCircle] = useState<Circle>({ centerX: 0, centerY: 0, radius: 0 });
  const [drag, setDrag] = useState<Drag | null>(null);
  const size = picture?.size ?? emptySize;

  useEffect(() => {
    let current = true;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- a new picture drops the last one (and its failure) before its own load starts.
    setPicture(null);
    setFailed(false);
    loadCropPicture(imageSrc).then(
      (loaded) => {
        if (!current) return;
        setPicture(loaded);
        setCircle(startCircle(loaded.size));
      },
      () => current && setFailed(true),
    );
    return () => {
      current = false;
    };
  }, [imageSrc]);

  useEffect(() => {
    const context = picture && canvasRef.current?.getContext("2d");
    if (context) drawCrop(context, picture, circle);
  }, [picture, circle]);

  const pointerAt = (event: MouseEvent<HTMLCanvasElement>) => {
    const bounds = event.currentTarget.getBoundingClientRect();
    return { x: event.clientX - bounds.left, y: event.clientY - bounds.top };
  };

  const onMouseDown = (event: MouseEvent<HTMLCanvasElement>) => {
    const point = pointerAt(event);
    const mode = dragModeAt(circle, point);
    if (mode) setDrag({ mode, ...point, circle });
  };

  const onMouseMove = (event: MouseEvent<HTMLCanvasElement>) => {
    if (!drag) return;
    const point = pointerAt(event);
    setCircle(
      drag.mode === "move"
        ? movedCircle(drag.circle, { x: point.x - drag.x, y: point.y - drag.y }, size)
        : resizedCircle(drag.circle, point, size),
    );
  };

  const confirm = () => {
    if (!picture) return;
    onConfirm(cropToPng(picture, circle));
  };

  return (
    <DialogLayer>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={titleLabel}
        className="w-full max-w-[480px] rounded-2xl border border-black/10 bg-surface p-5 text-foreground shadow-2xl"
      >
        <div className="flex flex-col items-center gap-4">
          <h2 className="text-lg font-semibold">{titleLabel}</h2>
          <div
            className="flex select-none items-center justify-center"
            style={picture ? { width: size.w, height: size.h } : { width: largestDisplaySide, height: largestDisplaySide, maxWidth: "100%" }}
          >
            {picture ? (
              <canvas
                ref={canvasRef}
                width={Math.max(1, Math.floor(size.w))}
                height={Math.max(1, Math.floor(size.h))}
                style={{ width: size.w, height: size.h, cursor: drag ? "grabbing" : "grab" }}
                onMouseDown={onMouseDown}
                onMouseMove={onMouseMove}
                onMouseUp={() => setDrag(null)}
                onMouseLeave={() => setDrag(null)}
              />
            ) : failed ? (
              <p role="alert" className="px-6 text-center text-sm text-foreground/70">
                {unreadableLabel}
              </p>
            ) : null}
          </div>
          <div className="flex gap-3">
            <button type="button" onClick={onCancel} className={dialogCancelClass}>
              {cancelLabel}
            </button>
            <button type="button" onClick={confirm} disabled={failed} className={dialogConfirmClass}>
              {confirmLabel}
            </button>
          </div>
        </div>
      </div>
    </DialogLayer>
  );
}
