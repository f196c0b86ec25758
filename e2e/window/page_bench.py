#!/usr/bin/env python3
"""Page benchmark in the real window: the program's page in WebKitGTK against a bare window.

  e2e/window/bench [--runs N] [--reps N] [--bursts N] [--build DIR] [--sections first,scroll,...]
                   [--seed tagged|plain] [--baseline LABEL=DIR ...] [--label LABEL]
                   [--growth-counts 1000,...] [--growth-runs N] [--skip-100k]
                   [--no-page-build] [--no-build] [--large-timeout S]

Builds the page (npm run build) and, in DIR (default build/page-bench), the WebDriver build of
the program, the bare window (native/bench/page_bare_window.cpp) and the command harness; starts
its own Xvfb + openbox; seeds notes into temporary data directories (the first 500 through the
harness, the rest as the same rows; the seeded databases are kept in build/page-bench-seeds and
copied for each case). The seed is "tagged" by default: notes of about 80 characters with 3 tags
each out of 350 names, a few common and most rare; "plain" is the earlier one tag of 40 names.
With --baseline, another build's program (DIR/quillnest, a WebDriver build, with its page in
DIR/dist) is measured in the same run, taking turns with this one in every round. Every figure
is a median (actions: p50, p90 and the largest of 20 samples each) with the machine's load
average; ratios are against the bare window in the same run. Times "from process start" count
from the process's start in /proc/PID/stat (clock ticks of CLOCK_BOOTTIME), read against the
boot clock. Sections:

  first    first list, navigation start -> the newest note's card in the document, laid out,
           with the page free to run script (and the next paint), at 10 000 notes and at 1 note,
           against the bare window loading a static page of the same 10 000 texts in plain
           elements; also whether "Loading snippets..." was painted and whether "No snippets
           yet" was ever shown before the list. From process start, at 10 000: the first
           screenful and every card painted, beside the bare window's first screenful and all
           its rows painted.
  assets   JavaScript and CSS before the first screen, raw and brotli (quality 11): the files
           dist/index.html names, and those the document named (with what it had imported on
           demand) when "Loading snippets..." showed and when the first list came (needs "first").
  actions  at 10 000: key or click -> the paint that shows the result, for quick-save (from the
           send key, Enter of Shift+Enter), pin, favourite, to-do, archive, delete, edit save,
           folder and tag selection (and back), a view switch away and back, each input 400 ms
           after the page last changed. Beside them, the bare window on its static page: an
           element inserted, removed, moved and edited after the same quiet time; each action's
           p90 over the bare change of its kind.
  search   at 10 000: each keystroke typing "note 77" and deleting it -> next paint; the longest
           main-thread task while typing (a 10 ms timer heartbeat's longest gap); the time from
           the last key to the settled list.
  burst    at 10 000: 300 keys typed 1 ms apart (xdotool) into the quick-save box, the first
           keydown -> the paint that shows the whole text, against a bare WebKitGTK textarea.
  scroll   at 10 000: rAF frame intervals while sweeping the whole list (600 frames) and while
           scrolling 120 px a frame from the top (300 frames); the bare page does the same sweep.
  switches at 10 000, in a window of its own: the first switch to each screen, then to each
           language in the settings screen, click or choice -> the paint that shows it.
  expired  first screenful (navigation start -> the first paint with the list area filled with
           cards) at 10 000 active notes with 10 000 archives past their 30 days beside them,
           against the same 10 000 notes alone; each start over a fresh copy of the database.
  growth   at 1 000, 10 000, 100 000 and 300 000 notes (--growth-counts): from process start the
           first screenful and every card painted, the longest heartbeat gap from the first
           script until every card is present, and the whole process tree's PSS (the program and
           its web processes) two seconds later; each beside the bare window on a static page of
           the same texts (its first screenful, all rows painted, longest gap, PSS).

It prints the table and writes it to DIR/page-bench.json. Targets: every card
<= 1.5x the bare window (300 000: 1.2x); first screenful at 100 000 <= 1 s from process start;
no block > 100 ms at 100 000 (200 ms at 300 000); PSS <= 1.2x bare; action p90 <= 1.5x the bare
change (send <= 1.2x the bare insert); burst <= 1.3x the bare textarea; first page <= 253 KB
raw, 70 KB brotli. It is not a test: nothing passes or fails.
"""

import argparse
import html
import html.parser
import json
import os
import random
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
SEED_VERSION = 2
BASE_TIME = 1_760_000_000_000
WORDS = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split()
FOLDER = {"id": "00000000-0000-4000-8000-f00000000001", "name": "Work", "created_at": BASE_TIME}
# Notes seeded through the harness; the rest of a large seed is written straight into the same
# tables as the same rows (the harness takes about 4 ms a note: 20 minutes for 300 000).
HARNESS_NOTES = 500


class PlainSeed:
    """One tag of 40 names per note, the note's text 60-90 characters."""

    name = "plain"
    # The sidebar's tag row that the actions select, and which notes carry that tag.
    tag_row = "#topic3"

    def text(self, i):
        sentence = " ".join(WORDS[(i * 7 + k * 3) % len(WORDS)] for k in range(8 + i % 7))
        return f"Note {i}: {sentence} #topic{i % 40}"

    def tags(self, i):
        return [f"topic{i % 40}"]

    def has_tag_row(self, i):
        return i % 40 == 3


TAG_STEMS = """work home ideas reading recipes travel garden music health fitness money taxes family kids
school books movies games code python rust linux design meeting project client invoice shopping
errands car house repair photos art writing poetry journal dreams quotes learning spanish japanese
math science history news podcast coffee cooking""".split()
TAG_SUFFIXES = ["", "-notes", "-ideas", "-todo", "-2025", "-ref", "-later"]
TAG_NAMES = [stem + suffix for suffix in TAG_SUFFIXES for stem in TAG_STEMS]  # 350 names


class TaggedSeed:
    """Notes as people keep them: about 80 characters with 3 tags each out of 350 names, a few
    names common and most rare (a name's index is drawn as 350 u^2 for u uniform)."""

    name = "tagged"
    # No other name begins with it, so the row's text (name, then count) is not mistaken.
    tag_row = "#garden-ref"

    def __init__(self):
        self.cache = {}

    def tags(self, i):
        picked = self.cache.get(i)
        if picked is None:
            draw = random.Random(i)
            picked = []
            while len(picked) < 3:
                name = TAG_NAMES[int(len(TAG_NAMES) * draw.random() ** 2)]
                if name not in picked:
                    picked.append(name)
            self.cache = {i: picked}
        return picked

    def text(self, i):
        tags = " ".join(f"#{name}" for name in self.tags(i))
        words = [f"Note {i}:"]
        k = 0
        while len(" ".join(words)) + len(tags) < 76:
            words.append(WORDS[(i * 7 + k * 3) % len(WORDS)])
            k += 1
        return f"{' '.join(words)} {tags}"

    def has_tag_row(self, i):
        return self.tag_row[1:] in self.tags(i)


