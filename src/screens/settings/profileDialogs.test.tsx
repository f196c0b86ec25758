import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { renderApp } from "../../test/renderApp";
import { storedSettings } from "../../test/renderWithProviders";
import { AvatarCropDialog } from "./AvatarCropDialog";
import { displaySizeOf } from "./cropGeometry";
import { loadCropPicture, type CropPicture } from "./cropPicture";
import { EditNicknameDialog } from "./EditNicknameDialog";

vi.mock("./cropPicture", () => ({ loadCropPicture: vi.fn() }));

/** A 2D context that records the calls the dialog makes; jsdom draws nothing. */
function recordingContext() {
  const calls: { name: string; args: unknown[] }[] = [];
  const context = new Proxy(
    { canvas: { width: 0, height: 0 } } as Record<string, unknown>,
    {
      get(target, name) {
        if (name in target) return target[name as string];
        return (...args: unknown[]) => calls.push({ name: String(name), args });
      },
    },
  );
  return { context, calls };
}

const pngDataUrl = "data:image/png;base64,cm91bmQ=";

/** A loaded 1000 × 500 picture whose work copy is the natural picture halved. */
function picture(naturalW = 1000, naturalH = 500): CropPicture {
  const source = { kind: "work" } as unknown as CanvasImageSource;
  return { size: displaySizeOf(naturalW, naturalH), display: source, work: { source, width: naturalW / 2 } };
}

function renderCrop(onConfirm = vi.fn(), onCancel = vi.fn()) {
  render(
    <AvatarCropDialog
      imageSrc="data:image/png;base64,AA=="
      onConfirm={onConfirm}
      onCancel={onCancel}
      titleLabel="Crop Avatar"
      confirmLabel="Confirm"
      cancelLabel="Cancel"
      unreadableLabel="Not a picture"
    />,
  );
  return { onConfirm, onCancel };
}

describe("AvatarCropDialog", () => {
  let recorder: ReturnType<typeof recordingContext>;

  beforeEach(() => {
    recorder = recordingContext();
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(
      () => recorder.context as unknown as CanvasRenderingContext2D,
    );
    vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockReturnValue(pngDataUrl);
  });

  it("does nothing on Confirm before the picture has loaded, and cancels", async () => {
    vi.mocked(loadCropPicture).mockReturnValue(new Promise(() => {}));
    const { onConfirm, onCancel } = renderCrop();
    fireEvent.click(screen.getByRole("button", { name: "Confirm" }));
    expect(onConfirm).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onCancel).toHaveBeenCalledOnce();
  });

  it("says so when the file is not a picture, and can still be cancelled", async () => {
    vi.mocked(loadCropPicture).mockRejectedValue(new Error("undecodable"));
    const { onConfirm, onCancel } = renderCrop();
    expect(await screen.findByRole("alert")).toHaveTextContent("Not a picture");
    expect(screen.getByRole("button", { name: "Confirm" })).toBeDisabled();
    fireEvent.click(screen.getByRole("button", { name: "Confirm" }));
    expect(onConfirm).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onCancel).toHaveBeenCalledOnce();
  });

  it("crops the circle, moved to the left edge, into a round 256 × 256 PNG", async () => {
    vi.mocked(loadCropPicture).mockResolvedValue(picture());
    const { onConfirm } = renderCrop();
    const canvas = await waitFor(() => {
      const found = document.querySelector("canvas");
      if (!found) throw new Error("not loaded yet");
      return found;
    });
    expect([canvas.width, canvas.height]).toEqual([400, 200]);
    vi.spyOn(canvas, "getBoundingClientRect").mockReturnValue({ left: 50, top: 30 } as DOMRect);

    // Press inside the circle (centre 200, 100 on the picture), drag far left, release.
    fireEvent.mouseDown(canvas, { clientX: 250, clientY: 130 });
    fireEvent.mouseMove(canvas, { clientX: -500, clientY: 130 });
    fireEvent.mouseUp(canvas);
    fireEvent.mouseMove(canvas, { clientX: 400, clientY: 130 });
    recorder.calls.length = 0;
    fireEvent.click(screen.getByRole("button", { name: "Confirm" }));

    expect(onConfirm).toHaveBeenCalledWith(pngDataUrl);
    expect(recorder.calls.find((call) => call.name === "arc")?.args.slice(0, 3)).toEqual([128, 128, 128]);
    expect(recorder.calls.map((call) => call.name)).toContain("clip");
    // Centre at x = radius 90 → natural square from (0, 25) of side 450; the work copy is half size.
    const draw = recorder.calls.find((call) => call.name === "drawImage")!;
    expect(draw.args.slice(1)).toEqual([0, 12.5, 225, 225, 0, 0, 256, 256]);
  });
});

