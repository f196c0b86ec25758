#!/usr/bin/env python3
"""Page benchmark in the real window: the program's page in WebKitGTK against a bare window.

  e2e/window/bench [--runs N] [--reps N] [--build DIR] [--sections first,scroll,...] [--skip-100k]
                   [--no-page-build] [--no-build] [--large-timeout S]

Builds the page (npm run build) and, in DIR (default build/page-bench), the WebDriver build of
the program, the bare window (native/bench/page_bare_window.cpp) and the command harness; starts
its own Xvfb + openbox; seeds notes through the harness into temporary data directories (the
seeded databases are kept in build/page-bench-seeds and copied for each case). Every figure is a
median (actions: p50, p90 and the largest of 20 samples each) with the machine's load average;
ratios are against the bare window in the same run. Sections:

  first    first list, navigation start -> the newest note's card in the document, laid out,
           with the page free to run script (and the next paint), at 10 000 notes and at 1 note,
           against the bare window loading a static page of the same 10 000 texts in plain
           elements; also whether "Loading snippets..." was painted and whether "No snippets
           yet" was ever shown before the list.
  actions  at 10 000: key or click -> the paint that shows the result, for quick-save, pin,
           favourite, to-do, archive, delete, edit save, folder and tag selection (and back),
           a view switch away and back, each input 400 ms after the page last changed. Beside
           them, the bare window on its static page: an element inserted, removed, moved and
           edited after the same quiet time.
  search   at 10 000: each keystroke typing "note 77" and deleting it -> next paint; the longest
           main-thread task while typing (a 10 ms timer heartbeat's longest gap); the time from
           the last key to the settled list.
  scroll   at 10 000: rAF frame intervals while sweeping the whole list (600 frames) and while
           scrolling 120 px a frame from the top (300 frames); the bare page does the same sweep.
  expired  first screenful (navigation start -> the first paint with the list area filled with
           cards) at 10 000 active notes with 10 000 archives past their 30 days beside them,
           against the same 10 000 notes alone; each start over a fresh copy of the database.
  large    at 100 000: process start -> first screenful painted, the longest heartbeat gap from
           the first script to every card present, whether every card arrived, and the time.
  memory   whole process-tree PSS (the program and its web processes) at 0, 10 000 and 100 000
           notes once the list is complete, and the bare window's with its static page.

It prints the table and writes it to DIR/page-bench.json. Targets (issue figures): first list
<= 2x the bare window; action p90 <= 100 ms; keystroke p90 <= 100 ms and no task > 100 ms while
typing; scroll median frame interval <= 20 ms; 100 000: first screenful <= 3 s from process
start, no block > 200 ms, every card, PSS < 1 GiB. It is not a test: nothing passes or fails.
"""

import argparse
import html
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
from importlib.machinery import SourceFileLoader

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from webdriver import Driver, WebDriverError  # noqa: E402

# Xvfb + openbox, the process tree and its PSS, as the shell benchmark does them.
shell_bench = SourceFileLoader("shell_bench", os.path.join(ROOT, "native", "bench", "shell_bench")).load_module()

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
# The list draws its cards in chunks (one element each), chunks in groups, groups in one element
# of the list area.
CARDS_JS = """const groups = () => document.querySelector('main ul').parentElement.parentElement;
const chunkList = () => [...groups().children].flatMap((group) => [...group.children]);
const cardAt = (i) => { for (const chunk of chunkList()) { if (i < chunk.childElementCount) return chunk.children[i];
  i -= chunk.childElementCount; } return null; };
const cardCount = () => chunkList().reduce((n, chunk) => n + chunk.childElementCount, 0);
"""
SEED_VERSION = 1
BASE_TIME = 1_760_000_000_000
WORDS = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split()
FOLDER = {"id": "00000000-0000-4000-8000-f00000000001", "name": "Work", "created_at": BASE_TIME}


def note_text(i):
    sentence = " ".join(WORDS[(i * 7 + k * 3) % len(WORDS)] for k in range(8 + i % 7))
    return f"Note {i}: {sentence} #topic{i % 40}"


def note(i):
    return {"id": f"00000000-0000-4000-8000-{i:012d}", "content": note_text(i), "tags": f"topic{i % 40}",
            "folder_id": FOLDER["id"] if i % 5 == 1 else None, "is_pinned": i % 500 == 0,
            "is_favorite": i % 7 == 0, "is_todo": i % 11 == 0, "is_done": False, "is_archived": False,
            "archived_at": None, "deleted_at": None, "created_at": BASE_TIME - i * 1000,
            "updated_at": BASE_TIME - i * 1000}


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def median(values):
    return statistics.median(values) if values else None


def p90(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.9 * len(ordered)))] if ordered else None


def fmt(value, unit="ms"):
    return "-" if value is None else f"{value:.0f} {unit}" if value >= 10 else f"{value:.1f} {unit}"


