import { screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { digestPassword, newSalt } from "../../settings/password";
import { collectUnhandledRejections, renderApp } from "../../test/renderApp";
import { storedSettings } from "../../test/renderWithProviders";
import { keepDigits } from "./usePasswordForm";

describe("keepDigits", () => {
  it.each([
    ["", ""],
    ["12a", "12"],
    ["a1b2 c3", "123"],
    ["123456", "1234"],
    ["١٢٣٤", ""],
    ["１２３４", ""],
  ])("keeps %j as %j", (text, kept) => expect(keepDigits(text)).toBe(kept));
});

/** The settings screen's password page over a stored "2946" digested with few iterations, so checks run fast. */
async function renderPage() {
  const salt = newSalt();
  const settings = { secondaryPasswordSalt: salt, secondaryPasswordDigest: await digestPassword("2946", salt, 1000) };
  const view = await renderApp({}, { settings });
  await view.user.click(screen.getByRole("button", { name: "Settings" }));
  await view.user.click(screen.getByRole("button", { name: "Secondary Password" }));
  const input = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
  const submit = async () => {
    const button = screen.getByRole("button", { name: /^(Next|Save)$/ });
    await view.user.click(button);
    await waitFor(() => expect(button).toBeEnabled(), { timeout: 15000 });
  };
  const alert = () => screen.queryByRole("alert")?.textContent ?? null;
  return { ...view, input, submit, alert };
}

describe("secondary password page", () => {
  it("refuses a wrong or empty current password, then changes it in two steps", async () => {
    const { user, input, submit, alert } = await renderPage();
    expect(screen.getByText("The initial password is 2946.")).toBeInTheDocument();
    const before = storedSettings().secondaryPasswordDigest;

    await submit();
    expect(alert()).toBe("The current password is incorrect.");
    await user.type(input("Current password"), "1111");
    await submit();
    expect(alert()).toBe("The current password is incorrect.");
    expect(screen.queryByLabelText("New 4-digit password")).toBeNull();

    await user.clear(input("Current password"));
    await user.type(input("Current password"), "2946");
    // An error stays until the next submission.
    expect(alert()).toBe("The current password is incorrect.");
    await submit();
    expect(alert()).toBeNull();
    expect(screen.getByText("Current password verified. You can now set a new password.")).toBeInTheDocument();

    // Three digits fail the format check even when both inputs agree; then a mismatch.
    await user.type(input("New 4-digit password"), "123");
    await user.type(input("Confirm new password"), "123");
    await submit();
    expect(alert()).toBe("Please enter a 4-digit password.");
    await user.type(input("New 4-digit password"), "4");
    await user.type(input("Confirm new password"), "5");
    await submit();
    expect(alert()).toBe("The two new passwords do not match.");
    expect(storedSettings().secondaryPasswordDigest).toBe(before);

    // Editing the verified input keeps step 2.
    await user.type(input("Current password"), "x");
    await user.clear(input("Confirm new password"));
    await user.type(input("Confirm new password"), "1234");
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByText("Secondary password updated.", {}, { timeout: 15000 })).toBeInTheDocument();
    expect(storedSettings().secondaryPasswordDigest).not.toBe(before);
    // Back on the root page; the page opens again at step 1 with an empty form.
    await user.click(screen.getByRole("button", { name: "Secondary Password" }));
    expect(input("Current password").value).toBe("");
    expect(screen.queryByLabelText("New 4-digit password")).toBeNull();

    // The new password verifies, the old one no longer does.
    await user.type(input("Current password"), "2946");
    await submit();
    expect(alert()).toBe("The current password is incorrect.");
    await user.clear(input("Current password"));
    await user.type(input("Current password"), "1234");
    await submit();
    expect(screen.getByLabelText("New 4-digit password")).toBeInTheDocument();
  }, 60_000);

  it("answers an empty input as incorrect where the web view refuses to derive a key from it", async () => {
    const { user, input, submit, alert } = await renderPage();
    const importKey = crypto.subtle.importKey.bind(crypto.subtle);
    vi.spyOn(crypto.subtle, "importKey").mockImplementation(((...args: Parameters<typeof importKey>) =>
      (args[1] as Uint8Array).byteLength === 0
        ? Promise.reject(new DOMException("The operation failed", "OperationError"))
        : importKey(...args)) as typeof importKey);
    await submit();
    expect(alert()).toBe("The current password is incorrect.");
    await user.type(input("Current password"), "2946");
    await submit();
    expect(screen.getByLabelText("New 4-digit password")).toBeInTheDocument();
  });

  it("frees the form when the web view's crypto fails in either step, and changes nothing", async () => {
    const { user, input, submit, alert } = await renderPage();
    const before = storedSettings().secondaryPasswordDigest;
    const failOnce = () =>
      vi.spyOn(crypto.subtle, "deriveBits").mockRejectedValueOnce(new DOMException("The operation failed", "OperationError"));

    await user.type(input("Current password"), "2946");
    failOnce();
    expect(await collectUnhandledRejections(submit)).toHaveLength(1);
    expect(screen.queryByLabelText("New 4-digit password")).toBeNull();
    await submit();
    expect(screen.getByLabelText("New 4-digit password")).toBeInTheDocument();

    await user.type(input("New 4-digit password"), "1234");
    await user.type(input("Confirm new password"), "1234");
    failOnce();
    expect(await collectUnhandledRejections(submit)).toHaveLength(1);
    expect(alert()).toBeNull();
    expect(storedSettings().secondaryPasswordDigest).toBe(before);
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByText("Secondary password updated.", {}, { timeout: 15000 })).toBeInTheDocument();
    expect(storedSettings().secondaryPasswordDigest).not.toBe(before);
  }, 60_000);

  it("keeps only digits, at most four, typed or pasted", async () => {
    const { user, input } = await renderPage();
    const current = input("Current password");
    expect(current).toHaveAttribute("maxLength", "4");
    await user.type(current, "a1 b2");
    expect(current.value).toBe("12");
    await user.clear(current);
    await user.click(current);
    await user.paste("9x87");
    expect(current.value).toBe("987");
  });

  it("clears the form on the back button and on leaving the screen, whatever the step", async () => {
    const { user, input, submit } = await renderPage();
    const reopen = async (...path: string[]) => {
      for (const name of path) await user.click(screen.getByRole("button", { name }));
      expect(input("Current password").value).toBe("");
      expect(screen.queryByLabelText("New 4-digit password")).toBeNull();
    };
    await user.type(input("Current password"), "2946");
    await submit();
    await user.type(input("New 4-digit password"), "55");
    // The back button carries the page's title.
    await reopen("Secondary Password", "Secondary Password");
    await user.type(input("Current password"), "2946");
    await submit();
    await reopen("Snippets", "Settings", "Secondary Password");
  });
});
