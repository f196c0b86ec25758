"""End-to-end tests of the real window program under a virtual X display.

Run by e2e/window/run, which provides DISPLAY (Xvfb with openbox) and the two binaries: the
program as shipped, and a WebDriver-enabled build of it for the page-side checks.
"""

import argparse
import http.server
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Driver, invoke  # noqa: E402

BIN = None
WEBDRIVER_BIN = None
SETUP_FAILED = "Failed to setup app: error encountered during setup hook: "
# A 1 x 1 PNG, as the avatar is stored.
PIXEL = ("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGA"
         "hKmMIQAAAABJRU5ErkJggg==")


def wait_until(check, timeout=15, what="condition"):
    deadline = time.time() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.1)


def x(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def chord():
    subprocess.run(["xdotool", "key", "ctrl+alt+p"], check=True)


def window_info(window):
    """The fields that xwininfo reports of the window, by name."""
    info = x("xwininfo", "-id", window)
    return dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)


def geometry(window):
    fields = window_info(window)
    return int(fields["Width"]), int(fields["Height"]), fields["Map State"].strip()


def wm_state(window):
    """"Normal", "Iconic", or None when the window is withdrawn (hidden)."""
    text = x("xprop", "-id", window, "WM_STATE") or ""
    for line in text.splitlines():
        if "window state:" in line:
            state = line.split(":", 1)[1].strip()
            return None if state == "Withdrawn" else state
    return None


def active_window():
    value = x("xdotool", "getactivewindow")
    return value and str(int(value))


def window_manager_running():
    """The root window names the manager's check window; the name outlives a manager that ended,
    the window does not."""
    check = x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK") or ""
    if "window id #" not in check:
        return False
    return x("xprop", "-id", check.split("#", 1)[1].strip(), "_NET_WM_NAME") is not None


def listed_key_orders(driver):
    """Every order of keys among the listed snippets, as the page sees them (WebDriver's own
    serialization does not keep the order)."""
    return driver.run("""const done = arguments[0];
        window.quillnestBridge.invoke('list_snippets').then(
          (list) => done([...new Set(list.map((snippet) => Object.keys(snippet).join(',')))]),
          (error) => done(String(error)));""")


class LoopbackServer:
    """A local web server that any page could reach but ours must not; counts its requests."""

    def __init__(self):
        counter = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                counter.requests += 1
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                self.wfile.write(b"reached")

            def log_message(self, *args):
                pass

        self.requests = 0
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/probe"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


