// Benchmark of the snippets screen in Chromium at 10 000 stored snippets: the first render against
// a plain page holding the same texts, one search keystroke, and the size of the production bundle.
// Prints the figures and writes them to e2e/out/bench.json. Not a test: nothing here passes or fails.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { launchChromium } from "./lib/browser.mjs";
import { findHarness, repoRoot, startHarness } from "./lib/ipc.mjs";
import { serveDirectory } from "./lib/server.mjs";

const count = Number(process.env.BENCH_SNIPPETS ?? 10_000);
const renderRuns = Number(process.env.BENCH_RUNS ?? 7);
const outDir = join(repoRoot, "e2e/out");
const words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split(" ");

function snippetText(i) {
  const sentence = Array.from({ length: 8 + (i % 7) }, (_, k) => words[(i * 7 + k * 3) % words.length]).join(" ");
  return `Note ${i}: ${sentence} #topic${i % 40}`;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(p * values.length))];
const round = (value) => Math.round(value * 10) / 10;

// In the page: resolves with performance.now() once the frame that shows `selector` × `expected`
// has been painted (a rAF, then a message posted from it runs after that frame's paint).
const paintedWhen = `
  window.__paintedWhen = (selector, expected) => new Promise((resolve) => {
    const check = () => {
      if (document.querySelectorAll(selector).length === expected) {
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve(performance.now());
          channel.port2.postMessage(null);
        });
      } else requestAnimationFrame(check);
    };
    check();
  });
`;

// The baseline takes the same road to the same data (the bridge's list_snippets) and shows each
// snippet's text in a plain element.
const baselinePage = `<!doctype html><html><head><meta charset="UTF-8"><title>baseline</title></head>
<body><div id="root"></div><script>
  window.quillnestBridge.invoke("list_snippets", {}).then((rows) => {
    window.__textsArrivedAt = performance.now();
    const root = document.getElementById("root");
    for (const row of rows) {
      const element = document.createElement("div");
      element.textContent = row.content;
      root.append(element);
    }
  });
</script></body></html>`;

function bundleSizes() {
  const assets = join(repoRoot, "dist/assets");
  const sizes = {};
  for (const name of readdirSync(assets).filter((file) => /\.(js|css)$/.test(file))) {
    const body = readFileSync(join(assets, name));
    const brotli = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    sizes[name] = { raw: body.length, brotli };
  }
  const total = Object.values(sizes).reduce((sum, s) => ({ raw: sum.raw + s.raw, brotli: sum.brotli + s.brotli }), { raw: 0, brotli: 0 });
  return { files: sizes, total };
}

// One write at a time: the database allows one writer, and a crowd of concurrent upserts meets
// "database is locked" (SQLite gives up at once where waiting could deadlock).
async function seed(harness) {
  const start = Date.now();
  const now = Date.now();
  for (let i = 0; i < count; i += 1) {
    const answer = await harness.call("upsert_snippet", {
      snippet: {
        id: `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`,
        content: snippetText(i),
        tags: `topic${i % 40}`,
        folder_id: null,
        is_pinned: i % 500 === 0,
        is_favorite: i % 7 === 0,
        is_todo: i % 11 === 0,
        is_done: false,
        is_archived: false,
        archived_at: null,
        deleted_at: null,
        created_at: now - i * 1000,
        updated_at: now - i * 1000,
      },
    });
    if ("err" in answer) throw new Error(`seeding failed: ${answer.err}`);
  }
  return Date.now() - start;
}

