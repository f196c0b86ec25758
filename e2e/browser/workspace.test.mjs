// End-to-end journeys through the snippets workspace: the built page in Chromium, its bridge
// forwarded to the real native core (the command harness) on a temporary data directory.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { findHarness, repoRoot } from "./lib/ipc.mjs";
import { serveDirectory } from "./lib/server.mjs";
import { openPage as openPageAt, sessions } from "./lib/session.mjs";
import { eventually, workspace } from "./lib/workspace.mjs";

const harnessBinary = findHarness();
const outDir = join(repoRoot, "e2e/out");
const journey = { timeout: 120_000 };

describe("snippets workspace in the browser", { skip: harnessBinary ? false : "quillnest-ipc not built" }, () => {
  let server;
  const made = sessions(harnessBinary);
  const freshHarness = () => made.fresh();
  const openPage = (session) => openPageAt(server.url, session);

  before(async () => {
    mkdirSync(outDir, { recursive: true });
    server = await serveDirectory(join(repoRoot, "dist"));
  });

  after(async () => {
    await server?.close();
    await made.cleanup();
  });

  test("write, file, flag, search, edit, copy, archive and delete, then find it all after a restart", journey, async () => {
    const session = freshHarness();
    const { chromium, page, errors } = await openPage(session);
    const ws = workspace(page);

    await page.getByText("No snippets yet. Try sending a text snippet from the input bar below.").waitFor();
    await ws.saveSnippet("Buy milk #home #errand");
    await ws.saveSnippet("Read book #home");
    await eventually(() => ws.card("Buy milk").locator("p + div > span").allTextContents(), ["#home", "#errand"]);
    await eventually(() => ws.rowCount("#home"), 2);
    await eventually(() => ws.rowCount("#errand"), 1);

    // A folder, selected, receives the next snippet.
    await page.getByTitle("Create folder").click();
    await page.getByPlaceholder("New folder").fill("Work");
    await page.getByPlaceholder("New folder").press("Enter");
    await eventually(() => ws.rowCount("Work"), 0);
    await ws.row("Work").click();
    await ws.saveSnippet("Quarterly report #work");
    await eventually(() => ws.cardTexts(), ["Quarterly report #work"]);
    await eventually(() => ws.rowCount("Work"), 1);
    await ws.row("All").click();
    await eventually(() => ws.cards.count(), 3);

    // Flags and the filters that follow them.
    await ws.toggle("Buy milk", "isTodo");
    await ws.toggle("Read book", "isFavorite");
    await ws.row("Todo").click();
    await eventually(() => ws.cardTexts(), ["Buy milk #home #errand"]);
    await ws.row("Favorites").click();
    await eventually(() => ws.cardTexts(), ["Read book #home"]);
    await eventually(() => Promise.all(["All", "Todo", "Favorites"].map(ws.rowCount)), [3, 1, 1]);
    await ws.row("All").click();

    await ws.search.fill("  REPORT ");
    await eventually(() => ws.cardTexts(), ["Quarterly report #work"]);
    await ws.search.fill("");

    // Pinning the oldest moves it to the top.
    await eventually(() => ws.cardTexts(), ["Quarterly report #work", "Read book #home", "Buy milk #home #errand"]);
    await ws.toggle("Buy milk", "isPinned");
    await eventually(() => ws.cardTexts(), ["Buy milk #home #errand", "Quarterly report #work", "Read book #home"]);

    await ws.menuAction("Read book", "Edit");
    const editing = ws.cards.filter({ has: page.locator("textarea") });
    await editing.locator("textarea").fill("  Read two books #home #reading  ");
    await editing.getByRole("button", { name: "Save", exact: true }).click();
    await ws.card("Read two books #home #reading").locator("p").waitFor();
    await eventually(() => ws.rowCount("#reading"), 1);

    await ws.menuAction("Quarterly report", "Copy Markdown");
    await page.waitForFunction(() => !document.querySelector("[role=menu]"));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "```text\nQuarterly report #work\n```");

    await ws.menuAction("Read two books", "Archive");
    await ws.card("Read two books").waitFor({ state: "detached" });
    await ws.menuAction("Quarterly report", "Delete");
    await ws.card("Quarterly report").waitFor({ state: "detached" });
    await eventually(() => Promise.all(["All", "Work", "#reading"].map(ws.rowCount)), [1, 0, 0]);

    // A new native process on the same data, and a reload of the page.
    await session.restart();
    await page.reload();
    await ws.card("Buy milk").waitFor();
    await eventually(() => ws.cardTexts(), ["Buy milk #home #errand"]);
    const reloaded = await ws.toolbar("Buy milk");
    await eventually(
      () => Promise.all(["isPinned", "isFavorite", "isTodo"].map((flag) => reloaded.locator(`button[data-flag=${flag}]`).getAttribute("aria-pressed"))),
      ["true", "false", "true"],
    );
    await eventually(
      () => Promise.all(["All", "Todo", "Favorites", "Work", "#home", "#errand", "#work", "#reading"].map(ws.rowCount)),
      [1, 1, 0, 0, 1, 1, 0, 0],
    );

    assert.deepEqual(errors, []);
    await chromium.close();
    await session.harness.stop();
  });

  test("each stored language shows its own texts", journey, async () => {
    const session = freshHarness();
    const { chromium, page } = await openPage(session);
    const expected = [
      ["en", "Todo", "No snippets yet. Try sending a text snippet from the input bar below."],
      ["zh-CN", "待办", "暂无片段，试着在底部输入框中发送一条文本吧。"],
      ["ja-JP", "ToDo", "まだスニペットがありません。下の入力欄からテキストを送信してみてください。"],
    ];
    for (const [language, todo, empty] of expected) {
      await page.evaluate((code) => localStorage.setItem("quillnest.language", code), language);
      await page.reload();
      await page.getByText(empty, { exact: true }).waitFor();
      assert.equal(await page.evaluate(() => document.documentElement.lang), language);
      await eventually(() => workspace(page).rowCount(todo), 0);
    }
    await chromium.close();
    await session.harness.stop();
  });

  test("the divider drags within bounds and the width survives a reload", journey, async () => {
    const session = freshHarness();
    const { chromium, page } = await openPage(session);
    const sidebarBox = page.locator("aside").locator("xpath=..");
    const divider = page.getByRole("button", { name: "Resize snippets sidebar" });
    const width = async () => (await sidebarBox.boundingBox()).width;
    await eventually(() => width(), 256);

    const dragTo = async (x) => {
      const box = await divider.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.mouse.move(x, box.y + 100, { steps: 5 });
      await page.mouse.up();
    };
    await dragTo(80 + 330);
    await eventually(() => width(), 330);
    await page.reload();
    await page.locator("aside").waitFor();
    await eventually(() => width(), 330);
    assert.equal(await page.evaluate(() => localStorage.getItem("quillnest.snippets-sidebar-width")), "330");

    await dragTo(1100);
    await eventually(() => width(), 420);
    await dragTo(10);
    await eventually(() => width(), 220);
    assert.equal(await page.evaluate(() => document.body.style.cursor), "");
    await chromium.close();
    await session.harness.stop();
  });

  test("text typed while a slow save is in flight stays in the box", journey, async () => {
    const session = freshHarness();
    const harness = session.harness;
    let answerSaves;
    const savesMayAnswer = new Promise((resolve) => (answerSaves = resolve));
    // A bridge whose saves answer only when the test says so, as a busy database would.
    session.harness = {
      call: async (name, args) => {
        if (name === "upsert_snippet") await savesMayAnswer;
        return harness.call(name, args);
      },
      stop: () => harness.stop(),
    };
    const { chromium, page } = await openPage(session);
    const ws = workspace(page);

    await ws.quickSave.fill("first note");
    await ws.quickSave.press("Shift+Enter");
    await ws.quickSave.press("End");
    await ws.quickSave.pressSequentially(" and the next one");
    answerSaves();
    await ws.card("first note").waitFor();
    await eventually(() => ws.quickSave.inputValue(), " and the next one");
    await ws.quickSave.press("Shift+Enter");
    await eventually(() => ws.quickSave.inputValue(), "");
    await eventually(() => ws.cardTexts(), ["and the next one", "first note"]);
    const stored = await harness.call("list_snippets", {});
    assert.deepEqual(stored.ok.map((snippet) => snippet.content).sort(), ["and the next one", "first note"]);
    await chromium.close();
    await session.harness.stop();
  });

  test("screenshots of the workspace in the light and the dark theme", journey, async () => {
    const session = freshHarness();
    const { chromium, page } = await openPage(session);
    const ws = workspace(page);
    await page.getByTitle("Create folder").click();
    await page.getByPlaceholder("New folder").fill("Reading list");
    await page.getByPlaceholder("New folder").press("Enter");
    for (const text of [
      "Meeting notes for Monday:\n- agree on the roadmap #work\n- book the room #todo",
      "A quote worth keeping: <b>markup stays text</b> #quotes",
      "Call the plumber about the kitchen tap #home",
    ]) {
      await ws.saveSnippet(text);
    }
    await ws.toggle("Call the plumber", "isPinned");
    await ws.toggle("A quote worth", "isFavorite");
    await ws.row("#work").click();
    await ws.row("All").click();
    await (await ws.toolbar("Meeting notes")).locator("button[aria-expanded]").click();
    await ws.card("Meeting notes").getByRole("menuitem", { name: "Copy", exact: true }).hover();

    // Let the toolbar's fade and the rail's colour easing finish before each picture.
    const settle = () => page.waitForTimeout(400);
    await settle();
    await page.screenshot({ path: join(outDir, "workspace-light.png") });
    // The attribute is set directly here, so that a value the settings never set can be tried too.
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
    await settle();
    await page.screenshot({ path: join(outDir, "workspace-dark.png") });
    const looks = () =>
      page.evaluate(() => ({
        body: getComputedStyle(document.body).backgroundColor,
        text: getComputedStyle(document.body).color,
        // The selected filter row is tinted with the accent at 10 %.
        selectedRow: getComputedStyle(document.querySelector("aside button[aria-pressed=true]")).backgroundColor,
        noteSize: getComputedStyle(document.querySelector("main > div > div > div > ul > li > p")).fontSize,
      }));
    assert.deepEqual(await looks(), {
      body: "rgb(11, 17, 32)",
      text: "rgb(229, 231, 235)",
      selectedRow: "rgba(99, 102, 241, 0.1)",
      noteSize: "16px",
    });
    // Only the exact value "dark" selects the dark theme.
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "Dark"));
    await settle();
    assert.deepEqual(await looks(), {
      body: "rgb(244, 248, 251)",
      text: "rgb(15, 23, 42)",
      selectedRow: "rgba(14, 165, 233, 0.1)",
      noteSize: "16px",
    });
    await chromium.close();
    await session.harness.stop();
  });
});
