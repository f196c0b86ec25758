"""How soon a change of view or of language shows its first frame in the real window.

Run through e2e/window/run with QUILLNEST_WINDOW_SCRIPT=e2e/window/first_frame_bench.py. Each
figure is the time from the click (or the language choice) to the end of the first animation
frame in which the new screen or the new texts are in the page; "at start" is the first switch
once the first screen is up, "cold" the first use of a language's texts, "warm" a later time.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Driver  # noqa: E402

# Runs `act`, then waits for `ready` to hold, then for one more frame. The page's content policy
# forbids building functions from text, so both go into the script's own text.
MEASURE = """
const done = arguments[0];
const start = performance.now();
%s;
const check = () => {
  if (!(%s)) return requestAnimationFrame(check);
  requestAnimationFrame(() => done(performance.now() - start));
};
check();
"""


def measure(driver, act, ready):
    return driver.run(MEASURE % (act, ready))

RAIL = "[...document.querySelectorAll('nav button')].find((b) => b.textContent.trim() === %r).click()"
SETTINGS_SHOWN = "!!document.querySelector('[data-row=language]')"
SNIPPETS_SHOWN = "!!document.querySelector('aside')"
CHOOSE = ("const s = document.querySelector('[data-row=language] select'); "
          "Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(s, %r); "
          "s.dispatchEvent(new Event('change', { bubbles: true }));")
IN_LANGUAGE = "document.documentElement.lang === %r && document.querySelector('nav').textContent.includes(%r)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--webdriver-bin", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args()
    root = tempfile.mkdtemp(prefix="quillnest-bench-")
    env = dict(os.environ, HOME=root, XDG_DATA_HOME=os.path.join(root, "data"),
               XDG_CACHE_HOME=os.path.join(root, "cache"), XDG_CONFIG_HOME=os.path.join(root, "config"),
               NO_AT_BRIDGE="1")
    driver = Driver(options.webdriver_bin, env)
    figures = {"view, at start": [], "view, warm": [], "language, cold": [], "language, warm": []}
    try:
        driver.start()
        for _ in range(options.rounds):
            driver.reload("localStorage.setItem('quillnest.language', 'en');")
            driver.wait_for("return !!document.querySelector('aside')")
            figures["view, at start"].append(measure(driver, RAIL % "Settings", SETTINGS_SHOWN))
            measure(driver, RAIL % "Snippets", SNIPPETS_SHOWN)
            figures["view, warm"].append(measure(driver, RAIL % "Settings", SETTINGS_SHOWN))
            figures["language, cold"].append(measure(driver, CHOOSE % "ja-JP", IN_LANGUAGE % ("ja-JP", "設定")))
            measure(driver, CHOOSE % "en", IN_LANGUAGE % ("en", "Settings"))
            figures["language, warm"].append(measure(driver, CHOOSE % "ja-JP", IN_LANGUAGE % ("ja-JP", "設定")))
    finally:
        driver.quit()
        shutil.rmtree(root, ignore_errors=True)
    load = subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()
    print(f"first frame after a change, ms over {options.rounds} rounds (load: {load})")
    for name, values in figures.items():
        print(f"  {name:16} median {statistics.median(values):6.1f}  max {max(values):6.1f}")


if __name__ == "__main__":
    main()