class Home:
    """Temporary XDG directories: the program's data, cache and config go nowhere else."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quillnest-e2e-")
        self.data = os.path.join(self.root, "data")
        self.env = dict(os.environ, HOME=self.root, XDG_DATA_HOME=self.data,
                        XDG_CACHE_HOME=os.path.join(self.root, "cache"),
                        XDG_CONFIG_HOME=os.path.join(self.root, "config"), NO_AT_BRIDGE="1")

    @property
    def database(self):
        return os.path.join(self.data, "com.quillnest.app", "quillnest.db")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Program:
    def __init__(self, home, stderr=subprocess.PIPE):
        self.process = subprocess.Popen([BIN], env=home.env, stdout=subprocess.PIPE,
                                        stderr=stderr, text=True)

    def window(self):
        def find():
            if self.process.poll() is not None:
                raise AssertionError(f"program ended: {self.process.communicate()}")
            found = x("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                      "--name", "^Quillnest$")
            return found and found.splitlines()[0]
        return wait_until(find, what="the window")

    def finish(self, timeout=15):
        out, err = self.process.communicate(timeout=timeout)
        return self.process.returncode, err

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.communicate()


class WindowTest(unittest.TestCase):
    def setUp(self):
        # Focus, minimizing and closing are the window manager's; e2e/window/run restarts it if
        # it ends.
        wait_until(window_manager_running, timeout=30, what="a window manager on the display")
        self.home = Home()
        self.program = Program(self.home)
        self.window = self.program.window()
        self.addCleanup(self.home.remove)
        self.addCleanup(self.program.stop)
        # The page and the database are ready once the window answers the chord; wait for the
        # database so every test starts after set-up.
        wait_until(lambda: os.path.exists(self.home.database), what="the database")

    def test_window_size_title_and_database(self):
        self.assertEqual(geometry(self.window)[:2], (1120, 720))
        self.assertIn('"Quillnest"', x("xprop", "-id", self.window, "_NET_WM_NAME"))
        # Smaller than the minimum is refused; larger has no limit.
        subprocess.run(["xdotool", "windowsize", self.window, "400", "300"], check=True)
        time.sleep(0.5)
        self.assertEqual(geometry(self.window)[:2], (960, 600))
        subprocess.run(["xdotool", "windowsize", self.window, "1500", "950"], check=True)
        wait_until(lambda: geometry(self.window)[:2] == (1500, 950), what="the larger size")

        with sqlite3.connect(self.home.database) as db:
            columns = [row[1] for row in db.execute("PRAGMA table_info(snippets)")]
            tables = {row[0] for row in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
        self.assertEqual(len(columns), 13, columns)
        self.assertLessEqual({"folders", "snippets", "tags"}, tables)

    def test_web_process_reads_the_font_aliases_over_the_system_configuration(self):
        fonts = os.path.join(self.home.root, "cache", "com.quillnest.app", "fonts.conf")
        with open(fonts) as file:
            self.assertIn('<include ignore_missing="yes">/etc/fonts/fonts.conf</include>', file.read())
        children = (x("pgrep", "-P", str(self.program.process.pid)) or "").split()
        environments = []
        for pid in children:
            with open(f"/proc/{pid}/environ", "rb") as file:
                environments.append(file.read().split(b"\0"))
        self.assertIn(b"FONTCONFIG_FILE=" + fonts.encode(), sum(environments, []))

    def test_chord_hides_and_brings_back_focused(self):
        wait_until(lambda: active_window() == self.window, what="focus at start")
        chord()
        wait_until(lambda: geometry(self.window)[2] == "IsUnMapped" and wm_state(self.window) is None,
                   what="hidden")
        chord()
        wait_until(lambda: geometry(self.window)[2] == "IsViewable", what="shown")
        wait_until(lambda: active_window() == self.window, what="focused")

    def test_minimized_window_is_hidden_then_restored(self):
        subprocess.run(["xdotool", "windowminimize", self.window], check=True)
        wait_until(lambda: wm_state(self.window) == "Iconic", what="minimized")
        chord()  # minimized still counts as visible
        wait_until(lambda: wm_state(self.window) is None, what="hidden")
        chord()
        wait_until(lambda: wm_state(self.window) == "Normal"
                   and geometry(self.window)[2] == "IsViewable", what="restored")
        wait_until(lambda: active_window() == self.window, what="focused")

    def test_held_chord_toggles_once(self):
        subprocess.run(["xdotool", "keydown", "ctrl+alt+p"], check=True)
        time.sleep(1.2)  # long enough for the keyboard's auto-repeat to fire many times
        subprocess.run(["xdotool", "keyup", "p", "alt", "ctrl"], check=True)
        time.sleep(0.5)
        self.assertEqual(geometry(self.window)[2], "IsUnMapped")

    def test_second_copy_fails_and_first_keeps_running(self):
        second = Program(self.home)
        status, err = second.finish(timeout=30)
        self.assertEqual(status, 101)
        self.assertIn(SETUP_FAILED + "HotKey already registered: Ctrl+Alt+P", err)
        self.assertIsNone(self.program.process.poll())
        chord()  # the first copy still holds the chord
        wait_until(lambda: geometry(self.window)[2] == "IsUnMapped", what="hidden by the first")

    def test_closing_the_window_ends_with_status_zero(self):
        subprocess.run(["xdotool", "windowactivate", "--sync", self.window], check=True)
        subprocess.run(["xdotool", "key", "alt+F4"], check=True)  # openbox: close
        status, err = self.program.finish()
        self.assertEqual(status, 0, err)


class SetupFailureTest(unittest.TestCase):
    def test_file_in_the_way_of_the_data_directory(self):
        home = Home()
        self.addCleanup(home.remove)
        os.makedirs(home.data)
        with open(os.path.join(home.data, "com.quillnest.app"), "w") as blocker:
            blocker.write("not a directory")
        status, err = Program(home).finish(timeout=30)
        self.assertEqual(status, 101)
        self.assertTrue(err.startswith(SETUP_FAILED), err)
        # Set-up stopped before the shortcut: another copy can still take the chord.
        probe = Home()
        self.addCleanup(probe.remove)
        other = Program(probe)
        self.addCleanup(other.stop)
        other.window()
        wait_until(lambda: os.path.exists(probe.database), what="the second copy's database")
        time.sleep(0.5)
        self.assertIsNone(other.process.poll())


class PageTest(unittest.TestCase):
    """The page side, driven through WebKitWebDriver."""

    @classmethod
    def setUpClass(cls):
        cls.home = Home()
        cls.driver = Driver(WEBDRIVER_BIN, cls.home.env)
        cls.driver.start()
        cls.driver.wait_for("return !!window.quillnestBridge")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.home.remove()

    def test_call_round_trips_to_the_database(self):
        snippet = {"id": "e2e-1", "content": "hello #world", "tags": "world", "folder_id": None,
                   "is_pinned": True, "is_favorite": False, "is_todo": False, "is_done": False,
                   "is_archived": False, "archived_at": None, "deleted_at": None,
                   "created_at": 1700000000000, "updated_at": 1700000000001}
        self.assertEqual(invoke(self.driver, "upsert_snippet", {"snippet": snippet}), ["ok", None])
        status, listed = invoke(self.driver, "list_snippets")
        self.assertEqual(status, "ok")
        self.assertIn(snippet, listed)
        self.assertEqual(listed_key_orders(self.driver), [",".join(snippet)])
        with sqlite3.connect(self.home.database) as db:
            row = db.execute("SELECT content, is_pinned FROM snippets WHERE id = 'e2e-1'").fetchone()
        self.assertEqual(row, ("hello #world", 1))

    def test_refusals_reach_the_page_as_plain_text(self):
        cases = [
            ("plugin:app|version", None, "Command plugin:app|version not allowed by ACL"),
            ("no_such_command", {}, "Command no_such_command not found"),
            ("upsert_tag", {"tag": {"name": "  ", "created_at": 1}}, "Tag name cannot be empty"),
        ]
        for name, args, text in cases:
            with self.subTest(name=name):
                self.assertEqual(invoke(self.driver, name, args), ["err", text])

    def test_binary_arguments_arrive_as_a_bytes_payload(self):
        result = self.driver.run(
            """const done = arguments[0];
            window.quillnestBridge.invoke('delete_snippet', new Uint8Array([1, 2, 3]))
              .then(() => done('resolved'), (error) => done(error));""")
        self.assertIn("invalid args `id` for command `delete_snippet`", result)
        self.assertIn("bytes payload", result)

    def test_bridge_cannot_be_replaced(self):
        self.assertEqual(self.driver.eval(
            """const before = window.quillnestBridge;
            try { window.quillnestBridge = null; } catch (e) {}
            try { window.quillnestBridge.invoke = null; } catch (e) {}
            return window.quillnestBridge === before && typeof before.invoke === 'function'
              && Object.isFrozen(before);"""), True)

    def test_page_is_a_secure_context(self):
        self.assertEqual(self.driver.eval(
            """return [window.isSecureContext, typeof crypto.subtle.digest,
                       typeof crypto.randomUUID, typeof navigator.clipboard.writeText];"""),
            [True, "function", "function", "function"])

    def test_sub_frames_cannot_call_commands(self):
        # Each frame looks for the message channel by the old fixed name and by every name it
        # can list, and posts a save through whatever it finds.
        probe = """const done = arguments[0];
            const handlers = window.webkit && window.webkit.messageHandlers;
            const names = handlers ? Object.getOwnPropertyNames(handlers) : [];
            for (const name in handlers) names.push(name);
            const message = JSON.stringify({ cmd: 'upsert_snippet', args: { snippet: {
              id: 'from-a-frame', content: 'x', tags: '', folder_id: null, is_pinned: false,
              is_favorite: false, is_todo: false, is_done: false, is_archived: false,
              archived_at: null, deleted_at: null, created_at: 1, updated_at: 1 } } });
            Promise.all(['quillnest', ...names].map((name) => {
              try {
                return handlers[name].postMessage(message).then(() => 'posted', () => 'refused');
              } catch (error) {
                return 'unreachable';
              }
            })).then((outcomes) => done([typeof window.quillnestBridge, names, outcomes]));"""
        for sandbox in ["allow-scripts", None]:
            with self.subTest(sandbox=sandbox):
                frame_id = self.driver.eval(
                    """const frame = document.createElement('iframe');
                    if (arguments[0]) frame.setAttribute('sandbox', arguments[0]);
                    frame.srcdoc = '<p>frame</p>';
                    frame.id = 'e2e-frame-' + Math.random().toString(36).slice(2);
                    frame.addEventListener('load', () => { frame.dataset.loaded = 'yes'; });
                    document.body.append(frame);
                    return frame.id;""", sandbox)
                self.driver.wait_for(f"return document.getElementById('{frame_id}').dataset.loaded")
                self.driver.switch_to_frame(self.driver.find(f"#{frame_id}"))
                try:
                    origin = self.driver.eval("return window.origin")
                    outcome = self.driver.run(probe)
                finally:
                    self.driver.switch_to_frame(None)
                    self.driver.eval(f"document.getElementById('{frame_id}').remove()")
                self.assertEqual(origin, "null" if sandbox else "quillnest://app")
                self.assertEqual(outcome, ["undefined", [], ["unreachable"]])
        # The top frame still calls, and nothing from the frames was stored.
        status, listed = invoke(self.driver, "list_snippets")
        self.assertEqual(status, "ok")
        self.assertNotIn("from-a-frame", [snippet["id"] for snippet in listed])

    def test_long_list_arrives_whole_in_parts(self):
        # About 2.5 MB of JSON: the bridge hands it over in several parts (of 1 MiB each).
        def note(i):
            return {"id": f"long-{i:05d}", "content": f"note {i} \"}},{{\" [x] \u65e5\u672c\u8a9e "
                    + "\U0001f600 " * 20 + "z" * 200, "tags": f"t{i % 7}",
                    "folder_id": None, "is_pinned": i % 5 == 0, "is_favorite": False,
                    "is_todo": i % 3 == 0, "is_done": False, "is_archived": False,
                    "archived_at": None, "deleted_at": None, "created_at": 1600000000000 + i,
                    "updated_at": 1600000000000 + i}
        notes = [note(i) for i in range(4000)]
        columns = list(notes[0])
        with sqlite3.connect(self.home.database) as db:
            db.executemany(f"INSERT INTO snippets ({', '.join(columns)}) VALUES"
                           f" ({', '.join('?' * len(columns))})",
                           [tuple(n[c] for c in columns) for n in notes])
        def listed_long():
            status, listed = invoke(self.driver, "list_snippets")
            self.assertEqual(status, "ok")
            return [snippet for snippet in listed if snippet["id"].startswith("long-")]

        try:
            listed = listed_long()
            self.assertEqual(listed, notes[::-1])  # newest first, every field as stored
            self.assertEqual(listed_key_orders(self.driver), [",".join(columns)])
            # Edited notes move, across parts; two of one time keep the order of insertion.
            for i, updated in [(7, 1600000090000), (2000, 1600000090000), (3999, 1500000000000)]:
                notes[i]["updated_at"] = updated
            with sqlite3.connect(self.home.database) as db:
                db.executemany("UPDATE snippets SET updated_at = ? WHERE id = ?",
                               [(notes[i]["updated_at"], notes[i]["id"]) for i in (7, 2000, 3999)])
            self.assertEqual(listed_long(), [notes[7], notes[2000]]
                             + [n for n in notes[::-1] if n not in (notes[7], notes[2000], notes[3999])]
                             + [notes[3999]])
            # A row that can't be read, listed after the first parts were sent, still fails the
            # whole call, and the next call is answered.
            with sqlite3.connect(self.home.database) as db:
                db.execute("INSERT INTO snippets (rowid, id, content, tags, created_at, updated_at)"
                           " VALUES (-1, 'long-bad', CAST(X'61FF62' AS TEXT), '', 1, 1)")
            status, error = invoke(self.driver, "list_snippets")
            self.assertEqual(status, "err")
            self.assertIn("content", error)
            self.assertEqual(invoke(self.driver, "list_folders")[0], "ok")
        finally:
            with sqlite3.connect(self.home.database) as db:
                db.execute("DELETE FROM snippets WHERE id LIKE 'long-%'")

    def test_assets_come_only_from_the_table(self):
        statuses = self.driver.run(
            """const done = arguments[0];
            Promise.all(['/index.html', '/', '/no-such-file.js', '/assets/%2e%2e%2findex.html',
                         'quillnest://elsewhere/index.html'].map((path) =>
              fetch(path).then((r) => [r.status, r.headers.get('content-type')],
                               () => ['failed', null]))).then(done);""")
        self.assertEqual(statuses[0], [200, "text/html"])
        self.assertEqual(statuses[1][0], 200)
        # An escaped "../" is refused by the table; another host is refused before or by it.
        self.assertEqual([s[0] for s in statuses[2:4]], [404, 404])
        self.assertIn(statuses[4][0], (404, "failed"))

    def test_navigation_elsewhere_is_refused(self):
        origin = self.driver.url()
        self.assertTrue(origin.startswith("quillnest://app/"), origin)
        for target in ["https://example.com/", "file:///etc/hostname", "data:text/html,x"]:
            with self.subTest(target=target):
                self.driver.eval("window.location.href = arguments[0];", target)
                time.sleep(0.5)
                self.assertEqual(self.driver.url(), origin)
                self.assertEqual(self.driver.eval("return !!window.quillnestBridge"), True)
        self.driver.eval("window.open('https://example.com/');")
        time.sleep(0.5)
        handles = self.driver._session("GET", "/window/handles")
        self.assertEqual(len(handles), 1)


    def test_content_policy_keeps_the_page_to_its_own_origin(self):
        with LoopbackServer() as server:
            result = self.driver.run(
                """const [url, done] = arguments;
                fetch(url).then((r) => done('answered ' + r.status), () => done('refused'));""",
                server.url)
            self.assertEqual((result, server.requests), ("refused", 0))
        # Inline scripts and style attributes in markup are refused as well.
        self.assertEqual(self.driver.eval(
            """const script = document.createElement('script');
            script.textContent = 'window.inlineRan = true;';
            document.body.append(script);
            const probe = document.createElement('div');
            probe.setAttribute('style', 'width: 123px');
            document.body.append(probe);
            const refused = [!window.inlineRan, probe.style.width === ''];
            script.remove();
            probe.remove();
            return refused;"""), [True, True])

    def test_page_works_under_the_content_policy(self):
        self.driver.eval("""window.violations = [];
            document.addEventListener('securitypolicyviolation',
              (event) => violations.push(event.effectiveDirective + ' ' + event.blockedURI));""")
        # Every screen of the rail, then back to the snippets.
        rail = self.driver.eval("""const found = [];
            for (const button of [...document.querySelectorAll('nav button'), document.querySelector('nav button')]) {
              button.click();
              found.push(!!document.querySelector('main'));
            }
            return found;""")
        self.assertTrue(len(rail) >= 5 and all(rail), rail)
        # The style sheet applies (the rail is 80 px wide) and the page's own facilities work.
        result = self.driver.run(
            """const [pixel, done] = arguments;
            const image = (src) => new Promise((resolve) => {
              const img = new Image();
              img.onload = () => resolve(img.naturalWidth);
              img.onerror = () => resolve('refused');
              img.src = src;
            });
            const canvas = document.createElement('canvas');
            canvas.width = canvas.height = 2;
            const blob = new Promise((resolve) => canvas.toBlob(resolve));
            localStorage.setItem('quillnest.e2e-policy', 'stored');
            Promise.all([
              getComputedStyle(document.querySelector('nav')).width,
              localStorage.getItem('quillnest.e2e-policy'),
              image(pixel),
              blob.then((b) => image(URL.createObjectURL(b))),
            ]).then(done);""", PIXEL)
        self.assertEqual(result, ["80px", "stored", 1, 2])
        # The clipboard, written on a click as the cards' copy buttons do.
        self.driver.eval("""const button = document.createElement('button');
            button.id = 'e2e-copy';
            button.textContent = 'copy';
            button.style.cssText = 'position: fixed; left: 0; top: 0; z-index: 99';
            button.addEventListener('click', () => navigator.clipboard.writeText('copied')
              .then(() => 'written', String).then((outcome) => { window.copied = outcome; }));
            document.body.append(button);""")
        self.driver.click(self.driver.find("#e2e-copy"))
        self.assertEqual(self.driver.wait_for("return window.copied"), "written")
        self.assertEqual(self.driver.eval("return window.violations"), [])
        # The avatar, stored as a data address, shows in the rail after a reload.
        self.driver.reload("""const key = 'quillnest.app-settings';
            const stored = JSON.parse(localStorage.getItem(key) || '{}');
            localStorage.setItem(key, JSON.stringify({ ...stored, avatar: arguments[0] }));""", PIXEL)
        self.driver.wait_for("return !!document.querySelector('nav img')?.complete")
        self.assertEqual(self.driver.eval("return document.querySelector('nav img').naturalWidth"), 1)
        self.driver.eval("""const key = 'quillnest.app-settings';
            const stored = JSON.parse(localStorage.getItem(key));
            localStorage.setItem(key, JSON.stringify({ ...stored, avatar: '' }));""")

    def test_export_from_the_settings_page(self):
        snippet = {"id": "e2e-export", "content": "exported from the window", "tags": "", "folder_id": None,
                   "is_pinned": False, "is_favorite": False, "is_todo": False, "is_done": False,
                   "is_archived": False, "archived_at": None, "deleted_at": None,
                   "created_at": 1700000000000, "updated_at": 1700000000000}
        self.assertEqual(invoke(self.driver, "upsert_snippet", {"snippet": snippet}), ["ok", None])
        self.driver.reload()
        self.driver.wait_for("return !!document.querySelector('nav')")
        click = """const [label] = arguments;
            const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === label);
            if (button) button.click();
            return !!button;"""
        for label in ["Settings", "Export Notes", "Export now"]:
            wait_until(lambda: self.driver.eval(click, label), what=f"the button {label!r}")
        tiles = self.driver.wait_for(
            """const heading = [...document.querySelectorAll('h3')].find((h) => h.textContent === 'Latest export');
            return heading && [...heading.parentElement.querySelectorAll('p')].map((p) => p.textContent);""")
        values = dict(zip(tiles[0::2], tiles[1::2]))
        path = values["Saved path"]
        self.assertTrue(path.startswith(self.home.root), path)
        self.assertEqual(os.path.basename(path), values["File"])
        with open(path, encoding="utf-8") as page:
            self.assertIn("exported from the window", page.read())
        with sqlite3.connect(self.home.database) as db:
            count = db.execute("SELECT count(*) FROM snippets WHERE deleted_at IS NULL").fetchone()[0]
        self.assertEqual(values["Notes"], str(count))
        self.assertTrue(values["Folders"].startswith("0 · "), values["Folders"])


class AboutRowTest(unittest.TestCase):
    """The settings screen's About row hands its address to the system's handler of web addresses."""

    # The page's build setting, as scripts/build made it.
    ABOUT_URL = os.environ.get("VITE_ABOUT_PAGE_URL") or "https://quillnest.example.com/"

    def test_about_row_opens_the_configured_address_only(self):
        home = Home()
        self.addCleanup(home.remove)
        calls = os.path.join(home.root, "calls")
        empty = os.path.join(home.root, "empty")
        applications = os.path.join(home.data, "applications")
        config = home.env["XDG_CONFIG_HOME"]
        for path in (calls, empty, applications, config):
            os.makedirs(path, exist_ok=True)
        # A handler that writes its arguments, NUL-separated, into a file per start.
        recorder = os.path.join(home.root, "record-url")
        with open(recorder, "w") as script:
            script.write(f'#!/bin/sh\nout="{calls}/$$"\nprintf \'%s\\0\' "$@" > "$out.part" && mv "$out.part" "$out"\n')
        os.chmod(recorder, 0o700)
        with open(os.path.join(applications, "quillnest-test-recorder.desktop"), "w") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\n"
                        f"Exec={recorder} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n")
        with open(os.path.join(config, "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\nx-scheme-handler/https=quillnest-test-recorder.desktop\n"
                           "x-scheme-handler/http=quillnest-test-recorder.desktop\n")
        # Nothing of the machine's own handlers, modules or session bus may take part.
        home.env.update(XDG_CONFIG_DIRS=empty, GIO_MODULE_DIR=empty, GIO_USE_VFS="local",
                        DBUS_SESSION_BUS_ADDRESS="disabled:")

        driver = Driver(WEBDRIVER_BIN, home.env)
        self.addCleanup(driver.quit)
        driver.start()
        driver.wait_for("return !!document.querySelector('nav button')")
        driver.eval("[...document.querySelectorAll('nav button')].at(-1).click();")
        about = driver.wait_for("""return [...document.querySelectorAll('main button')]
            .find((button) => button.textContent.trim() === 'About')""")
        driver.click(about)
        started = wait_until(lambda: [name for name in os.listdir(calls) if not name.endswith(".part")],
                             what="the URL handler")
        time.sleep(1)  # a second start, if any, would have come by now
        self.assertEqual(len(os.listdir(calls)), 1, os.listdir(calls))
        with open(os.path.join(calls, started[0]), "rb") as recorded:
            self.assertEqual(recorded.read().split(b"\0")[:-1], [self.ABOUT_URL.encode()])
        # Nothing on the screen changed: no toast, still the settings page.
        self.assertEqual(driver.eval("return [!!document.querySelector('[role=status]'), "
                                     "document.querySelectorAll('main section').length]"), [False, 6])


def children(pid):
    """{pid: command name} of the direct children of the process `pid`."""
    found = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read()
        except (OSError, ValueError):
            continue
        name = fields[fields.index("(") + 1:fields.rindex(")")]
        if int(fields[fields.rindex(")") + 2:].split()[1]) == pid:
            found[int(entry)] = name
    return found


class XServerLossTest(unittest.TestCase):
    def test_losing_the_x_server_is_a_fatal_error(self):
        # A display of its own, so that ending it leaves the other tests' display alone.
        display = 200
        while any(os.path.exists(path) for path in (f"/tmp/.X{display}-lock",
                                                      f"/tmp/.X11-unix/X{display}")):
            display += 1
        server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x800x24",
                                   "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: server.poll() is None and (server.kill(), server.wait()))
        wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{display}"), what="the X server")
        home = Home()
        self.addCleanup(home.remove)
        home.env["DISPLAY"] = f":{display}"
        program = Program(home)
        self.addCleanup(program.stop)
        wait_until(lambda: os.path.exists(home.database), timeout=30, what="set-up")
        time.sleep(1)
        server.terminate()
        server.wait()
        status, err = program.finish(timeout=30)
        self.assertEqual(status, 101, err)
        self.assertIn("error while running Quillnest: lost the connection to the X display "
                      f":{display}", err)


class WebProcessRecoveryTest(unittest.TestCase):
    """Driven from outside (X input, screenshots, the database): WebKitWebDriver ends its session
    when the web process dies, so it cannot watch the page come back."""

    # The snippet list's part of the window (width, height, left, top): right of the rail and
    # the sidebar, between the header strip and the quick-save box.
    LIST = (740, 530, 360, 70)

    def screenshot(self, window, path):
        # From the screen: the window's own picture stays empty while the view draws through
        # its compositor.
        info = window_info(window)
        left, top = int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])
        width, height, dx, dy = self.LIST
        subprocess.run(["import", "-window", "root", "-crop",
                        f"{width}x{height}+{left + dx}+{top + dy}", "+repage", path], check=True)

    def colours(self, path):
        return int(x("convert", path, "-format", "%k", "info:"))

    def same_picture(self, a, b):
        result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                                text=True)
        return result.stderr.strip() == "0"

    def web_process(self, program):
        found = [pid for pid, name in children(program.process.pid).items()
                 if name.startswith("WebKitWebProc")]
        return found[0] if len(found) == 1 else None

    def test_page_comes_back_once_then_the_crash_page_shows(self):
        home = Home()
        self.addCleanup(home.remove)
        log = open(os.path.join(home.root, "stderr.txt"), "w+")
        self.addCleanup(log.close)
        program = Program(home, stderr=log)
        self.addCleanup(program.stop)
        window = program.window()
        before = os.path.join(home.root, "before.png")
        after = os.path.join(home.root, "after.png")

        def page_drawn():
            self.screenshot(window, before)
            return self.colours(before) > 1  # the empty list's text, not one flat colour
        wait_until(page_drawn, timeout=30, what="the page")

        # A note saved through the page, then the pointer parked on the fixed header strip.
        subprocess.run(["xdotool", "mousemove", "--window", window, "600", "680", "click", "1"],
                       check=True)
        subprocess.run(["xdotool", "type", "--delay", "20", "saved before the crash"], check=True)
        subprocess.run(["xdotool", "key", "shift+Return"], check=True)
        subprocess.run(["xdotool", "mousemove", "--window", window, "600", "20"], check=True)

        def stored():
            with sqlite3.connect(home.database) as db:
                return [row[0] for row in db.execute("SELECT content FROM snippets")]
        wait_until(lambda: stored() == ["saved before the crash"], what="the note saved")
        time.sleep(1)
        self.screenshot(window, before)

        first = wait_until(lambda: self.web_process(program), what="the web process")
        os.kill(first, 9)
        # A new web process shows the page again, the note listed as before.
        wait_until(lambda: (self.web_process(program) or first) != first, what="a new web process")

        def page_back():
            self.screenshot(window, after)
            return self.same_picture(before, after)
        wait_until(page_back, timeout=30, what="the page with the note again")

        # Ended again at once: the crash page's text, and the program keeps running.
        os.kill(self.web_process(program), 9)

        def crash_page():
            self.screenshot(window, after)
            return not self.same_picture(before, after) and self.colours(after) > 1
        wait_until(crash_page, timeout=30, what="the crash page")
        self.assertIsNone(program.process.poll())
        log.seek(0)
        lines = [line for line in log.read().splitlines() if "web process ended" in line]
        self.assertEqual(lines, [
            "Quillnest: the view's web process ended (it crashed or was killed); reloading the page",
            "Quillnest: the view's web process ended (it crashed or was killed), the second time "
            "within 30 s; showing the crash page"])


def new_window(test):
    """A window program over a new home of its own, both ended with the test."""
    home = Home()
    test.addCleanup(home.remove)
    driver = Driver(WEBDRIVER_BIN, home.env)
    test.addCleanup(driver.quit)
    return driver


def probed_window(test, newest):
    """A new home and a window whose page runs the page's probe, watching for the note `newest`."""
    home = Home()
    test.addCleanup(home.remove)
    probe = os.path.join(home.root, "probe.js")
    with open(probe, "w") as script, open(os.path.join(os.path.dirname(__file__), "page_probe.js")) as source:
        script.write("window.__probeConfig = %s;\n" % json.dumps({"newest": newest}) + source.read())
    driver = Driver(WEBDRIVER_BIN, dict(home.env, QUILLNEST_WEBDRIVER_INIT_SCRIPT=probe))
    test.addCleanup(driver.quit)
    return home, driver