SEEDS = {seed.name: seed for seed in (PlainSeed(), TaggedSeed())}


def note(seed, i):
    return {"id": f"00000000-0000-4000-8000-{i:012d}", "content": seed.text(i), "tags": ",".join(seed.tags(i)),
            "folder_id": FOLDER["id"] if i % 5 == 1 else None, "is_pinned": i % 500 == 0,
            "is_favorite": i % 7 == 0, "is_todo": i % 11 == 0, "is_done": False, "is_archived": False,
            "archived_at": None, "deleted_at": None, "created_at": BASE_TIME - i * 1000,
            "updated_at": BASE_TIME - i * 1000}


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def rounds(count, measure, warm_up=True):
    """`measure()` run `count` times, after one round more that warms the caches and is not kept
    (unless not `warm_up`): the kept outcomes, and the load after every round."""
    outcomes, loads = [], []
    for number in range(count + warm_up):
        outcome = measure()
        if number >= warm_up:
            outcomes.append(outcome)
        loads.append(load())
    return outcomes, loads


def median(values):
    return statistics.median(values) if values else None


# The processes of a window's tree by what they are: the program itself (the root), its web
# processes and its network process (their names as /proc cuts them to 15 characters).
PROCESS_ROLES = {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}


def pss_parts(pid):
    """The PSS of `pid`'s tree, in MiB, by role: the program, the web process(es), the network
    process and any other child."""
    parts = {}
    for each in shell_bench.tree(pid):
        try:
            with open(f"/proc/{each}/comm") as f:
                role = "program" if each == pid else PROCESS_ROLES.get(f.read().strip(), "other")
        except OSError:
            continue
        parts[role] = parts.get(role, 0) + shell_bench.pss_kib([each]) / 1024
    return parts


def p90(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.9 * len(ordered)))] if ordered else None


def fmt(value, unit="ms"):
    return "-" if value is None else f"{value:.0f} {unit}" if value >= 10 else f"{value:.1f} {unit}"