class Bench:
    def __init__(self, options):
        self.options = options
        self.build_dir = options.build
        self.results = {"load_start": load()}
        self.scratch = tempfile.mkdtemp(prefix="quillnest-page-bench-")

    # ---------- building and seeding

    def build(self):
        self.program = os.path.join(self.build_dir, "quillnest")
        self.bare = os.path.join(self.build_dir, "page_bare_window")
        self.harness = os.path.join(self.build_dir, "tools", "quillnest-ipc")
        if self.options.no_build:
            return self.check_built()
        if not self.options.no_page_build:
            subprocess.run(["npm", "run", "--silent", "build"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "-S", os.path.join(ROOT, "native"), "-B", self.build_dir,
                        "-DCMAKE_BUILD_TYPE=Release", "-DQUILLNEST_WEBDRIVER=ON", "-DQUILLNEST_BENCH=ON",
                        "-DQUILLNEST_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", self.build_dir, "-j", str(os.cpu_count() or 2), "--target",
                        "quillnest", "page_bare_window", "quillnest-ipc"], check=True, stdout=subprocess.DEVNULL)
        self.check_built()

    def check_built(self):
        for path in (self.program, self.bare, self.harness):
            if not os.access(path, os.X_OK):
                raise SystemExit(f"e2e/window/bench: FAILED: {path} was not built")

    def env(self, home):
        return dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CACHE_HOME=f"{home}/cache",
                    XDG_CONFIG_HOME=f"{home}/config", NO_AT_BRIDGE="1")

    def seeded_database(self, count):
        """A database of `count` notes (and the folder), made once through the harness and kept."""
        os.makedirs(self.options.seeds, exist_ok=True)
        path = os.path.join(self.options.seeds, f"seed-v{SEED_VERSION}-{count}.db")
        if os.path.exists(path):
            return path
        home = tempfile.mkdtemp(prefix="quillnest-seed-", dir=self.scratch)
        started = time.time()
        harness = subprocess.Popen([self.harness], env=self.env(home), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True, bufsize=1)

        # One write at a time: the database has one writer, and concurrent upserts would wait on it.
        def call(number, cmd, args):
            harness.stdin.write(json.dumps({"id": number, "cmd": cmd, "args": args}) + "\n")
            answer = json.loads(harness.stdout.readline())
            if "err" in answer:
                raise SystemExit(f"e2e/window/bench: FAILED: seeding: {answer['err']}")

        if count > 0:
            call(0, "upsert_folder", {"folder": FOLDER})
        for i in range(count):
            call(i + 1, "upsert_snippet", {"snippet": note(i)})
        harness.stdin.close()
        harness.wait()
        database = os.path.join(home, "data", "com.quillnest.app", "quillnest.db")
        subprocess.run(["sqlite3", database, "PRAGMA wal_checkpoint(TRUNCATE);"], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copyfile(database, path + ".part")
        os.replace(path + ".part", path)
        print(f"seeded {count} notes through the harness in {time.time() - started:.1f} s", flush=True)
        return path

    def expired_seed(self, count):
        """The database of `count` notes with as many archives beside them whose 30 days have run
        out, written straight into a copy (the schema is the program's, from the plain seed)."""
        path = os.path.join(self.options.seeds, f"seed-v{SEED_VERSION}-{count}-expired-{count}.db")
        if os.path.exists(path):
            return path
        shutil.copyfile(self.seeded_database(count), path + ".part")
        rows = [dict(note(i), id=f"00000000-0000-4000-9000-{i:012d}", content=f"Archived {note_text(i)}",
                     is_archived=True, archived_at=BASE_TIME - 40 * 86_400_000,
                     updated_at=BASE_TIME - i * 1000 - 500) for i in range(count)]
        columns = list(rows[0])
        with sqlite3.connect(path + ".part") as db:
            db.executemany(f"INSERT INTO snippets ({', '.join(columns)}) VALUES ({', '.join('?' * len(columns))})",
                           [tuple(row[c] for c in columns) for row in rows])
        os.replace(path + ".part", path)
        return path

    def home_with(self, count, seed=None):
        home = tempfile.mkdtemp(prefix=f"home-{count}-", dir=self.scratch)
        data = os.path.join(home, "data", "com.quillnest.app")
        os.makedirs(data)
        for name in ("cache", "config"):
            os.makedirs(os.path.join(home, name))
        shutil.copyfile(seed or self.seeded_database(count), os.path.join(data, "quillnest.db"))
        return home

    # ---------- the program under WebDriver

    def driver(self, home, config):
        script = os.path.join(home, "probe.js")
        with open(script, "w") as f:
            f.write(f"window.__probeConfig = {json.dumps(config)};\n")
            with open(os.path.join(HERE, "page_probe.js")) as probe:
                f.write(probe.read())
        env = dict(self.env(home), DISPLAY=self.display.name, QUILLNEST_WEBDRIVER_INIT_SCRIPT=script)
        driver = Driver(self.program, env)
        return driver

    def start(self, driver):
        driver.start()
        driver._session("POST", "/timeouts", {"script": 600_000, "pageLoad": 600_000})

    def program_pid(self, driver):
        for pid in shell_bench.children_of(driver.process.pid):
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().strip() == "quillnest":
                        return pid
            except OSError:
                pass
        return None

    def end_session(self, driver):
        """Ends the session; a page that no longer answers is ended by its process tree's ids."""
        pid = self.program_pid(driver)
        pids = shell_bench.tree(pid) if pid else []
        try:
            driver._request("DELETE", f"/session/{driver.session}", timeout=15)
        except (WebDriverError, OSError):
            pass
        driver.session = None
        for p in pids:
            try:
                os.kill(p, 9)
            except ProcessLookupError:
                pass

    def marks(self, driver, wanted, timeout):
        """Waits until every name in `wanted` is among the probe's marks; returns the marks."""
        deadline = time.time() + timeout
        marks = {}
        while time.time() < deadline:
            try:
                marks = driver._request("POST", f"/session/{driver.session}/execute/sync",
                                        {"script": "return window.__probe ? window.__probe.marks : null;",
                                         "args": []}, timeout=max(1, deadline - time.time())) or {}
            except (WebDriverError, OSError):
                marks = marks or {}
            if all(name in marks for name in wanted):
                return marks
            time.sleep(0.05)
        return marks

    # ---------- first list

    def static_page(self, count, then=None):
        """The bare window's page: `count` plain elements with the notes' texts. Once painted it
        sweeps its height, or runs `then` (a script that posts its own result)."""
        path = os.path.join(self.scratch, f"static-{count}{'-then' if then else ''}.html")
        body = "\n".join(f"<div>{html.escape(note_text(i))}</div>" for i in range(count))
        then = then or "setTimeout(() => sweep(document.scrollingElement, 600, (result) => post({ scroll: result })), 500);"
        with open(path, "w") as f:
            f.write(f"""<!doctype html><html><head><meta charset="UTF-8"><title>bare</title></head><body>
{body}
<script>
  const post = (value) => window.webkit.messageHandlers.bench.postMessage(JSON.stringify(value));
  // As the page's probe has it (page_probe.js): a message posted to the window from a frame callback.
  const afterPaint = (done) => requestAnimationFrame(() => {{
    const tag = `afterPaint ${{Math.random()}}`;
    const arrived = (event) => {{
      if (event.source !== window || event.data !== tag) return;
      window.removeEventListener("message", arrived, true);
      done(performance.now());
    }};
    window.addEventListener("message", arrived, true);
    window.postMessage(tag, "*");
  }});
  setTimeout(() => {{
    document.body.lastElementChild.previousElementSibling.getBoundingClientRect();
    const firstList = performance.now();
    afterPaint((painted) => {{
      post({{ firstList, firstListPainted: painted }});
      {SWEEP_FUNCTION}
      {then}
    }});
  }}, 0);
</script></body></html>""")
        return path

    def bare_run(self, page, wait_for=None):
        """Runs the bare window on `page`; returns what it posted (up to the result named
        `wait_for`, when given) and its process tree's PSS."""
        env = dict(os.environ, DISPLAY=self.display.name, NO_AT_BRIDGE="1",
                   HOME=tempfile.mkdtemp(prefix="bare-", dir=self.scratch))
        process = subprocess.Popen([self.bare, page], env=env, stdout=subprocess.PIPE, text=True)
        result = {}
        try:
            deadline = time.time() + 120
            while time.time() < deadline:
                line = process.stdout.readline()
                if not line:
                    break
                result.update(json.loads(line))
                if wait_for is None or wait_for in result:
                    break
            time.sleep(1)
            result["pss_mib"] = shell_bench.pss_kib(shell_bench.tree(process.pid)) / 1024
        finally:
            shell_bench.end(process)
        return result

    def app_first_list(self, driver):
        self.start(driver)
        try:
            marks = self.marks(driver, ["firstList", "firstListPainted"], 180)
            return marks
        finally:
            self.end_session(driver)

    def section_first(self):
        page = self.static_page(10_000)
        homes = {10_000: self.home_with(10_000), 1: self.home_with(1)}
        drivers = {n: self.driver(home, {"newest": "Note 0:"}) for n, home in homes.items()}
        runs = {"bare": [], 10_000: [], 1: []}
        loads = []
        try:
            for round_number in range(self.options.runs + 1):  # the first round warms caches
                outcome = {"bare": self.bare_run(page)}
                for n, driver in drivers.items():
                    outcome[n] = self.app_first_list(driver)
                if round_number > 0:
                    for key, value in outcome.items():
                        runs[key].append(value)
                loads.append(load())
        finally:
            for driver in drivers.values():
                driver.quit()

        def pick(key, name):
            return median([r[name] for r in runs[key] if name in r])

        base, base_paint = pick("bare", "firstList"), pick("bare", "firstListPainted")
        rows = {}
        for n in (10_000, 1):
            value, paint = pick(n, "firstList"), pick(n, "firstListPainted")
            rows[n] = {
                "first_list_ms": value, "first_list_painted_ms": paint,
                "ratio": value / base if value and base else None,
                "ratio_painted": paint / base_paint if paint and base_paint else None,
                "loading_painted_runs": sum("loadingPainted" in r for r in runs[n]),
                "empty_shown_runs": sum("emptyShown" in r for r in runs[n]),
                "runs_with_list": sum("firstList" in r for r in runs[n]),
                "runs": len(runs[n]),
            }
        self.results["first"] = {"bare_ms": base, "bare_painted_ms": base_paint, "notes": rows, "load": loads}

    def section_expired(self):
        """The first screenful with and without 10 000 expired archives; the purge deletes what it
        finds, so every start gets a fresh home."""
        seeds = {"alone": self.seeded_database(10_000), "with_expired": self.expired_seed(10_000)}
        runs = {case: [] for case in seeds}
        loads = []
        for round_number in range(self.options.runs + 1):  # the first round warms caches
            for case, seed in seeds.items():
                driver = self.driver(self.home_with(10_000, seed), {"newest": "Note 0:"})
                try:
                    self.start(driver)
                    marks = self.marks(driver, ["screenfulPainted"], 180)
                    self.end_session(driver)
                finally:
                    driver.quit()
                if round_number > 0:
                    runs[case].append(marks)
            loads.append(load())
        rows = {}
        for case, marks in runs.items():
            rows[case] = {name: median([m[name] for m in marks if name in m])
                          for name in ("firstListPainted", "screenfulPainted")}
            rows[case]["runs_with_screenful"] = sum("screenfulPainted" in m for m in marks)
            rows[case]["runs"] = len(marks)
        alone, expired = rows["alone"]["screenfulPainted"], rows["with_expired"]["screenfulPainted"]
        self.results["expired"] = dict(rows, ratio=expired / alone if alone and expired else None, load=loads)

    # ---------- a session at 10 000 notes: actions, search, scroll

    def element(self, driver, script, *args):
        found = driver.eval(script, *args)
        if not found:
            raise RuntimeError(f"no element for: {script}")
        return found

    def act(self, driver, *sources):
        driver._session("POST", "/actions", {"actions": list(sources)})
        driver._session("DELETE", "/actions")

    def hover(self, driver, element):
        driver.eval("arguments[0].scrollIntoView({ block: 'center' });", element)
        self.act(driver, {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                          "actions": [{"type": "pointerMove", "duration": 0, "origin": element, "x": 0, "y": 0}]})

    def click(self, driver, element):
        driver._session("POST", f"/element/{element[ELEMENT]}/click", {})

    def keys(self, driver, *values, modifier=None):
        steps = [{"type": "keyDown", "value": modifier}] if modifier else []
        for value in values:
            steps += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if modifier:
            steps.append({"type": "keyUp", "value": modifier})
        self.act(driver, {"type": "key", "id": "keyboard", "actions": steps})

    def run_async(self, driver, script, *args, timeout=600):
        return driver._request("POST", f"/session/{driver.session}/execute/async",
                               {"script": script, "args": list(args)}, timeout=timeout)

    def settle(self, driver, quiet_ms=400):
        """Waits until the document has not changed for `quiet_ms` (slices of cards included)."""
        self.run_async(driver, """const [quiet, done] = arguments;
            let timer = setTimeout(finish, quiet);
            const observer = new MutationObserver(() => { clearTimeout(timer); timer = setTimeout(finish, quiet); });
            observer.observe(document, { childList: true, subtree: true, characterData: true, attributes: true });
            function finish() { observer.disconnect(); done(true); }""", quiet_ms)

    def measure(self, driver, event, condition, trigger, *args, timeout=120):
        """Arms a listener for `event`; `trigger` sends the input; returns event -> paint of the result.

        `condition` is the body of a function of (a, b) (the `args`, elements included) that is true
        once the result is in the document; it is checked at every frame after the event. The input
        comes after the quiet time of the bare window's changes, counted from the last step that set
        the action up (a card scrolled into view, hovered, its menu opened): the click is timed, not
        the drawing those steps left to do, as a user clicks what they already see."""
        self.settle(driver)
        driver.eval("""const [event, a, b] = arguments;
            const condition = (a, b) => { %s };
            const act = (window.__act = { done: false });
            document.addEventListener(event, () => {
              act.t0 = performance.now();
              const poll = () => {
                if (condition(a, b)) {
                  window.__probe.afterThisFrame((t) => { act.latency = t - act.t0; act.done = true; });
                } else requestAnimationFrame(poll);
              };
              requestAnimationFrame(poll);
            }, { capture: true, once: true });""" % condition, event, *args)
        trigger()
        deadline = time.time() + timeout
        while time.time() < deadline:
            latency = driver.eval("return window.__act.done ? window.__act.latency : null;")
            if latency is not None:
                self.settle(driver)
                return latency
            time.sleep(0.05)
        seen = driver.eval(CARDS_JS + "return [...Array(3).keys()].map((i) => cardAt(i)?.textContent.slice(0, 40));")
        raise RuntimeError(f"no result within {timeout} s: {condition} (first cards: {seen})")

    def card(self, driver, index):
        return self.reveal(driver, self.element(driver, CARDS_JS + "return cardAt(arguments[0]);", index))

    def reveal(self, driver, card):
        """Scrolls `card` to the middle of the list. A chunk far from view does not draw its cards,
        so the chunk is scrolled to first, and the card once the chunk draws it."""
        driver.eval("arguments[0].parentElement.scrollIntoView({ block: 'center' });", card)
        deadline = time.time() + 30
        while driver.eval("return arguments[0].parentElement.hasAttribute('data-far');", card):
            if time.time() > deadline:
                raise RuntimeError("a chunk scrolled into view did not draw its cards")
            time.sleep(0.05)
        driver.eval("arguments[0].scrollIntoView({ block: 'center' });", card)
        return card

    def in_card(self, driver, card, selector, timeout=30):
        # The toolbar is built when the pointer comes over the card, which a busy page does late.
        deadline = time.time() + timeout
        while True:
            found = driver.eval("return arguments[0].querySelector(arguments[1]);", card, selector)
            if found or time.time() > deadline:
                return found or self.element(driver, "return null;")
            time.sleep(0.1)

    def menu_item(self, driver, card, label):
        return self.element(driver, """return [...arguments[0].querySelectorAll('[role=menuitem]')]
            .find((item) => item.textContent.trim() === arguments[1]);""", card, label)

    def button(self, driver, text):
        return self.element(driver, """return [...document.querySelectorAll('button')]
            .find((b) => b.textContent.trim().startsWith(arguments[0]));""", text)

    def actions_session(self, driver):
        reps = self.options.reps
        # Filled as the actions go, so that a page that stops answering leaves what was measured.
        results = self.action_samples = {}
        first_is = "const c = document.querySelector('main ul > li'); return !!c && c.textContent.startsWith(a);"

        def record(name, value):
            results.setdefault(name, []).append(value)

        # Quick-save: type, then the sending chord (Shift+Enter by default).
        box = self.element(driver, "return document.querySelector('main textarea');")
        for k in range(reps):
            self.click(driver, box)
            text = f"bench note {k} {time.time_ns()}"
            driver._session("POST", f"/element/{box[ELEMENT]}/value", {"text": text})
            record("quick-save", self.measure(
                driver, "keydown",
                CARDS_JS + "return [...Array(60).keys()].some((i) => cardAt(i)?.textContent.startsWith(a));",
                lambda: self.keys(driver, "\ue007", modifier="\ue008"), text))

        # The three toggles, on and off again, on a card near the top. A pin moves the card to
        # another chunk of the list, where it is drawn anew: it is found again by its text.
        by_text = CARDS_JS + """const cardWith = (text) => { for (let i = 0; i < 120; i++) {
            const card = cardAt(i); if (card && card.querySelector('p')?.textContent === text) return card; } return null; };"""
        for flag, name in (("isPinned", "pin"), ("isFavorite", "favourite"), ("isTodo", "to-do")):
            text = driver.eval("return arguments[0].querySelector('p').textContent;", self.card(driver, 30))
            for k in range(reps):
                card = self.reveal(driver, self.element(driver, by_text + "return cardWith(arguments[0]);", text))
                self.hover(driver, card)
                toggle = self.in_card(driver, card, f"[data-flag={flag}]")
                before = driver.eval("return arguments[0].getAttribute('aria-pressed');", toggle)
                record(name, self.measure(
                    driver, "click", by_text + f"const t = cardWith(a)?.querySelector('[data-flag={flag}]');"
                    " return !!t && t.getAttribute('aria-pressed') !== b;",
                    lambda: self.click(driver, toggle), text, before))

        # Archive and delete through the menu: the card leaves the list. The notes that leave it
        # here or are edited later are kept, to know the first card of a folder or a tag.
        gone = set()
        for label, name in (("Archive", "archive"), ("Delete", "delete")):
            for k in range(reps):
                card = self.card(driver, 25)
                gone.add(driver.eval("return arguments[0].querySelector('p').textContent.split(':')[0];", card))
                self.hover(driver, card)
                self.click(driver, self.in_card(driver, card, "[aria-expanded]"))
                item = self.menu_item(driver, card, label)
                record(name, self.measure(driver, "click", "return !a.isConnected;",
                                          lambda: self.click(driver, item), card))

        # Edit and save.
        for k in range(reps):
            card = self.card(driver, 28)
            gone.add(driver.eval("return arguments[0].querySelector('p').textContent.split(':')[0];", card))
            self.hover(driver, card)
            self.click(driver, self.in_card(driver, card, "[aria-expanded]"))
            self.click(driver, self.menu_item(driver, card, "Edit"))
            editor = self.in_card(driver, card, "textarea")
            driver._session("POST", f"/element/{editor[ELEMENT]}/clear", {})
            text = f"edited {k} {time.time_ns()}"
            driver._session("POST", f"/element/{editor[ELEMENT]}/value", {"text": text})
            save = self.element(driver, """return [...arguments[0].querySelectorAll('button')]
                .find((b) => b.textContent.trim() === 'Save');""", card)
            record("edit save", self.measure(
                driver, "click", "const p = a.querySelector('p'); return !!p && p.textContent === b;",
                lambda: self.click(driver, save), card, text))

        # Folder and tag selection in the sidebar, and back to all, which shows the card that is
        # first now: the steps above may have put one of theirs there.
        all_first = driver.eval("return document.querySelector('main ul > li p').textContent.slice(0, 24);")
        for row, member, name in (("Work", lambda i: i % 5 == 1, "folder"), ("#topic3", lambda i: i % 40 == 3, "tag")):
            first = next(f"Note {i}:" for i in range(10_000) if member(i) and f"Note {i}" not in gone)
            for k in range(reps):
                target = self.element(driver, """return [...document.querySelectorAll('aside button')]
                    .find((b) => b.textContent.trim().startsWith(arguments[0]));""", row)
                record(f"{name} selection", self.measure(driver, "click", first_is,
                                                         lambda: self.click(driver, target), first))
                record(f"{name} back to all", self.measure(driver, "click", first_is,
                                                           lambda: self.click(driver, target), all_first))

        # A view switch away and back. The screen left may stay in the page for a moment, out of
        # view, while its cards go: the switch is done once the new screen is in view and the
        # list is not.
        in_view = "(e) => { const r = e.getBoundingClientRect(); return r.right > 0 && r.bottom > 0 && r.width > 0; }"
        for k in range(reps):
            away = self.button(driver, "Discovery")
            lst = self.element(driver, "return document.querySelector('main ul');")
            record("view away", self.measure(
                driver, "click", f"const inView = {in_view}; return (!a.isConnected || !inView(a)) && "
                "[...document.querySelectorAll('main')].some((m) => inView(m) && !m.contains(a) && m.textContent !== '');",
                lambda: self.click(driver, away), lst))
            back = self.button(driver, "Snippets")
            record("view back", self.measure(driver, "click", first_is, lambda: self.click(driver, back), all_first))
        return summarise(results)

    def search_session(self, driver):
        box = self.element(driver, "return document.querySelector('aside input');")
        self.click(driver, box)
        driver.eval("""window.__keys = [];
            document.addEventListener('keydown', () => {
              const start = performance.now();
              window.__probe.afterPaint((t) => window.__keys.push(t - start));
            }, true);
            window.__typingFrom = performance.now();""")
        query = "note 77"
        for key in [*query, *["\ue003"] * len(query)]:
            self.keys(driver, key)
            time.sleep(0.12)
        last_key = driver.eval("return performance.now();")
        settle_start = time.time()
        driver.wait_for(CARDS_JS + """const c = document.querySelector('main ul > li');
            return !!c && c.textContent.startsWith('Note 0:') && cardCount() > 9000;""",
                        timeout=120)
        settled = (time.time() - settle_start) * 1000
        keys = driver.eval("return window.__keys;")
        longest = driver.eval("return window.__probe.gapSince(window.__typingFrom);")
        return {"keystrokes": len(keys), "p50_ms": median(keys), "p90_ms": p90(keys), "max_ms": max(keys),
                "longest_task_ms": longest, "full_list_back_after_last_key_ms": settled,
                "typed_until_ms": last_key}

    def scroll_session(self, driver):
        scroller = self.element(driver, CARDS_JS + "return groups().parentElement;")
        sweep = self.run_async(driver, SWEEP_FUNCTION + "const [el, frames, done] = arguments; sweep(el, frames, done);",
                           scroller, 600)
        driver.eval("arguments[0].scrollTop = 0;", scroller)
        time.sleep(0.5)
        smooth = self.run_async(driver, """const [el, done] = arguments; const stamps = []; let i = 0;
            const tick = (t) => { stamps.push(t); if (++i > 300 || t - stamps[0] > 30000) {
                const gaps = stamps.slice(1).map((s, k) => s - stamps[k]).sort((x, y) => x - y);
                done({ median_ms: gaps[Math.floor(gaps.length / 2)], max_ms: gaps[gaps.length - 1] });
              } else { el.scrollTop += 120; requestAnimationFrame(tick); } };
            requestAnimationFrame(tick);""", scroller)
        driver.eval("arguments[0].scrollTop = 0;", scroller)
        return {"whole_list": sweep, "from_top_120px": smooth}

    def section_session(self, sections):
        home = self.home_with(10_000)
        driver = self.driver(home, {"newest": "Note 0:", "expected": 10_000, "heartbeat": True})
        try:
            self.start(driver)
            marks = self.marks(driver, ["allCardsPainted"], 300)
            if "allCardsPainted" not in marks:
                raise RuntimeError("the 10 000 cards did not arrive")
            self.settle(driver)
            for name, measure in (("scroll", self.scroll_session), ("search", self.search_session),
                                  ("actions", self.actions_session)):
                if name in sections:
                    try:
                        self.results[name] = dict(measure(driver), load=load())
                    except (RuntimeError, WebDriverError, OSError) as error:
                        if name == "actions" and getattr(self, "action_samples", None):
                            self.results[name] = dict(summarise(self.action_samples), load=load())
                        self.results.setdefault("errors", []).append(f"{name}: {error}")
                        print(f"e2e/window/bench: {name} failed: {error}", file=sys.stderr)
        finally:
            self.end_session(driver)
            driver.quit()

    # ---------- 100 000 notes and memory

    def wait_complete(self, count, timeout):
        """Starts the program over `count` notes; returns marks, PSS and the process start."""
        home = self.home_with(count)
        config = {"newest": "Note 0:" if count else None, "expected": count, "heartbeat": True}
        driver = self.driver(home, config)
        try:
            self.start(driver)
            pid = self.program_pid(driver)
            started = process_start_epoch_ms(pid) if pid else None
            if count == 0:
                driver.wait_for("return !!window.__probe && document.body.textContent.includes('No snippets yet');")
                marks = {}
            else:
                marks = self.marks(driver, ["allCardsPainted"], timeout)
            time.sleep(2)
            pss = shell_bench.pss_kib(shell_bench.tree(pid)) / 1024 if pid else None
            outcome = {"marks": marks, "pss_mib": pss}
            try:
                origin = driver._request("POST", f"/session/{driver.session}/execute/sync",
                                         {"script": CARDS_JS + "return [performance.timeOrigin, window.__probe.maxGap,"
                                                    " document.querySelector('main ul') ? cardCount() : 0];",
                                          "args": []}, timeout=30)
                outcome.update(time_origin=origin[0], max_gap_ms=origin[1], cards=origin[2])
                if started is not None and "screenfulPainted" in marks:
                    outcome["screenful_from_process_start_ms"] = origin[0] + marks["screenfulPainted"] - started
            except (WebDriverError, OSError) as error:
                outcome["unresponsive"] = str(error)[:200]
            return outcome
        finally:
            self.end_session(driver)
            driver.quit()

    def section_large(self):
        outcome = self.wait_complete(100_000, self.options.large_timeout)
        self.results["large"] = dict(outcome, load=load())

    def section_memory(self):
        memory = {}
        for count in (0, 10_000):
            memory[count] = self.wait_complete(count, 300)["pss_mib"]
        if "large" in self.results:
            memory[100_000] = self.results["large"]["pss_mib"]
        memory["bare_static_10000"] = self.bare_run(self.static_page(10_000))["pss_mib"]
        self.results["memory"] = dict(memory, load=load())

    def section_bare_scroll(self):
        self.results["bare_scroll"] = self.bare_run(self.static_page(10_000), wait_for="scroll").get("scroll")

    def section_bare_changes(self):
        page = self.static_page(10_000, then=CHANGES_SCRIPT % self.options.reps)
        changes = self.bare_run(page, wait_for="changes").get("changes")
        self.results["bare_changes"] = dict(summarise(changes), load=load()) if changes else None

    def run(self):
        sections = self.options.sections.split(",")
        self.build()
        self.display = shell_bench.Display()
        try:
            if "first" in sections:
                self.section_first()
            if "expired" in sections:
                self.section_expired()
            if {"actions", "search", "scroll"} & set(sections):
                self.section_session(sections)
            if "scroll" in sections:
                self.section_bare_scroll()
            if "actions" in sections:
                self.section_bare_changes()
            if "large" in sections and not self.options.skip_100k:
                self.section_large()
            if "memory" in sections:
                self.section_memory()
        finally:
            self.display.close()
            shutil.rmtree(self.scratch, ignore_errors=True)
        self.results["load_end"] = load()
        with open(os.path.join(self.build_dir, "page-bench.json"), "w") as f:
            json.dump(self.results, f, indent=2)
        report(self.results)


def summarise(samples):
    return {name: {"p50_ms": median(v), "p90_ms": p90(v), "samples": v} for name, v in samples.items()}


def process_start_epoch_ms(pid):
    with open(f"/proc/{pid}/stat") as f:
        start_ticks = int(f.read().rsplit(")", 1)[1].split()[19])
    with open("/proc/stat") as f:
        boot = next(int(line.split()[1]) for line in f if line.startswith("btime"))
    return (boot + start_ticks / os.sysconf("SC_CLK_TCK")) * 1000


# A sweep of a scrolling element over its whole height in `frames` frames; reports the median and
# longest rAF interval.
SWEEP_FUNCTION = """function sweep(el, frames, done) {
  const max = el.scrollHeight - el.clientHeight;
  const stamps = [];
  let i = 0;
  el.scrollTop = 0;
  const tick = (t) => {
    stamps.push(t);
    // At most 60 s: a page that draws a frame a second would take ten minutes.
    if (++i > frames || t - stamps[0] > 60000) {
      const gaps = stamps.slice(1).map((s, k) => s - stamps[k]).sort((x, y) => x - y);
      done({ median_ms: gaps[Math.floor(gaps.length / 2)], max_ms: gaps[gaps.length - 1], height: max, frames: gaps.length });
    } else {
      el.scrollTop = Math.round((max * i) / frames);
      requestAnimationFrame(tick);
    }
  };
  requestAnimationFrame(tick);
}
"""


# The bare window's part of the actions: on its static page, after the same quiet time that every
# action waits for (Bench.settle), a change that moves the elements below it, and one that does
# not, each timed to the next paint as the actions are. What the web view itself needs for such a
# change after a pause, beside what the page needs for an action.
CHANGES_SCRIPT = """const items = document.body.children;
const changes = {
  "insert at the top": () => document.body.prepend(items[40].cloneNode(true)),
  "remove the 25th": () => items[25].remove(),
  "move the 30th to the top": () => document.body.prepend(items[30]),
  "edit the 3rd's text": () => { items[3].textContent += " edited"; },
};
(async () => {
  const out = {};
  for (const [name, change] of Object.entries(changes)) {
    out[name] = [];
    for (let k = 0; k < %d; k++) {
      await new Promise((resolve) => setTimeout(resolve, 400));
      const started = performance.now();
      change();
      out[name].push((await new Promise((resolve) => afterPaint(resolve))) - started);
    }
  }
  post({ changes: out });
})();"""


def report(r):
    print(f"\nload average: start {r['load_start']}, end {r['load_end']}")
    for error in r.get("errors", []):
        print(f"FAILED section {error}")
    if "first" in r:
        f = r["first"]
        print(f"\nfirst list (navigation start -> newest card in the document, laid out, page free; "
              f"median of runs) — target <= 2x bare (aim 1.5x); loads {', '.join(f['load'])}")
        print(f"  bare window, static page of 10 000 texts: {fmt(f['bare_ms'])} (painted {fmt(f['bare_painted_ms'])})")
        for n, row in f["notes"].items():
            ratio = "-" if row["ratio"] is None else f"{row['ratio']:.2f}x"
            print(f"  page at {n} notes: {fmt(row['first_list_ms'])} = {ratio} bare; painted "
                  f"{fmt(row['first_list_painted_ms'])}; list in {row['runs_with_list']}/{row['runs']} runs; "
                  f"'Loading snippets...' painted in {row['loading_painted_runs']}/{row['runs']}; "
                  f"'No snippets yet' shown in {row['empty_shown_runs']}/{row['runs']}")
    if "expired" in r:
        e = r["expired"]
        ratio = "-" if e["ratio"] is None else f"{e['ratio']:.2f}x"
        print(f"\nfirst screenful at 10 000 notes (navigation start -> painted; median of runs), with 10 000 "
              f"expired archives beside them = {ratio} alone; loads {', '.join(e['load'])}")
        for case in ("alone", "with_expired"):
            row = e[case]
            print(f"  {case.replace('_', ' '):13} screenful {fmt(row['screenfulPainted'])}, first cards "
                  f"{fmt(row['firstListPainted'])} ({row['runs_with_screenful']}/{row['runs']} runs)")
    if "actions" in r:
        a = r["actions"]
        print(f"\nactions at 10 000 (event -> paint of the result) — target p90 <= 100 ms; load {a['load']}")
        for name, row in a.items():
            if name != "load":
                print(f"  {name:22} p50 {fmt(row['p50_ms']):>9}  p90 {fmt(row['p90_ms']):>9}  max {fmt(max(row['samples'])):>9}  (samples in order: {' '.join(f'{v:.0f}' for v in row['samples'])})")
    if r.get("bare_changes"):
        b = r["bare_changes"]
        print(f"  bare window, static page of 10 000 texts, a change after 400 ms quiet -> next paint; load {b['load']}")
        for name, row in b.items():
            if name != "load":
                print(f"    {name:26} p50 {fmt(row['p50_ms']):>9}  p90 {fmt(row['p90_ms']):>9}  (samples in order: {' '.join(f'{v:.0f}' for v in row['samples'])})")
    if "search" in r:
        s = r["search"]
        print(f"\nsearch at 10 000 — target keystroke p90 <= 100 ms, no task > 100 ms; load {s['load']}")
        print(f"  keystroke -> next paint: p50 {fmt(s['p50_ms'])}, p90 {fmt(s['p90_ms'])}, max {fmt(s['max_ms'])} "
              f"({s['keystrokes']} keys); longest task while typing {fmt(s['longest_task_ms'])}; "
              f"full list back {fmt(s['full_list_back_after_last_key_ms'])} after the last key")
    if "scroll" in r:
        s = r["scroll"]
        bare = r.get("bare_scroll") or {}
        print(f"\nscroll at 10 000 (rAF intervals) — target median <= 20 ms; load {s['load']}")
        print(f"  whole list in 600 frames: median {fmt(s['whole_list']['median_ms'])}, longest "
              f"{fmt(s['whole_list']['max_ms'])} ({s['whole_list'].get('frames')} frames); bare page: median {fmt(bare.get('median_ms'))}, "
              f"longest {fmt(bare.get('max_ms'))}")
        print(f"  120 px a frame from the top: median {fmt(s['from_top_120px']['median_ms'])}, longest "
              f"{fmt(s['from_top_120px']['max_ms'])}")
    if "large" in r:
        g = r["large"]
        m = g.get("marks", {})
        print(f"\n100 000 notes — target first screenful <= 3 s from process start, no block > 200 ms, "
              f"every card, PSS < 1 GiB; load {g['load']}")
        print(f"  first screenful from process start: {fmt(g.get('screenful_from_process_start_ms'))}; "
              f"all cards {'present' if 'allCards' in m else 'NOT present'} "
              f"({g.get('cards', '?')} cards) at {fmt(m.get('allCardsPainted'))} from navigation start; "
              f"longest heartbeat gap {fmt(g.get('max_gap_ms'))}; PSS {fmt(g.get('pss_mib'), 'MiB')}"
              + (f"; page unresponsive: {g['unresponsive']}" if "unresponsive" in g else ""))
    if "memory" in r:
        m = r["memory"]
        print(f"\nwhole process-tree PSS, list complete; load {m['load']}")
        for key, value in m.items():
            if key != "load":
                print(f"  {key}: {fmt(value, 'MiB')}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    # With 6 samples the p90 would be their largest, one stall deciding it; 20 give a p90 that
    # leaves out the largest one only.
    parser.add_argument("--reps", type=int, default=20, help="repetitions of each action")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "page-bench"))
    parser.add_argument("--seeds", default=os.path.join(ROOT, "build", "page-bench-seeds"),
                        help="where the seeded databases are kept between runs")
    parser.add_argument("--sections", default="first,expired,scroll,search,actions,large,memory")
    parser.add_argument("--skip-100k", action="store_true")
    parser.add_argument("--no-page-build", action="store_true", help="measure the page as last built in dist/")
    parser.add_argument("--no-build", action="store_true", help="measure the programs already built in DIR")
    parser.add_argument("--large-timeout", type=float, default=180)
    Bench(parser.parse_args()).run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