class FirstListTest(unittest.TestCase):
    """The first list in the web view's own timing, watched from the page's first moment."""

    def test_loading_notice_until_the_cards_and_never_the_empty_notice(self):
        home, driver = probed_window(self, "newest note")
        driver.start()
        driver.wait_for("return !!window.quillnestBridge")
        for offset, text in enumerate(["older note", "newest note"]):
            stamp = 1700000000000 + offset
            snippet = {"id": f"first-list-{offset}", "content": text, "tags": "", "folder_id": None,
                       "is_pinned": False, "is_favorite": False, "is_todo": False, "is_done": False,
                       "is_archived": False, "archived_at": None, "deleted_at": None,
                       "created_at": stamp, "updated_at": stamp}
            self.assertEqual(invoke(driver, "upsert_snippet", {"snippet": snippet}), ["ok", None])
        driver.stop()
        driver.start()  # a fresh page over the stored notes
        marks = driver.wait_for(
            "const m = window.__probe && window.__probe.marks; return m && m.firstListPainted ? m : null;")
        self.assertIn("loadingShown", marks)
        self.assertLess(marks["loadingShown"], marks["firstListInDocument"])
        self.assertNotIn("emptyShown", marks)


class ExpiredArchivesStartTest(unittest.TestCase):
    """A start over thousands of archives whose 30 days have run out, beside the active notes."""

    ACTIVE, EXPIRED = 500, 4500

    def test_active_notes_show_while_the_expired_archives_are_purged(self):
        home, driver = probed_window(self, "active note 0")
        driver.start()
        driver.wait_for("return !!window.quillnestBridge")
        driver.stop()

        # The archives are the newest rows, so the list answers with them first.
        now = int(time.time() * 1000)
        columns = ["id", "content", "tags", "is_archived", "archived_at", "created_at", "updated_at"]
        rows = [(f"expired-{i}", f"expired note {i}", "", 1, now - 40 * 86_400_000, now - i, now - i)
                for i in range(self.EXPIRED)]
        rows += [(f"active-{i}", f"active note {i}", "", 0, None, now - self.EXPIRED - i, now - self.EXPIRED - i)
                 for i in range(self.ACTIVE)]
        with sqlite3.connect(home.database) as db:
            db.executemany(f"INSERT INTO snippets ({', '.join(columns)}) VALUES ({', '.join('?' * len(columns))})",
                           rows)

        def archived_left():
            # The purge's writes lock the file now and then; a read that meets one asks again at
            # the next poll rather than failing the test.
            try:
                with sqlite3.connect(home.database, timeout=30) as db:
                    return db.execute("SELECT count(*) FROM snippets WHERE is_archived = 1").fetchone()[0]
            except sqlite3.OperationalError as error:
                if "locked" not in str(error):
                    raise
                return None

        driver.start()
        marks = driver.wait_for(
            "const m = window.__probe && window.__probe.marks; return m && m.firstListPainted ? m : null;", timeout=60)
        self.assertNotIn("emptyShown", marks)
        all_row = driver.wait_for("""const row = [...document.querySelectorAll('button[aria-pressed]')]
            .find((b) => b.textContent.startsWith('All'));
            return row && row.textContent;""")
        self.assertEqual(all_row.replace(" ", ""), f"All{self.ACTIVE}")
        self.assertNotIn("expired note", driver.eval("return document.querySelector('main').textContent;"))

        # The purge runs behind the list, deletes every expired archive and leaves the active notes.
        wait_until(lambda: archived_left() == 0, timeout=60, what="the purge of the expired archives")
        with sqlite3.connect(home.database, timeout=30) as db:
            active = db.execute("SELECT count(*) FROM snippets WHERE is_archived = 0").fetchone()[0]
        self.assertEqual(active, self.ACTIVE)


