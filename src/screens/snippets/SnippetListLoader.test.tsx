import { screen } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { renderWithProviders } from "../../test/renderWithProviders";

it("says the list could not be loaded when its code fails to arrive, not loading for ever", async () => {
  vi.doMock("./SnippetList", () => Promise.reject(new Error("Failed to fetch dynamically imported module")));
  const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
  const { SnippetListLoader } = await import("./SnippetListLoader");
  await renderWithProviders(<SnippetListLoader search="" />);
  // The test runner words the module's failure its own way; any text of it will do.
  await screen.findByText(/^Your snippets could not be loaded: .+/);
  expect(screen.queryByText("Loading snippets...")).toBeNull();
  expect(errors).toHaveBeenCalledWith("Failed to load the snippet list", expect.any(Error));
});
