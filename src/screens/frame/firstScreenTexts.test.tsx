// The first screen is drawn before the English texts beyond it arrive, so it may use only those
// that ship with the first code; one it used from the rest would be drawn empty at start.
import { render } from "@testing-library/react";
import { expect, it } from "vitest";
import { loadDictionary } from "../../i18n";
import { useSnippetStore } from "../../store";
import { installFakeBridge } from "../../test/fakeBridge";
import { App } from "./App";
import { PageProviders } from "./PageProviders";

function drawFirstScreen() {
  useSnippetStore.reset();
  const bridge = installFakeBridge();
  // The notes stay on their way: the first screen shows its loading notice in the list's place.
  bridge.hold("list_snippets");
  const view = render(
    <PageProviders>
      <App />
    </PageProviders>,
  );
  const drawn = view.container.innerHTML;
  view.unmount();
  return drawn;
}

it("draws the first screen alike before and after the rest of the English texts arrive", async () => {
  const before = drawFirstScreen();
  expect(before).toContain("Loading snippets...");
  await loadDictionary("en");
  expect(drawFirstScreen()).toBe(before);
});