class KeyCapFontTest(unittest.TestCase):
    def test_show_hide_key_cap_uses_the_monospace_stack_of_the_reset(self):
        driver = new_window(self)
        driver.start()
        driver.wait_for("return !!document.querySelector('main')")
        driver.click(driver.eval("return [...document.querySelectorAll('button')]"
                                 ".find((b) => b.textContent.trim() === 'Settings');"))
        driver.click(driver.wait_for("return [...document.querySelectorAll('button')]"
                                     ".find((b) => b.textContent.includes('Feature Settings'));"))
        text, font = driver.wait_for("const k = document.querySelector('kbd');"
                                     " return k && [k.textContent, getComputedStyle(k).fontFamily];")
        self.assertEqual(text, "Ctrl+Alt+P")
        self.assertEqual(font, 'ui-monospace, SFMono-Regular, Menlo, Monaco, Consolas, "Liberation Mono", '
                               '"Courier New", monospace')


class LocalStorageTest(unittest.TestCase):
    def test_local_storage_survives_a_restart(self):
        driver = new_window(self)
        driver.start()
        driver.wait_for("return document.readyState === 'complete'")
        driver.eval("localStorage.setItem('quillnest.e2e', 'kept');")
        time.sleep(1.5)  # the web view writes its storage to disk in the background
        driver.stop()
        driver.start()
        driver.wait_for("return document.readyState === 'complete'")
        self.assertEqual(driver.eval("return localStorage.getItem('quillnest.e2e');"), "kept")


