// Locators and small actions on the snippets workspace, shared by the journeys and the benchmark.
import assert from "node:assert/strict";

/** Polls `read` until it deep-equals `expected`; fails with the last value after `timeout` ms. */
export async function eventually(read, expected, timeout = 5000) {
  const deadline = Date.now() + timeout;
  let actual;
  for (;;) {
    actual = await read();
    try {
      assert.deepEqual(actual, expected);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export function workspace(page) {
  const sidebar = page.locator("aside");
  const list = page.locator("main > div > div > div > ul");
  const cards = list.locator(":scope > li");
  const quickSave = page.locator("main textarea").last();

  /** A sidebar row (filter, folder or tag) by its exact label. */
  const row = (label) =>
    sidebar.locator("button[aria-pressed]").filter({ has: page.locator(`span:text-is(${JSON.stringify(label)})`) });
  const card = (text) => cards.filter({ hasText: text });

  return {
    sidebar,
    cards,
    quickSave,
    row,
    card,
    search: sidebar.locator("input[type=text]").first(),

    async rowCount(label) {
      return Number(await row(label).locator("span").last().textContent());
    },
    async cardTexts() {
      return cards.locator(":scope > p").allTextContents();
    },
    /** Types a snippet and sends it with the default chord, then waits for its card. */
    async saveSnippet(text) {
      await quickSave.fill(text);
      await quickSave.press("Shift+Enter");
      await eventually(() => quickSave.inputValue(), "");
    },
    /** A card's toolbar, which the card builds when the pointer first comes over it. */
    async toolbar(text) {
      await card(text).hover();
      return card(text);
    },
    async toggle(text, flag) {
      await (await this.toolbar(text)).locator(`button[data-flag=${flag}]`).click();
    },
    async menuAction(text, label) {
      const target = await this.toolbar(text);
      await target.locator("button[aria-expanded]").click();
      await target.getByRole("menuitem", { name: label, exact: true }).click();
    },
  };
}
