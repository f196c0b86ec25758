"""A small W3C WebDriver client for WebKitWebDriver, on the standard library only."""

import json
import os
import socket
import subprocess
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# The key under which WebDriver names an element reference.
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


class WebDriverError(Exception):
    pass


class Driver:
    """Starts WebKitWebDriver, which starts the program; one session at a time."""

    def __init__(self, binary, env):
        self.port = free_port()
        # QUILLNEST_WEBDRIVER_LOG names a file for the driver's and the program's messages (a web
        # process that ended, and why); by default they are dropped.
        log = os.environ.get("QUILLNEST_WEBDRIVER_LOG")
        self.process = subprocess.Popen(
            ["WebKitWebDriver", f"--port={self.port}"],
            env=env, stdout=subprocess.DEVNULL, stderr=open(log, "a") if log else subprocess.DEVNULL)
        self.binary = binary
        self.session = None
        deadline = time.time() + 20
        while True:
            try:
                self._request("GET", "/status")
                break
            except (OSError, urllib.error.URLError):
                if time.time() > deadline:
                    raise
                time.sleep(0.1)

    def _request(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
            headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as error:
            raise WebDriverError(error.read().decode(errors="replace")) from None

    def start(self):
        value = self._request("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": self.binary, "args": []}}}})
        self.session = value["sessionId"]

    def stop(self):
        if self.session:
            try:
                self._request("DELETE", f"/session/{self.session}", timeout=20)
            except (WebDriverError, OSError):
                pass
            self.session = None

    def quit(self):
        self.stop()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()

    def _session(self, method, path, body=None):
        return self._request(method, f"/session/{self.session}{path}", body)

    def url(self):
        return self._session("GET", "/url")

    def navigate(self, url):
        return self._session("POST", "/url", {"url": url})

    def find(self, selector):
        """The reference of the first element matching the CSS selector."""
        return self._session("POST", "/element", {"using": "css selector", "value": selector})

    def click(self, element):
        """A real click on the element, which counts as a user's action."""
        self._session("POST", f"/element/{element[ELEMENT]}/click", {})

    def switch_to_frame(self, element=None):
        """Runs later scripts in the frame of the given iframe element, or in the top frame."""
        self._session("POST", "/frame", {"id": element})

    def run(self, script, *args):
        """Runs an async script: its last argument is the callback taking the result."""
        return self._session("POST", "/execute/async", {"script": script, "args": list(args)})

    def eval(self, script, *args):
        return self._session("POST", "/execute/sync", {"script": script, "args": list(args)})

    def reload(self, before="", *args):
        """Runs `before`, reloads the page and waits for the new document.

        A script that reaches the old page while it unloads fails with "no such frame"; that
        is the reload under way, not an error, so it is asked again."""
        self.eval(before + "\nwindow.__stale = true; setTimeout(() => location.reload(), 0);", *args)
        deadline = time.time() + 20
        while True:
            try:
                if self.eval("return !window.__stale && document.readyState !== 'loading'"):
                    return
            except WebDriverError as error:
                if "no such frame" not in str(error) and "unload" not in str(error):
                    raise
            if time.time() > deadline:
                raise AssertionError("timed out waiting for the page to reload")
            time.sleep(0.1)

    def wait_for(self, script, timeout=20):
        deadline = time.time() + timeout
        while True:
            value = self.eval(script)
            if value:
                return value
            if time.time() > deadline:
                raise AssertionError(f"timed out waiting for: {script}")
            time.sleep(0.1)


def invoke(driver, name, args=None):
    """Calls the bridge from the page; returns ("ok", value) or ("err", text)."""
    return driver.run(
        """const [name, args, done] = arguments;
        window.quillnestBridge.invoke(name, args === null ? undefined : args).then(
          (value) => done(['ok', value]),
          (error) => done(['err', typeof error === 'string' ? error : 'not a string: ' + error]));""",
        name, args)