class Bench:
    def __init__(self, options):
        self.options = options
        self.build_dir = options.build
        self.seed = SEEDS[options.seed]
        self.results = {"load_start": load(), "seed": options.seed}
        self.scratch = tempfile.mkdtemp(prefix="quillnest-page-bench-")

    # ---------- building and seeding

    def build(self):
        self.program = os.path.join(self.build_dir, "quillnest")
        # The programs measured, by label: this build's and each --baseline build's, in turn in
        # every round; each with the page it embeds (DIR/dist), for the first page's size.
        self.programs = {self.options.label: self.program}
        self.dists = {self.options.label: os.path.join(ROOT, "dist")}
        for spec in self.options.baseline:
            label, _, directory = spec.partition("=")
            if not label or not directory or label in self.programs:
                raise SystemExit(f"e2e/window/bench: FAILED: --baseline wants a new LABEL=DIR, not {spec!r}")
            self.programs[label] = os.path.join(os.path.abspath(directory), "quillnest")
            self.dists[label] = os.path.join(os.path.abspath(directory), "dist")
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
        for path in (*self.programs.values(), self.bare, self.harness):
            if not os.access(path, os.X_OK):
                raise SystemExit(f"e2e/window/bench: FAILED: {path} was not built")

    def env(self, home):
        return dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CACHE_HOME=f"{home}/cache",
                    XDG_CONFIG_HOME=f"{home}/config", NO_AT_BRIDGE="1")

    def seeded_database(self, count):
        """A database of `count` notes of the seed (and the folder), made once and kept: the first
        HARNESS_NOTES through the harness, the rest written as the same rows in one transaction."""
        seed = self.seed
        os.makedirs(self.options.seeds, exist_ok=True)
        path = os.path.join(self.options.seeds, f"seed-v{SEED_VERSION}-{seed.name}-{count}.db")
        if os.path.exists(path):
            return path
        home = tempfile.mkdtemp(prefix="quillnest-seed-", dir=self.scratch)
        started = time.time()
        harness = subprocess.Popen([self.harness], env=self.env(home), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True, bufsize=1)
        answers = shell_bench.LineReader(harness)

        # One write at a time: the database has one writer, and concurrent upserts would wait on it.
        def call(number, cmd, args):
            harness.stdin.write(json.dumps({"id": number, "cmd": cmd, "args": args}) + "\n")
            line = answers.readline(time.time() + 60, f"the answer to {cmd}")
            if not line:
                raise SystemExit(f"e2e/window/bench: FAILED: seeding: the harness ended (status {harness.wait()})")
            answer = json.loads(line)
            if "err" in answer:
                raise SystemExit(f"e2e/window/bench: FAILED: seeding: {answer['err']}")

        if count > 0:
            call(0, "upsert_folder", {"folder": FOLDER})
        for i in range(min(count, HARNESS_NOTES)):
            call(i + 1, "upsert_snippet", {"snippet": note(seed, i)})
        harness.stdin.close()
        harness.wait()
        database = os.path.join(home, "data", "com.quillnest.app", "quillnest.db")
        if count > HARNESS_NOTES:
            self.write_rows(database, range(HARNESS_NOTES, count))
        subprocess.run(["sqlite3", database, "PRAGMA wal_checkpoint(TRUNCATE);"], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copyfile(database, path + ".part")
        os.replace(path + ".part", path)
        print(f"seeded {count} {seed.name} notes in {time.time() - started:.1f} s", flush=True)
        return path

    def write_rows(self, database, numbers):
        """The rows upsert_snippet writes for these notes, and their tag names as it records them."""
        columns = ("id", "content", "tags", "folder_id", "is_pinned", "is_favorite", "is_todo", "is_done",
                   "is_archived", "archived_at", "deleted_at", "created_at", "updated_at")
        connection = sqlite3.connect(database)
        try:
            with connection:
                for i in numbers:
                    row = note(self.seed, i)
                    connection.execute(f"INSERT INTO snippets ({', '.join(columns)}) VALUES "
                                       f"({', '.join('?' * len(columns))})",
                                       [int(v) if isinstance(v, bool) else v for v in (row[c] for c in columns)])
                    connection.executemany("INSERT INTO tags (name, created_at) VALUES (?1, ?2) "
                                           "ON CONFLICT(name) DO NOTHING",
                                           [(name, row["created_at"]) for name in self.seed.tags(i)])
        finally:
            connection.close()

    def expired_seed(self, count):
        """The database of `count` notes with as many archives beside them whose 30 days have run
        out, written straight into a copy (the schema is the program's, from the seed)."""
        path = os.path.join(self.options.seeds, f"seed-v{SEED_VERSION}-{self.seed.name}-{count}-expired-{count}.db")
        if os.path.exists(path):
            return path
        shutil.copyfile(self.seeded_database(count), path + ".part")
        rows = [dict(note(self.seed, i), id=f"00000000-0000-4000-9000-{i:012d}", content=f"Archived {self.seed.text(i)}",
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

    def driver(self, home, config, program):
        script = os.path.join(home, "probe.js")
        with open(script, "w") as f:
            f.write(f"window.__probeConfig = {json.dumps(config)};\n")
            with open(os.path.join(HERE, "page_probe.js")) as probe:
                f.write(probe.read())
        env = dict(self.env(home), DISPLAY=self.display.name, QUILLNEST_WEBDRIVER_INIT_SCRIPT=script)
        return Driver(program, env)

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

    def marks(self, driver, wanted, timeout, poll=0.05):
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
            time.sleep(poll)
        return marks

    # ---------- the bare window and the program, one start each

    def static_page(self, count, then=None, screenful=False, heartbeat=False, sweep=True):
        """The bare window's page: `count` plain elements with the notes' texts. Once painted it
        sweeps its height (unless not `sweep`), or runs `then` (a script that posts its own
        result). With `screenful`
        it also posts the paint that first shows the rows filling the window; with `heartbeat` it
        runs the probe's 10 ms heartbeat from its first moment and posts the gaps a second after
        the last row is painted."""
        flags = f"{'-then' if then else ''}{'' if sweep else '-still'}{'-screenful' if screenful else ''}{'-heartbeat' if heartbeat else ''}"
        path = os.path.join(self.scratch, f"static-{self.seed.name}-{count}{flags}.html")
        if os.path.exists(path):
            return path
        rows = [f"<div>{html.escape(self.seed.text(i))}</div>" for i in range(count)]
        if screenful:
            # 60 rows are taller than the window; the parser runs this when it has made them.
            rows.insert(min(count, 60), "<script>afterPaint((t) => post({ screenfulPainted: t }));</script>")
        if not then and sweep:
            then = "setTimeout(() => sweep(document.scrollingElement, 600, (result) => post({ scroll: result })), 500);"
        gaps = "setTimeout(() => post({ gaps }), 1000);" if heartbeat else ""
        beat = HEARTBEAT_SCRIPT if heartbeat else ""
        body = "\n".join(rows)
        with open(path, "w") as f:
            f.write(f"""<!doctype html><html><head><meta charset="UTF-8"><title>bare</title><script>
  {BARE_PAGE_SCRIPT}
  {beat}
</script></head><body>
{body}
<script>
  setTimeout(() => {{
    const last = document.body.lastElementChild.previousElementSibling;
    if (last) last.getBoundingClientRect();
    const firstList = performance.now();
    afterPaint((painted) => {{
      post({{ firstList, firstListPainted: painted, timeOrigin: performance.timeOrigin }});
      {gaps}
      {SWEEP_FUNCTION}
      {then or ""}
    }});
  }}, 0);
</script></body></html>""")
        return path

    def bare_run(self, page, wait_for="firstListPainted", timeout=120, pss=True):
        """Runs the bare window on `page`; returns what it posted up to the result named `wait_for`,
        its marks from process start, the longest heartbeat gap that began before its last row
        was laid out (when it beats), and its process tree's PSS."""
        env = dict(os.environ, DISPLAY=self.display.name, NO_AT_BRIDGE="1",
                   HOME=tempfile.mkdtemp(prefix="bare-", dir=self.scratch))
        process = subprocess.Popen([self.bare, page], env=env, stdout=subprocess.PIPE, text=True)
        started = process_start_epoch_ms(process.pid)
        reader = shell_bench.LineReader(process)
        result = {}
        try:
            deadline = time.time() + timeout
            while wait_for not in result:
                line = reader.readline(deadline, f"{wait_for} within {timeout:.0f} s")
                if not line:
                    raise RuntimeError(f"the bare window ended (status {process.wait()}) before {wait_for}")
                result.update(json.loads(line))
            if pss:
                time.sleep(2)  # as long as the program is given
                result["pss_parts"] = pss_parts(process.pid)
                result["pss_mib"] = sum(result["pss_parts"].values())
        finally:
            shell_bench.end(process)
        if "timeOrigin" in result:
            result["from_start"] = {name: result["timeOrigin"] + result[name] - started
                                    for name in ("screenfulPainted", "firstListPainted") if name in result}
        if "gaps" in result:
            result["block_ms"] = max([gap for t, gap in result.pop("gaps") if t - gap < result["firstList"]],
                                     default=0)
        return result

    def app_run(self, driver, wanted, timeout, pss=False, poll=0.05):
        """Starts the program (a new session of `driver`) and waits for the probe's marks in
        `wanted`. Returns the marks, the marks from process start, the longest heartbeat gap that
        began before every card was present (when the probe beats), the cards, the files of the
        page loaded by its first list, and with `pss` the tree's PSS once the page is done."""
        self.start(driver)
        try:
            pid = self.program_pid(driver)
            started = process_start_epoch_ms(pid) if pid else None
            marks = self.marks(driver, wanted, timeout, poll)
            outcome = {"marks": marks}
            if pss:
                time.sleep(2)
                if pid:
                    outcome["pss_parts"] = pss_parts(pid)
                    outcome["pss_mib"] = sum(outcome["pss_parts"].values())
            try:
                origin, gaps, cards, assets = driver._request(
                    "POST", f"/session/{driver.session}/execute/sync",
                    {"script": CARDS_JS + "return [performance.timeOrigin, window.__probe.gaps,"
                               " document.querySelector('main ul') ? cardCount() : 0, window.__probe.assets];",
                     "args": []}, timeout=60)
                outcome.update(cards=cards, assets=assets)
                if started is not None:
                    outcome["from_start"] = {name: origin + t - started for name, t in marks.items()}
                if "allCards" in marks:
                    outcome["block_ms"] = max([gap for t, gap in gaps if t - gap < marks["allCards"]], default=0)
            except (WebDriverError, OSError) as error:
                outcome["unresponsive"] = str(error)[:200]
            return outcome
        finally:
            self.end_session(driver)

    # ---------- first list

    def section_first(self):
        page = self.static_page(10_000, screenful=True, sweep=False)
        drivers = {(label, n): self.driver(self.home_with(n), {"newest": "Note 0:", "expected": n}, program)
                   for label, program in self.programs.items() for n in (10_000, 1)}

        def one_round():
            outcome = {"bare": self.bare_run(page, pss=False)}
            for (label, n), driver in drivers.items():
                wanted = ["firstList", "firstListPainted"] + (["screenfulPainted", "allCardsPainted"] if n > 1 else [])
                outcome[(label, n)] = self.app_run(driver, wanted, 180)
            return outcome

        try:
            outcomes, loads = rounds(self.options.runs, one_round)
        finally:
            for driver in drivers.values():
                driver.quit()
        runs = {key: [outcome[key] for outcome in outcomes] for key in ("bare", *drivers)}

        def pick(key, name):
            return median([r[name] for r in runs[key] if name in r])

        def from_start(key, name):
            return median([r["from_start"][name] for r in runs[key] if name in r.get("from_start", {})])

        base, base_paint = pick("bare", "firstList"), pick("bare", "firstListPainted")
        base_screenful, base_all = from_start("bare", "screenfulPainted"), from_start("bare", "firstListPainted")
        rows = {}
        for (label, n) in drivers:
            marks = [r["marks"] for r in runs[(label, n)]]
            value = median([m["firstList"] for m in marks if "firstList" in m])
            paint = median([m["firstListPainted"] for m in marks if "firstListPainted" in m])
            screenful = from_start((label, n), "screenfulPainted")
            every = from_start((label, n), "allCardsPainted")
            rows.setdefault(label, {})[n] = {
                "first_list_ms": value, "first_list_painted_ms": paint,
                "ratio": ratio(value, base), "ratio_painted": ratio(paint, base_paint),
                "screenful_from_start_ms": screenful, "every_card_from_start_ms": every,
                "ratio_every_card": ratio(every, base_all),
                "loading_painted_runs": sum("loadingPainted" in m for m in marks),
                "empty_shown_runs": sum("emptyShown" in m for m in marks),
                "runs_with_list": sum("firstList" in m for m in marks),
                "runs": len(marks),
            }
            if n == 1 and runs[(label, n)]:
                self.results.setdefault("first_page_files", {})[label] = runs[(label, n)][-1].get("assets")
        self.results["first"] = {"bare_ms": base, "bare_painted_ms": base_paint,
                                 "bare_screenful_from_start_ms": base_screenful,
                                 "bare_all_painted_from_start_ms": base_all, "programs": rows, "load": loads}

    def section_expired(self):
        """The first screenful with and without 10 000 expired archives; the purge deletes what it
        finds, so every start gets a fresh home."""
        seeds = {"alone": self.seeded_database(10_000), "with_expired": self.expired_seed(10_000)}
        cases = [(label, case) for label in self.programs for case in seeds]

        def one_round():
            outcome = {}
            for (label, case) in cases:
                driver = self.driver(self.home_with(10_000, seeds[case]), {"newest": "Note 0:"}, self.programs[label])
                try:
                    self.start(driver)
                    outcome[(label, case)] = self.marks(driver, ["screenfulPainted"], 180)
                    self.end_session(driver)
                finally:
                    driver.quit()
            return outcome

        outcomes, loads = rounds(self.options.runs, one_round)
        runs = {key: [outcome[key] for outcome in outcomes] for key in cases}
        table = {}
        for (label, case), marks in runs.items():
            row = {name: median([m[name] for m in marks if name in m]) for name in ("firstListPainted", "screenfulPainted")}
            row["runs_with_screenful"] = sum("screenfulPainted" in m for m in marks)
            row["runs"] = len(marks)
            table.setdefault(label, {})[case] = row
        for rows in table.values():
            rows["ratio"] = ratio(rows["with_expired"]["screenfulPainted"], rows["alone"]["screenfulPainted"])
        self.results["expired"] = dict(table, load=loads)

    # ---------- the growth table

    def section_growth(self):
        counts = [int(c) for c in self.options.growth_counts.split(",") if c]
        if self.options.skip_100k:
            counts = [c for c in counts if c < 100_000]
        table = {}
        for index, count in enumerate(counts):
            timeout = max(self.options.large_timeout, count / 1000)
            page = self.static_page(count, screenful=True, heartbeat=True, sweep=False)
            config = {"newest": "Note 0:", "expected": count, "heartbeat": True}
            drivers = {label: self.driver(self.home_with(count), config, program)
                       for label, program in self.programs.items()}

            def one_round():
                outcome = {"bare": self.bare_run(page, wait_for="gaps", timeout=timeout)}
                for label, driver in drivers.items():
                    # Asked for its marks four times a second: each question is a task of the page.
                    outcome[label] = self.app_run(driver, ["screenfulPainted", "allCardsPainted"], timeout,
                                                  pss=True, poll=0.25)
                return outcome

            try:
                # The caches are warm after the first count.
                outcomes, loads = rounds(self.options.growth_runs, one_round, warm_up=index == 0)
            finally:
                for driver in drivers.values():
                    driver.quit()
            runs = {key: [outcome[key] for outcome in outcomes] for key in ("bare", *drivers)}
            table[count] = summarise_growth(runs, count, loads)
            print(f"growth: {count} notes measured; load {load()}", flush=True)
        self.results["growth"] = table

    # ---------- the first page's size

    def section_assets(self):
        """JavaScript and CSS before the first screen, raw and brotli (quality 11): those
        dist/index.html names (entry, style sheets, preloads), and those the document named (with
        what it imported on demand) when "Loading snippets..." showed and when the first list
        came, in the first section's last run at 1 note."""
        loaded = self.results.get("first_page_files", {})
        sizes = {}
        for label, dist in self.dists.items():
            sizes[label] = {"index.html": self.asset_sizes(dist, index_assets(os.path.join(dist, "index.html")))}
            for moment, way in (("screen", "named when 'Loading snippets...' showed"),
                                ("list", "named when the first list came (with what that task asked for)")):
                if (loaded.get(label) or {}).get(moment):
                    sizes[label][way] = self.asset_sizes(dist, loaded[label][moment])
        self.results["assets"] = sizes

    def asset_sizes(self, dist, names):
        files = sorted({os.path.join(dist, name.split("://", 1)[-1].split("/", 1)[-1])
                        for name in names if name.split("?")[0].endswith((".js", ".css"))})
        missing = [f for f in files if not os.path.exists(f)]
        if missing or not files:
            return {"error": f"not found in {dist}: {missing or 'no files'}"}
        compressed = json.loads(subprocess.run(["node", "-e", BROTLI_SIZES, *files], check=True,
                                               capture_output=True, text=True).stdout)
        return {"files": {os.path.basename(f): [os.path.getsize(f), compressed[f]] for f in files},
                "raw": sum(os.path.getsize(f) for f in files), "brotli": sum(compressed.values())}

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

    def measure(self, driver, event, condition, trigger, *args, timeout=120, key=None):
        """Arms a listener for `event` (with `key`: the keydown of that key only); `trigger` sends
        the input; returns event -> paint of the result.

        `condition` is the body of a function of (a, b) (the `args`, elements included) that is true
        once the result is in the document; it is checked at every frame after the event. The input
        comes after the quiet time of the bare window's changes, counted from the last step that set
        the action up (a card scrolled into view, hovered, its menu opened): the click is timed, not
        the drawing those steps left to do, as a user clicks what they already see."""
        self.settle(driver)
        driver.eval("""const [event, key, a, b] = arguments;
            const condition = (a, b) => { %s };
            const act = (window.__act = { done: false });
            const started = (e) => {
              if (key !== null && e.key !== key) return;
              document.removeEventListener(event, started, true);
              act.t0 = performance.now();
              const poll = () => {
                if (condition(a, b)) {
                  window.__probe.afterThisFrame((t) => { act.latency = t - act.t0; act.done = true; });
                } else requestAnimationFrame(poll);
              };
              requestAnimationFrame(poll);
            };
            document.addEventListener(event, started, true);""" % condition, event, key, *args)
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

        # Quick-save: type, then the sending chord (Shift+Enter by default), timed from the send
        # key (Enter), not from Shift.
        box = self.element(driver, "return document.querySelector('main textarea');")
        for k in range(reps):
            self.click(driver, box)
            text = f"bench note {k} {time.time_ns()}"
            driver._session("POST", f"/element/{box[ELEMENT]}/value", {"text": text})
            record("quick-save", self.measure(
                driver, "keydown",
                CARDS_JS + "return [...Array(60).keys()].some((i) => cardAt(i)?.textContent.startsWith(a));",
                lambda: self.keys(driver, "\ue007", modifier="\ue008"), text, key="Enter"))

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
        for row, member, name in (("Work", lambda i: i % 5 == 1, "folder"), (self.seed.tag_row, self.seed.has_tag_row, "tag")):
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
        for k in range(reps):
            away = self.button(driver, "Discovery")
            lst = self.element(driver, "return document.querySelector('main ul');")
            record("view away", self.measure(driver, "click", SCREEN_SHOWN, lambda: self.click(driver, away), lst))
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

    def burst_session(self, driver):
        """BURST_TEXT typed 1 ms a key (xdotool, through the X server as a person types) into the
        quick-save box: the first keydown -> the paint that shows the whole text."""
        box = self.element(driver, "return document.querySelector('main textarea');")
        pid = self.program_pid(driver)
        samples = []
        for k in range(self.options.bursts):
            driver._session("POST", f"/element/{box[ELEMENT]}/clear", {})
            self.click(driver, box)
            self.settle(driver)
            driver.eval(BURST_FUNCTION + """const [box, length] = arguments; window.__burst = null;
                armBurst(box, length, window.__probe.afterPaint, (ms) => { window.__burst = ms; });""",
                        box, len(BURST_TEXT))
            type_burst(self.display.name, pid)
            deadline = time.time() + 60
            while (ms := driver.eval("return window.__burst;")) is None:
                if time.time() > deadline:
                    got = driver.eval("return arguments[0].value.length;", box)
                    raise RuntimeError(f"the burst did not settle within 60 s ({got} of {len(BURST_TEXT)} keys)")
                time.sleep(0.05)
            samples.append(ms)
        driver._session("POST", f"/element/{box[ELEMENT]}/clear", {})
        self.settle(driver)
        return {"p50_ms": median(samples), "samples": samples}

    def section_session(self, sections, label, program):
        home = self.home_with(10_000)
        driver = self.driver(home, {"newest": "Note 0:", "expected": 10_000, "heartbeat": True}, program)
        try:
            self.start(driver)
            marks = self.marks(driver, ["allCardsPainted"], 300)
            if "allCardsPainted" not in marks:
                raise RuntimeError(f"{label}: the 10 000 cards did not arrive")
            self.settle(driver)
            self.action_samples = None
            for name, measure in (("scroll", self.scroll_session), ("search", self.search_session),
                                  ("burst", self.burst_session), ("actions", self.actions_session)):
                if name in sections:
                    try:
                        self.results.setdefault(name, {})[label] = dict(measure(driver), load=load())
                    except (RuntimeError, WebDriverError, OSError, subprocess.SubprocessError) as error:
                        if name == "actions" and self.action_samples:
                            self.results[name][label] = dict(summarise(self.action_samples), load=load())
                        self.results.setdefault("errors", []).append(f"{name} ({label}): {error}")
                        print(f"e2e/window/bench: {name} ({label}) failed: {error}", file=sys.stderr)
        finally:
            self.end_session(driver)
            driver.quit()

    def section_switches(self, label, program):
        """In a window of its own at 10 000 notes, the first switch to each screen and then to each
        language (in the settings screen): click or choice -> the paint that shows it."""
        driver = self.driver(self.home_with(10_000), {"newest": "Note 0:", "expected": 10_000}, program)
        results = {}
        try:
            self.start(driver)
            if "allCardsPainted" not in self.marks(driver, ["allCardsPainted"], 300):
                raise RuntimeError(f"{label}: the 10 000 cards did not arrive")
            self.settle(driver)
            for name in ("Discovery", "Archived", "Settings"):
                shown = self.element(driver, "return [...document.querySelectorAll('main')].find((m) =>"
                                     " m.getBoundingClientRect().width > 0 && m.textContent !== '');")
                rail = self.button(driver, name)
                results[f"screen {name}"] = self.measure(driver, "click", SCREEN_SHOWN,
                                                         lambda: self.click(driver, rail), shown)
            # The rail's settings item, in the language chosen.
            for language, settings in (("ja-JP", "設定"), ("zh-CN", "设置"), ("en", "Settings")):
                option = self.element(driver, "return document.querySelector(`select option[value='${arguments[0]}']`);",
                                      language)
                results[f"language {language}"] = self.measure(
                    driver, "change", "return [...document.querySelectorAll('button')].some((b) => "
                    "b.textContent.trim() === a);", lambda: self.click(driver, option), settings)
        finally:
            self.end_session(driver)
            driver.quit()
        self.results.setdefault("switches", {})[label] = dict(results, load=load())

    # ---------- the bare window's own changes, scroll and burst

    def section_bare_scroll(self):
        self.results["bare_scroll"] = self.bare_run(self.static_page(10_000), wait_for="scroll").get("scroll")

    def section_bare_changes(self):
        page = self.static_page(10_000, then=CHANGES_SCRIPT % self.options.reps)
        changes = self.bare_run(page, wait_for="changes").get("changes")
        self.results["bare_changes"] = dict(summarise(changes), load=load()) if changes else None

    def section_bare_burst(self):
        """The same burst into a bare WebKitGTK textarea, the page's only element."""
        path = os.path.join(self.scratch, "burst.html")
        with open(path, "w") as f:
            f.write(f"""<!doctype html><html><head><meta charset="UTF-8"><title>bare</title></head><body>
<textarea rows="6" cols="80"></textarea>
<script>
  {BARE_PAGE_SCRIPT}
  {BURST_FUNCTION}
  const box = document.querySelector("textarea");
  const next = () => {{
    box.value = "";
    box.focus();
    setTimeout(() => {{
      armBurst(box, {len(BURST_TEXT)}, afterPaint, (ms) => {{ post({{ burst: ms }}); next(); }});
      post({{ ready: true }});
    }}, 400);
  }};
  next();
</script></body></html>""")
        env = dict(os.environ, DISPLAY=self.display.name, NO_AT_BRIDGE="1",
                   HOME=tempfile.mkdtemp(prefix="bare-", dir=self.scratch))
        process = subprocess.Popen([self.bare, path], env=env, stdout=subprocess.PIPE, text=True)
        reader = shell_bench.LineReader(process)
        samples = []
        try:
            deadline = time.time() + 60 * (self.options.bursts + 1)
            while len(samples) < self.options.bursts:
                line = reader.readline(deadline, "the bursts")
                if not line:
                    raise RuntimeError(f"the bare window ended (status {process.wait()}) during the bursts")
                message = json.loads(line)
                if "ready" in message:
                    type_burst(self.display.name, process.pid)
                else:
                    samples.append(message["burst"])
        finally:
            shell_bench.end(process)
        self.results["bare_burst"] = {"p50_ms": median(samples), "samples": samples, "load": load()}

    def run(self):
        sections = self.options.sections.split(",")
        self.build()
        self.display = shell_bench.Display()
        steps = [("first", self.section_first), ("expired", self.section_expired)]
        for label, program in self.programs.items():
            steps.append((("actions", "search", "scroll", "burst"),
                          lambda label=label, program=program: self.section_session(sections, label, program)))
        for label, program in self.programs.items():
            steps.append(("switches", lambda label=label, program=program: self.section_switches(label, program)))
        steps += [("scroll", self.section_bare_scroll), ("actions", self.section_bare_changes),
                  ("burst", self.section_bare_burst), ("growth", self.section_growth),
                  ("assets", self.section_assets)]
        try:
            for names, step in steps:
                if set(names if isinstance(names, tuple) else [names]) & set(sections):
                    try:
                        step()
                    except (RuntimeError, WebDriverError, OSError, AssertionError, shell_bench.Failed,
                            subprocess.SubprocessError) as error:
                        self.results.setdefault("errors", []).append(f"{names}: {error}")
                        print(f"e2e/window/bench: {names} failed: {error}", file=sys.stderr)
        finally:
            self.display.close()
            shutil.rmtree(self.scratch, ignore_errors=True)
        self.results["load_end"] = load()
        with open(os.path.join(self.build_dir, "page-bench.json"), "w") as f:
            json.dump(self.results, f, indent=2, default=str)
        report(self.results)


def summarise(samples):
    return {name: {"p50_ms": median(v), "p90_ms": p90(v), "samples": v} for name, v in samples.items()}


def ratio(value, base):
    return value / base if value is not None and base else None


def summarise_growth(runs, count, loads):
    """Medians of one count's runs: first screenful and every card (or every row) painted, from
    process start; the longest block; PSS; each program's ratios to the bare window."""
    def figures(outcomes, every):
        def pick(get):
            values = [v for v in (get(o) for o in outcomes) if v is not None]
            return median(values)
        return {"screenful_ms": pick(lambda o: o.get("from_start", {}).get("screenfulPainted")),
                "every_ms": pick(lambda o: o.get("from_start", {}).get(every)),
                "block_ms": pick(lambda o: o.get("block_ms")), "pss_mib": pick(lambda o: o.get("pss_mib")),
                "pss_parts_mib": {role: pick(lambda o: o.get("pss_parts", {}).get(role))
                                  for role in sorted({r for o in outcomes for r in o.get("pss_parts", {})})},
                "runs": len(outcomes)}

    table = {"bare": figures(runs["bare"], "firstListPainted"), "load": loads}
    for label, outcomes in runs.items():
        if label == "bare":
            continue
        row = figures(outcomes, "allCardsPainted")
        row["complete_runs"] = sum(o.get("cards", 0) >= count for o in outcomes)
        row["unresponsive_runs"] = sum("unresponsive" in o for o in outcomes)
        row.update({f"{name}_ratio": ratio(row[name], table["bare"][name])
                    for name in ("screenful_ms", "every_ms", "block_ms", "pss_mib")})
        table[label] = row
    return table


class IndexAssets(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.names = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "script" and attrs.get("src"):
            self.names.append(attrs["src"])
        if tag == "link" and attrs.get("rel") in ("stylesheet", "modulepreload") and attrs.get("href"):
            self.names.append(attrs["href"])


def index_assets(path):
    parser = IndexAssets()
    with open(path) as f:
        parser.feed(f.read())
    return parser.names


# Prints {file: brotli size at quality 11} for the files named on the command line.
BROTLI_SIZES = """const fs = require("fs"), zlib = require("zlib");
const out = {};
for (const file of process.argv.slice(1)) {
  out[file] = zlib.brotliCompressSync(fs.readFileSync(file), {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_MODE]: zlib.constants.BROTLI_MODE_TEXT },
  }).length;
}
console.log(JSON.stringify(out));"""

BURST_TEXT = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor " * 4)[:300]

# The burst's clock, in the program's page and in the bare one alike: from the first keydown
# until the box holds `length` characters, then the next paint.
BURST_FUNCTION = """function armBurst(box, length, afterPaint, done) {
  let first = null;
  const onKey = () => { if (first === null) first = performance.now(); };
  const onInput = () => {
    if (box.value.length < length) return;
    document.removeEventListener("keydown", onKey, true);
    box.removeEventListener("input", onInput);
    afterPaint((t) => done(t - first));
  };
  document.addEventListener("keydown", onKey, true);
  box.addEventListener("input", onInput);
}
"""


def type_burst(display, pid):
    """Gives the window of process `pid` the focus and types BURST_TEXT, 1 ms a key, through the
    X server's test extension (to the focused window, as a keyboard would)."""
    env = dict(os.environ, DISPLAY=display)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                           text=True, timeout=30, env=env).stdout.split()
    if found:
        subprocess.run(["xdotool", "windowactivate", "--sync", found[0]], capture_output=True, timeout=30, env=env)
    subprocess.run(["xdotool", "type", "--delay", "1", BURST_TEXT], check=True, timeout=120, env=env)


def process_start_epoch_ms(pid):
    """When process `pid` started, in ms of the wall clock. Its start time in /proc/PID/stat is in
    clock ticks of CLOCK_BOOTTIME; the boot time in /proc/stat is whole seconds, which put a
    figure off by up to one, so the boot clock is read here beside the wall clock instead."""
    with open(f"/proc/{pid}/stat") as f:
        start_ticks = int(f.read().rsplit(")", 1)[1].split()[19])
    boot_now, wall_now = time.clock_gettime(time.CLOCK_BOOTTIME), time.time()
    return (wall_now - boot_now + start_ticks / os.sysconf("SC_CLK_TCK")) * 1000


# The bare pages' report to the window (each message a line of page_bare_window's output) and
# their clock of a paint, as the page's probe has it (page_probe.js): a message posted to the
# window from a frame callback.
BARE_PAGE_SCRIPT = """const post = (value) => window.webkit.messageHandlers.bench.postMessage(JSON.stringify(value));
  const afterPaint = (done) => requestAnimationFrame(() => {
    const tag = `afterPaint ${Math.random()}`;
    const arrived = (event) => {
      if (event.source !== window || event.data !== tag) return;
      window.removeEventListener("message", arrived, true);
      done(performance.now());
    };
    window.addEventListener("message", arrived, true);
    window.postMessage(tag, "*");
  });"""

HEARTBEAT_SCRIPT = """const gaps = [];
  // As the page's probe beats (page_probe.js): a 10 ms timer, gaps over 30 ms kept.
  let last = performance.now();
  const beat = () => {
    const t = performance.now();
    if (t - last > 30) gaps.push([t, t - last]);
    last = t;
    setTimeout(beat, 10);
  };
  setTimeout(beat, 10);"""


# A switch of view is done once another screen is in view and the element `a` of the screen left
# is not: the screen left may stay in the page for a moment, out of view.
SCREEN_SHOWN = """const inView = (e) => { const r = e.getBoundingClientRect(); return r.right > 0 && r.bottom > 0 && r.width > 0; };
return (!a.isConnected || !inView(a)) &&
  [...document.querySelectorAll('main')].some((m) => inView(m) && !m.contains(a) && m.textContent !== '');"""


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


def in_order(samples):
    return " ".join(f"{v:.0f}" for v in samples)


def ratio_text(value):
    return "-" if value is None else f"{value:.2f}x"


def report(r):
    print(f"\nload average: start {r['load_start']}, end {r['load_end']}; seed: {r['seed']}")
    for error in r.get("errors", []):
        print(f"FAILED section {error}")
    if "first" in r:
        f = r["first"]
        print(f"\nfirst list (navigation start -> newest card in the document, laid out, page free; "
              f"median of runs) — target <= 2x bare (aim 1.5x); loads {', '.join(f['load'])}")
        print(f"  bare window, static page of 10 000 texts: {fmt(f['bare_ms'])} (painted {fmt(f['bare_painted_ms'])}); "
              f"from process start: first screenful {fmt(f['bare_screenful_from_start_ms'])}, all painted "
              f"{fmt(f['bare_all_painted_from_start_ms'])}")
        for label, rows in f["programs"].items():
            for n, row in rows.items():
                print(f"  {label} at {n} notes: {fmt(row['first_list_ms'])} = {ratio_text(row['ratio'])} bare; painted "
                      f"{fmt(row['first_list_painted_ms'])}; list in {row['runs_with_list']}/{row['runs']} runs; "
                      f"'Loading snippets...' painted in {row['loading_painted_runs']}/{row['runs']}; "
                      f"'No snippets yet' shown in {row['empty_shown_runs']}/{row['runs']}")
                if n > 1:
                    print(f"    from process start: first screenful {fmt(row['screenful_from_start_ms'])}; every card "
                          f"painted {fmt(row['every_card_from_start_ms'])} = {ratio_text(row['ratio_every_card'])} "
                          f"the bare window's all painted")
    if "expired" in r:
        e = r["expired"]
        print(f"\nfirst screenful at 10 000 notes (navigation start -> painted; median of runs), with 10 000 "
              f"expired archives beside them against alone; loads {', '.join(e['load'])}")
        for label, rows in e.items():
            if label == "load":
                continue
            for case in ("alone", "with_expired"):
                row = rows[case]
                print(f"  {label}, {case.replace('_', ' '):13} screenful {fmt(row['screenfulPainted'])}, first cards "
                      f"{fmt(row['firstListPainted'])} ({row['runs_with_screenful']}/{row['runs']} runs)")
            print(f"  {label}: with expired = {ratio_text(rows['ratio'])} alone")
    bare_changes = r.get("bare_changes") or {}
    for label, a in r.get("actions", {}).items():
        print(f"\nactions at 10 000, {label} (event -> paint of the result) — target p90 <= 1.5x the bare "
              f"change of the kind (send <= 1.2x the bare insert); load {a['load']}")
        for name, row in a.items():
            if name != "load":
                kind = ACTION_KINDS.get(name)
                base = bare_changes.get(kind, {}).get("p90_ms") if kind else None
                beside = f"  = {ratio_text(ratio(row['p90_ms'], base))} bare {kind.split()[0]}" if base else ""
                print(f"  {name:22} p50 {fmt(row['p50_ms']):>9}  p90 {fmt(row['p90_ms']):>9}  max "
                      f"{fmt(max(row['samples'])):>9}{beside}  (samples in order: "
                      f"{in_order(row['samples'])})")
    if bare_changes:
        print(f"  bare window, static page of 10 000 texts, a change after 400 ms quiet -> next paint; "
              f"load {bare_changes['load']}")
        for name, row in bare_changes.items():
            if name != "load":
                print(f"    {name:26} p50 {fmt(row['p50_ms']):>9}  p90 {fmt(row['p90_ms']):>9}  (samples in order: "
                      f"{in_order(row['samples'])})")
    for label, s in r.get("search", {}).items():
        print(f"\nsearch at 10 000, {label} — target keystroke p90 <= 100 ms, no task > 100 ms; load {s['load']}")
        print(f"  keystroke -> next paint: p50 {fmt(s['p50_ms'])}, p90 {fmt(s['p90_ms'])}, max {fmt(s['max_ms'])} "
              f"({s['keystrokes']} keys); longest task while typing {fmt(s['longest_task_ms'])}; "
              f"full list back {fmt(s['full_list_back_after_last_key_ms'])} after the last key")
    bare_burst = r.get("bare_burst") or {}
    for label, b in r.get("burst", {}).items():
        print(f"\n{len(BURST_TEXT)} keys 1 ms apart into the quick-save box, {label} — target <= 1.3x a bare "
              f"textarea; load {b['load']}")
        print(f"  first key -> whole text painted: median {fmt(b['p50_ms'])} = "
              f"{ratio_text(ratio(b['p50_ms'], bare_burst.get('p50_ms')))} bare ({in_order(b['samples'])})")
    if bare_burst:
        print(f"  bare WebKitGTK textarea: median {fmt(bare_burst['p50_ms'])} "
              f"({in_order(bare_burst['samples'])}); load {bare_burst['load']}")
    bare = r.get("bare_scroll") or {}
    for label, s in r.get("scroll", {}).items():
        print(f"\nscroll at 10 000, {label} (rAF intervals) — target median <= 20 ms; load {s['load']}")
        print(f"  whole list in 600 frames: median {fmt(s['whole_list']['median_ms'])}, longest "
              f"{fmt(s['whole_list']['max_ms'])} ({s['whole_list'].get('frames')} frames); bare page: median "
              f"{fmt(bare.get('median_ms'))}, longest {fmt(bare.get('max_ms'))}")
        print(f"  120 px a frame from the top: median {fmt(s['from_top_120px']['median_ms'])}, longest "
              f"{fmt(s['from_top_120px']['max_ms'])}")
    if "growth" in r:
        print("\ngrowth (medians, from process start; block: longest heartbeat gap until every card; PSS of the "
              "whole tree with every card) — targets: every card <= 1.5x bare (300 000: 1.2x), first screenful "
              "at 100 000 <= 1.0 s, block <= 100 ms at 100 000 and 200 ms at 300 000, PSS <= 1.2x bare")
        print(f"  {'notes':>7} {'side':12} {'screenful':>18} {'every card':>18} {'longest block':>18} {'PSS':>20}  runs")
        for count, table in r["growth"].items():
            b = table["bare"]
            print(f"  {count:>7} {'bare':12} {fmt(b['screenful_ms']):>18} {fmt(b['every_ms']):>18} "
                  f"{fmt(b['block_ms']):>18} {fmt(b['pss_mib'], 'MiB'):>20}  {b['runs']}")
            for label, row in table.items():
                if label in ("bare", "load"):
                    continue
                cells = [f"{fmt(row[name], unit)} {ratio_text(row[f'{name}_ratio'])}"
                         for name, unit in (("screenful_ms", "ms"), ("every_ms", "ms"), ("block_ms", "ms"),
                                            ("pss_mib", "MiB"))]
                print(f"  {'':>7} {label:12} {cells[0]:>18} {cells[1]:>18} {cells[2]:>18} {cells[3]:>20}  "
                      f"{row['runs']} ({row['complete_runs']} with every card"
                      + (f", {row['unresponsive_runs']} unresponsive" if row["unresponsive_runs"] else "") + ")")
            for label, row in table.items():
                if label != "load" and row.get("pss_parts_mib"):
                    print(f"  {'':>7} PSS by process, {label}: " + ", ".join(
                        f"{role} {fmt(value, 'MiB')}" for role, value in row["pss_parts_mib"].items()))
            print(f"  {'':>7} loads {', '.join(table['load'])}")
    for label, w in r.get("switches", {}).items():
        print(f"\nfirst switches at 10 000, {label} (click or choice -> paint) — target <= 100 ms; load {w['load']}")
        print("  " + "; ".join(f"{name} {fmt(value)}" for name, value in w.items() if name != "load"))
    if "assets" in r:
        print("\nfirst page: JavaScript and CSS loaded before the first screen — target <= 253 KB raw, <= 70 KB brotli q11")
        for label, ways in r["assets"].items():
            for way, a in ways.items():
                if "error" in a:
                    print(f"  {label}, {way}: {a['error']}")
                    continue
                files = ", ".join(f"{name} {raw} / {br}" for name, (raw, br) in a["files"].items())
                print(f"  {label}, {way}: {a['raw']} B raw, {a['brotli']} B brotli ({files})")


# The bare window's change that each action is beside.
ACTION_KINDS = {"quick-save": "insert at the top", "archive": "remove the 25th", "delete": "remove the 25th",
                "pin": "move the 30th to the top", "favourite": "edit the 3rd's text", "to-do": "edit the 3rd's text",
                "edit save": "edit the 3rd's text"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    # With 6 samples the p90 would be their largest, one stall deciding it; 20 give a p90 that
    # leaves out the largest one only.
    parser.add_argument("--reps", type=int, default=20, help="repetitions of each action")
    parser.add_argument("--bursts", type=int, default=5, help="bursts of keys typed, each side")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "page-bench"))
    parser.add_argument("--label", default="page", help="the name this build's program is reported under")
    parser.add_argument("--baseline", action="append", default=[], metavar="LABEL=DIR",
                        help="also measure DIR/quillnest (a WebDriver build; its page in DIR/dist), in turn")
    parser.add_argument("--seed", choices=sorted(SEEDS), default="tagged")
    parser.add_argument("--seeds", default=os.path.join(ROOT, "build", "page-bench-seeds"),
                        help="where the seeded databases are kept between runs")
    parser.add_argument("--sections", default="first,expired,assets,scroll,search,burst,actions,switches,growth")
    parser.add_argument("--growth-counts", default="1000,10000,100000,300000")
    parser.add_argument("--growth-runs", type=int, default=3)
    parser.add_argument("--skip-100k", action="store_true", help="leave out the growth table's counts >= 100 000")
    parser.add_argument("--no-page-build", action="store_true", help="measure the page as last built in dist/")
    parser.add_argument("--no-build", action="store_true", help="measure the programs already built in DIR")
    parser.add_argument("--large-timeout", type=float, default=180,
                        help="seconds for every card to arrive (at least 1 ms a note)")
    Bench(parser.parse_args()).run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