class WindowLayoutTest(unittest.TestCase):
    """What a user sees and reaches in the real window: real pointer input (xdotool) and
    screenshots, over a page set up and measured through WebKitWebDriver."""

    # A line of emoji from the common groups (faces, people, animals, food, flags, symbols), each
    # one that the colour font draws in clear colours (not the panda, say).
    EMOJI = ["😀", "😃", "😄", "😁", "😂", "🙂", "😉", "😍", "🤔", "🙃", "👍", "👋", "🙏", "👶",
             "👍🏽", "🧑‍💻", "🐱", "🐶", "🦊", "🐸", "🍕", "🍔", "🍎", "🍓", "🇯🇵", "🇺🇸", "🇬🇧",
             "🇨🇳", "❤️", "✨", "⭐", "✅", "❌", "⚡"]
    RAIL_ITEMS = "[...document.querySelectorAll('nav button')]"
    SIDEBAR_BOX = "document.querySelector('aside .overflow-y-auto')"
    LIST_AREA = "document.querySelector('main .overflow-y-auto')"

    def setUp(self):
        wait_until(window_manager_running, timeout=30, what="a window manager on the display")
        self.home = Home()
        self.addCleanup(self.home.remove)
        self.driver = Driver(WEBDRIVER_BIN, self.home.env)
        self.addCleanup(self.driver.quit)
        self.driver.start()
        self.driver.wait_for("return !!window.quillnestBridge")
        found = wait_until(lambda: x("xdotool", "search", "--onlyvisible", "--name", "^Quillnest$"),
                           what="the window")
        self.window = found.split()[0]

    def note(self, index, content, **fields):
        stamp = int(time.time() * 1000) - 60_000 + index
        snippet = {"id": f"layout-{index}", "content": content, "tags": "", "folder_id": None,
                   "is_pinned": False, "is_favorite": False, "is_todo": False, "is_done": False,
                   "is_archived": False, "archived_at": None, "deleted_at": None,
                   "created_at": stamp, "updated_at": stamp}
        snippet.update(fields)
        self.assertEqual(invoke(self.driver, "upsert_snippet", {"snippet": snippet}), ["ok", None])

    def show(self, language="en"):
        """The page again over what the test stored, in the language, drawn and at rest."""
        # Once the page is up: at its start it stores the language it starts with.
        self.driver.wait_for("return !!document.querySelector('nav button')")
        self.driver.reload("localStorage.setItem('quillnest.language', arguments[0]);", language)
        self.driver.wait_for("return !!document.querySelector('nav button')")
        self.assertEqual(self.driver.eval("return localStorage.getItem('quillnest.language');"), language)
        time.sleep(1)

    def origin(self):
        info = window_info(self.window)
        return int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])

    def rect(self, expression, *args):
        """[left, top, right, bottom] of the element the expression gives."""
        return self.driver.eval(
            f"const b = ({expression}).getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom];",
            *args)

    def pointer(self, left, top):
        ox, oy = self.origin()
        subprocess.run(["xdotool", "mousemove", str(ox + round(left)), str(oy + round(top))], check=True)
        time.sleep(0.3)

    def click(self, left, top, coming_from=None):
        """A real click at a point of the page, the pointer coming to it from another point."""
        if coming_from:
            self.pointer(*coming_from)
        self.pointer(left, top)
        subprocess.run(["xdotool", "click", "1"], check=True)
        time.sleep(0.3)

    def screenshot(self, path):
        # From the screen: the window's own picture stays empty while the view draws through its
        # compositor.
        ox, oy = self.origin()
        width, height, _ = geometry(self.window)
        subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{ox}+{oy}", "+repage",
                        path], check=True)

    def test_sidebar_buttons_and_counts_are_clear_of_the_scroll_bar(self):
        for index in range(3):
            folder = {"id": f"folder-{index}", "name": f"Folder {index}", "created_at": 1700000000000 + index}
            self.assertEqual(invoke(self.driver, "upsert_folder", {"folder": folder}), ["ok", None])
        for index in range(9):
            self.note(index, f"note #tag{index}", tags=f"tag{index}")
        self.show()
        box = self.SIDEBAR_BOX
        self.assertTrue(self.driver.eval(f"return {box}.scrollHeight > {box}.clientHeight;"), "overflows")
        right = self.rect(box)[2]
        create_rows = "return document.querySelectorAll('aside input[placeholder]').length;"
        for name in ["Create folder", "Create tag"]:
            button = self.rect(f"document.querySelector(`aside button[title='{name}']`)")
            centre, middle = (button[0] + button[2]) / 2, (button[1] + button[3]) / 2
            # The scroll bar is at its widest with the pointer over it: the pointer comes from there
            # onto the button's centre and its right end, and from the left as well.
            # Four clicks, so that the create rows are hidden again for the rows' turn.
            for left, coming_from in [(centre, (right - 2, middle)), (button[2] - 2, (right - 2, middle)),
                                      (centre, (button[0] - 60, middle)), (button[2] - 2, (button[0] - 60, middle))]:
                with self.subTest(button=name, left=left, coming_from=coming_from):
                    before = self.driver.eval(create_rows)
                    self.click(left, middle, coming_from)
                    self.assertNotEqual(self.driver.eval(create_rows), before, "the create row toggled")
        # Each folder and tag row in view: a click on the right end of its count selects it.
        rows = f"{box}.querySelectorAll('button[aria-pressed]')"
        seen = self.rect(box)
        clicked = 0
        for index in range(self.driver.eval(f"return {rows}.length;")):
            count = self.rect(f"{rows}[arguments[0]].lastElementChild", index)
            if count[3] > seen[3]:
                break  # below what the sidebar shows
            middle = (count[1] + count[3]) / 2
            with self.subTest(row=index):
                self.click(count[2] - 1, middle, (right - 2, middle))
                self.assertEqual(self.driver.eval(f"return {rows}[arguments[0]].ariaPressed;", index), "true")
                clicked += 1
        self.assertGreaterEqual(clicked, 7)  # the three folders and tags

    def open_menu(self, card, area):
        """Opens the card's menu with a real click. Gives the list's offset and height and the
        card's place, before and after, the menu's items and the More button, each as a box in
        the page."""
        button = f"{card}.querySelector('button[aria-expanded]')"
        place = lambda: (self.driver.eval(f"return [{area}.scrollTop, {area}.scrollHeight];"), self.rect(card))
        before = place()
        target = self.rect(button)
        self.click((target[0] + target[2]) / 2, (target[1] + target[3]) / 2,
                   (target[0] - 40, (target[1] + target[3]) / 2))
        self.driver.wait_for("return !!document.querySelector('[role=menu]');")
        items = self.driver.eval(
            "return [...document.querySelectorAll('[role=menu] [role=menuitem]')].map((e) => {"
            " const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; });")
        return before, place(), items, target

    def assert_menu_inside(self, opened, area, count, upward):
        before, after, items, button = opened
        self.assertEqual(after, before, "the list neither moved nor grew")
        self.assertEqual(len(items), count)
        seen = self.rect(area)
        for item in items:
            self.assertTrue(seen[0] <= item[0] and item[2] <= seen[2] and seen[1] <= item[1]
                            and item[3] <= seen[3], f"item {item} inside {seen}")
        self.assertEqual(items[0][1] < button[1], upward, "upwards" if upward else "downwards")
        # The More button again closes it.
        self.click((button[0] + button[2]) / 2, (button[1] + button[3]) / 2)
        self.driver.wait_for("return !document.querySelector('[role=menu]');")

    def test_menus_of_the_last_cards_open_where_the_list_shows_them(self):
        now = int(time.time() * 1000)
        for index in range(12):
            self.note(index, f"note {index}")
        for index in range(12, 20):
            self.note(index, f"archived {index}\nsecond line", is_archived=True, archived_at=now - index)
        self.show()
        list_area, archive_area = self.LIST_AREA, "document.querySelector('main > div')"
        cards = f"{list_area}.querySelectorAll('li')"
        for position, scrolled, upward in [("0", False, False), ("length - 1", True, True)]:
            with self.subTest(screen="snippets", card=position):
                card = f"{cards}[{cards}.{position}]" if position != "0" else f"{cards}[0]"
                if scrolled:
                    self.driver.eval(f"{list_area}.scrollTop = {list_area}.scrollHeight;")
                    time.sleep(0.5)
                # The card builds its toolbar when the pointer first comes over it.
                box = self.rect(card)
                self.pointer((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
                self.driver.wait_for(f"return !!{card}.querySelector('button[aria-expanded]');")
                self.assert_menu_inside(self.open_menu(card, list_area), list_area, 5, upward)

        rail = self.rect(f"{self.RAIL_ITEMS}[2]")
        self.click((rail[0] + rail[2]) / 2, (rail[1] + rail[3]) / 2)
        self.driver.wait_for("return document.querySelectorAll('main li').length === 8;")
        cards = "document.querySelectorAll('main li')"
        for position, scrolled, upward in [("0", False, False), ("5", True, True)]:
            with self.subTest(screen="archive", card=position):
                if scrolled:
                    # The card's top 60 pixels above the bottom of what the screen shows: its More
                    # button in view, no room for the menu below it.
                    self.driver.eval(
                        f"""const area = {archive_area}, card = {cards}[{position}];
                        area.scrollTop += card.getBoundingClientRect().top
                          - (area.getBoundingClientRect().top + area.clientHeight - 60);""")
                    time.sleep(0.5)
                self.assert_menu_inside(self.open_menu(f"{cards}[{position}]", archive_area),
                                        archive_area, 2, upward)

    def test_emoji_are_drawn_in_colour(self):
        self.note(0, " ".join(self.EMOJI))
        self.show()
        # Each emoji's box on screen, from the text of the card.
        boxes = self.driver.eval(
            """const text = document.querySelector('main li p').firstChild;
            const boxes = []; let at = 0;
            for (const { segment } of new Intl.Segmenter().segment(text.data)) {
              if (segment !== ' ') {
                const range = document.createRange();
                range.setStart(text, at); range.setEnd(text, at + segment.length);
                const b = range.getBoundingClientRect();
                boxes.push([segment, Math.ceil(b.left), Math.ceil(b.top), Math.floor(b.width), Math.floor(b.height)]);
              }
              at += segment.length;
            }
            return boxes;""")
        self.assertEqual([box[0] for box in boxes], self.EMOJI)
        shot = os.path.join(self.home.root, "emoji.png")
        self.screenshot(shot)
        for emoji, left, top, width, height in boxes:
            with self.subTest(emoji=emoji):
                # Pixels whose channels differ by a fifth of their range: none in a glyph drawn in
                # the theme's near-grey text colour, many in a colour one.
                coloured = x("convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                             "-fx", "max(max(r,g),b)-min(min(r,g),b) > 0.2", "-format", "%[fx:mean*w*h]",
                             "info:")
                self.assertGreater(float(coloured), 10)

    def test_plain_text_after_bolder_text_keeps_its_weight_in_chinese(self):
        # The web view keeps the fonts it falls back to (for Chinese: none of the stack has it)
        # under the stack's first font, the emoji faces: bold text asking first for characters
        # must not give them its weight in plain text. (The Chinese fonts here have no medium.)
        self.show("zh-CN")
        lines = self.driver.run(
            """const done = arguments[0];
            const place = (text, weight, top) => {
              const line = document.createElement('div');
              line.textContent = text;
              Object.assign(line.style, { position: 'fixed', left: '400px', top: top + 'px', zIndex: 100,
                fontSize: '40px', lineHeight: '60px', fontWeight: weight, color: '#000', background: '#fff' });
              document.body.append(line);
              const b = line.getBoundingClientRect();
              return [Math.ceil(b.left), Math.ceil(b.top), Math.floor(b.width), Math.floor(b.height)];
            };
            const frames = () => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
            (async () => {
              const lines = [];
              for (const [index, [text, weight]] of [['犇骉麤', '600'], ['猋羴鱻', '700']].entries()) {
                const first = place(text, weight, 80 + index * 130);
                await frames();
                lines.push([weight, first, place(text, '400', 140 + index * 130)]);
              }
              await frames();
              done(lines);
            })();""")
        time.sleep(0.5)
        shot = os.path.join(self.home.root, "weights.png")
        self.screenshot(shot)

        def ink(box):
            left, top, width, height = box
            return float(x("convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                           "-fx", "intensity < 0.5", "-format", "%[fx:mean*w*h]", "info:"))
        for weight, first, plain in lines:
            with self.subTest(first_weight=weight):
                self.assertLess(ink(plain), ink(first) * 0.85, "plain text has less ink than bold")

    def test_rail_labels_stay_inside_their_items_at_the_narrowest_window(self):
        subprocess.run(["xdotool", "windowsize", self.window, "400", "300"], check=True)
        wait_until(lambda: geometry(self.window)[:2] == (960, 600), what="the narrowest window")
        for language in ["en", "zh-CN", "ja-JP"]:
            self.show(language)
            # The label's text as laid out, which may run past its own box.
            placed = self.driver.eval(
                f"""return {self.RAIL_ITEMS}.map((item) => {{
                  const label = item.lastElementChild, range = document.createRange();
                  range.selectNodeContents(label);
                  const text = range.getBoundingClientRect(), box = item.getBoundingClientRect();
                  return [label.textContent, [text.left, text.right], [box.left, box.right]];
                }});""")
            self.assertEqual(placed[0][0], {"en": "Snippets", "zh-CN": "片段", "ja-JP": "スニペット"}[language])
            for label, text, box in placed:
                with self.subTest(language=language, label=label):
                    self.assertTrue(box[0] <= text[0] and text[1] <= box[1], f"{text} inside {box}")

if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--webdriver-bin", required=True)
    options, rest = parser.parse_known_args()
    BIN, WEBDRIVER_BIN = options.bin, options.webdriver_bin
    unittest.main(argv=[sys.argv[0], "-v", *rest])