async function main() {
  const binary = findHarness();
  if (!binary) {
    console.error("e2e/browser/bench: the command harness quillnest-ipc has not been built (scripts/build builds it)");
    process.exitCode = 1;
    return;
  }
  mkdirSync(outDir, { recursive: true });
  // BENCH_HOME reuses a data directory seeded by an earlier run (kept, not removed).
  const home = process.env.BENCH_HOME ?? mkdtempSync(join(tmpdir(), "quillnest-bench-"));
  const harness = startHarness(binary, home);
  const server = await serveDirectory(join(repoRoot, "dist"), {
    "/baseline.html": { type: "text/html; charset=utf-8", body: baselinePage },
  });
  const chromium = await launchChromium({ origin: server.url.replace(/\/$/, ""), target: () => harness });
  chromium.context.setDefaultTimeout(120_000);
  await chromium.context.addInitScript(paintedWhen);
  const page = chromium.context.pages()[0] ?? (await chromium.context.newPage());

  try {
    const stored = await harness.call("list_snippets", {});
    const seedMs = (stored.ok?.length ?? 0) >= count ? 0 : await seed(harness);
    const cardSelector = "main > div > div > div > ul > li";

    // Runs of the two pages alternate, so that a change in the machine's load touches both alike.
    const app = [];
    const baseline = [];
    for (let run = 0; run < renderRuns; run += 1) {
      await page.goto(server.url);
      const appPaintedAt = await page.evaluate((n) => window.__paintedWhen("main > div > div > div > ul > li", n), count);
      const answeredAt = await page.evaluate(() => window.__quillnestAnsweredAt.list_snippets);
      app.push({ total: appPaintedAt, render: appPaintedAt - answeredAt });

      await page.goto(server.url + "baseline.html");
      const basePaintedAt = await page.evaluate((n) => window.__paintedWhen("#root > div", n), count);
      const arrivedAt = await page.evaluate(() => window.__textsArrivedAt);
      baseline.push({ total: basePaintedAt, render: basePaintedAt - arrivedAt });
    }

    // One keystroke: from its keydown to the paint of the list it leads to.
    await page.goto(server.url);
    await page.evaluate((n) => window.__paintedWhen("main > div > div > div > ul > li", n), count);
    const search = page.locator("aside input[type=text]");
    await search.focus();
    await page.evaluate(() => {
      window.__keystrokes = [];
      document.addEventListener(
        "keydown",
        () => {
          const start = performance.now();
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => window.__keystrokes.push(performance.now() - start);
            channel.port2.postMessage(null);
          });
        },
        true,
      );
    });
    // Typing narrows the list step by step (all 10 000 match the first letters, a few the last);
    // deleting widens it again.
    const query = "ipsum dolor sit";
    for (const key of [...query, ...Array(query.length).fill("Backspace")]) {
      await page.keyboard.press(key);
      await page.waitForTimeout(30);
      await page.waitForFunction((n) => window.__keystrokes.length >= n, 1);
    }
    await page.waitForTimeout(200);
    const keystrokes = await page.evaluate(() => window.__keystrokes);
    const finalCount = await page.locator(cardSelector).count();

    const appRender = median(app.map((r) => r.render));
    const baseRender = median(baseline.map((r) => r.render));
    const appTotal = median(app.map((r) => r.total));
    const baseTotal = median(baseline.map((r) => r.total));
    const results = {
      snippets: count,
      runs: renderRuns,
      seedMs,
      firstRender: {
        appFromNavigationMs: round(appTotal),
        baselineFromNavigationMs: round(baseTotal),
        ratioFromNavigation: round(appTotal / baseTotal),
        appFromDataMs: round(appRender),
        baselineFromDataMs: round(baseRender),
        ratioFromData: round(appRender / baseRender),
        // The fastest runs, less touched by whatever else the machine is doing.
        appFromDataBestMs: round(Math.min(...app.map((r) => r.render))),
        baselineFromDataBestMs: round(Math.min(...baseline.map((r) => r.render))),
        ratioFromDataBest: round(Math.min(...app.map((r) => r.render)) / Math.min(...baseline.map((r) => r.render))),
        target: "ratio <= 3",
      },
      searchKeystroke: {
        keystrokes: keystrokes.length,
        p50Ms: round(percentile(keystrokes, 0.5)),
        p90Ms: round(percentile(keystrokes, 0.9)),
        maxMs: round(Math.max(...keystrokes)),
        listBackToAll: finalCount === count,
      },
      bundle: bundleSizes(),
    };
    writeFileSync(join(outDir, "bench.json"), JSON.stringify(results, null, 2) + "\n");
    console.log(JSON.stringify(results, null, 2));
  } finally {
    await chromium.close();
    await server.close();
    await harness.stop();
    if (!process.env.BENCH_HOME) rmSync(home, { recursive: true, force: true });
  }
}

await main();
