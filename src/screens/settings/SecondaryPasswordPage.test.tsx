import { screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { digestPassword, newSalt } from "../../settings/password";
import { renderWithProviders, storedSettings } from "../testing/renderWithProviders";
import { SecondaryPasswordPage } from "./SecondaryPasswordPage";
import { keepDigits, usePasswordForm } from "./usePasswordForm";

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

function Harness({ onSaved, onBack }: { onSaved: () => void; onBack: () => void }) {
  const form = usePasswordForm(onSaved);
  return <SecondaryPasswordPage form={form} onBack={onBack} />;
}

/** The page over a stored "2946" digested with few iterations, so checks of it run fast. */
async function renderPage() {
  const onSaved = vi.fn();
  const onBack = vi.fn();
  const salt = newSalt();
  const settings = { secondaryPasswordSalt: salt, secondaryPasswordDigest: await digestPassword("2946", salt, 1000) };
  const view = await renderWithProviders(<Harness onSaved={onSaved} onBack={onBack} />, { settings });
  const input = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
  const submit = async () => {
    const button = screen.getByRole("button", { name: /^(Next|Save)$/ });
    await view.user.click(button);
    await waitFor(() => expect(button).toBeEnabled(), { timeout: 15000 });
  };
  const alert = () => screen.queryByRole("alert")?.textContent ?? null;
  return { ...view, onSaved, onBack, input, submit, alert };
}

describe("secondary password page", () => {
  it("refuses a wrong or empty current password, then changes it in two steps", async () => {
    const { user, input, submit, alert, onSaved } = await renderPage();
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
    await submit();
    await waitFor(() => expect(onSaved).toHaveBeenCalledOnce());
    expect(input("Current password").value).toBe("");
    expect(screen.queryByLabelText("New 4-digit password")).toBeNull();
    expect(storedSettings().secondaryPasswordDigest).not.toBe(before);

    // The new password verifies, the old one no longer does.
    await user.type(input("Current password"), "2946");
    await submit();
    expect(alert()).toBe("The current password is incorrect.");
    await user.clear(input("Current password"));
    await user.type(input("Current password"), "1234");
    await submit();
    expect(screen.getByLabelText("New 4-digit password")).toBeInTheDocument();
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

  it("clears the form on the back button, whatever the step", async () => {
    const { user, input, submit, onBack } = await renderPage();
    await user.type(input("Current password"), "2946");
    await submit();
    await user.type(input("New 4-digit password"), "55");
    await user.click(screen.getByRole("button", { name: "Secondary Password" }));
    expect(onBack).toHaveBeenCalledOnce();
    expect(input("Current password").value).toBe("");
    expect(screen.queryByLabelText("New 4-digit password")).toBeNull();
  });
});