function renderNickname(currentName: string) {
  const onConfirm = vi.fn();
  render(
    <EditNicknameDialog
      currentName={currentName}
      onConfirm={onConfirm}
      onCancel={() => {}}
      titleLabel="Edit Display Name"
      placeholderLabel="Enter a new display name"
      confirmLabel="Confirm"
      cancelLabel="Cancel"
    />,
  );
  return { onConfirm, input: screen.getByPlaceholderText("Enter a new display name") as HTMLInputElement };
}

describe("EditNicknameDialog", () => {
  it("opens with the whole name selected and saves it trimmed; blanks only keep it open", async () => {
    const user = userEvent.setup();
    const { onConfirm, input } = renderNickname("user_123456");
    expect(input).toHaveFocus();
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 11]);
    await user.keyboard("   ");
    await user.click(screen.getByRole("button", { name: "Confirm" }));
    expect(onConfirm).not.toHaveBeenCalled();
    expect(screen.getByRole("form", { name: "Edit Display Name" })).toBeInTheDocument();
    await user.click(input);
    await user.keyboard("  Ada  {Enter}");
    expect(onConfirm).toHaveBeenCalledWith("Ada");
  });

  it("takes no 31st character, and shows a longer stored name whole", async () => {
    const user = userEvent.setup();
    const { input } = renderNickname("");
    await user.type(input, "x".repeat(31));
    expect(input.value).toHaveLength(30);
    render(
      <EditNicknameDialog
        currentName={"y".repeat(35)}
        onConfirm={() => {}}
        onCancel={() => {}}
        titleLabel="t"
        placeholderLabel="long"
        confirmLabel="c"
        cancelLabel="x"
      />,
    );
    const long = screen.getByPlaceholderText("long") as HTMLInputElement;
    expect(long.value).toHaveLength(35);
  });
});

describe("profile dialogs on the settings screen", () => {
  afterEach(() => vi.mocked(loadCropPicture).mockReset());

  it("opens the crop dialog for the same file chosen twice; the avatar shows on the rail and the row", async () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(
      () => recordingContext().context as unknown as CanvasRenderingContext2D,
    );
    vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockReturnValue(pngDataUrl);
    vi.mocked(loadCropPicture).mockResolvedValue(picture(300, 200));
    const { user, container } = await renderApp({}, { settings: { displayName: "Ada" } });
    await user.click(screen.getByRole("button", { name: "Settings" }));
    const input = container.querySelector("input[type=file]") as HTMLInputElement;
    expect(input).toHaveAttribute("accept", ".png,.jpg,.jpeg");
    const file = new File([new Uint8Array([137, 80, 78, 71])], "me.png", { type: "image/png" });

    await user.upload(input, file);
    expect(await screen.findByRole("dialog", { name: "Crop Avatar" })).toBeInTheDocument();
    expect(vi.mocked(loadCropPicture).mock.calls[0]?.[0]).toMatch(/^data:image\/png;base64,/);
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    await user.upload(input, file);
    await screen.findByRole("dialog", { name: "Crop Avatar" });
    await waitFor(() => expect(document.querySelector("canvas")).not.toBeNull());
    await user.click(screen.getByRole("button", { name: "Confirm" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("img", { name: "avatar" })).toHaveAttribute("src", pngDataUrl);
    expect(within(screen.getByRole("navigation")).getByRole("img", { name: "Ada" })).toHaveAttribute("src", pngDataUrl);
    await waitFor(() => expect(storedSettings().avatar).toBe(pngDataUrl));
  });

  it("renames through the pencil's dialog, the name stored trimmed", async () => {
    const { user } = await renderApp({}, { settings: { displayName: "user_42" } });
    await user.click(screen.getByRole("button", { name: "Settings" }));
    await user.click(screen.getByRole("button", { name: "Edit Display Name" }));
    await user.keyboard("  Grace Hopper {Enter}");
    expect(screen.queryByRole("form")).toBeNull();
    expect(screen.getByText("Grace Hopper")).toBeInTheDocument();
    await waitFor(() => expect(storedSettings().displayName).toBe("Grace Hopper"));
  });
});
