#!/usr/bin/env python3
"""The browser game in Debian's chromium, headless, as a phone (390 x 844 CSS pixels, touch, device
pixel ratio 3), against the content server serving the built site.

    browser_test.py --server BINARY --native BINARY --site DIR --documents DIR --scenarios DIR --out DIR
                    [--figures]

From a fresh browser profile the page plays the first lesson of the tutorial on its scenario player
(?play=first_lesson), up to a sale that is still running; then the page is loaded again
(?play=reload), and the tower, the coins and the lesson must be where they were: exactly where the
native game, headless, finds them when it is started again on the same folder (the same two scripts,
run first). The screenshots must show what the native run's show. Once on loopback,
and once at an address a phone on the network would use, so that the page is no secure context (no
SharedArrayBuffer, no threads): --network-address, an address of a network namespace that scripts/web
makes for the test and runs it in (nothing leaves the namespace), or else a host name that is not
loopback, mapped to the loopback server inside the browser. With --figures the live game is loaded
as well: page load to the splash's and the tower's first frame, the tab's memory, a screenshot.
Then, in the live game: the house-ad pages as elements over the canvas (the icon ad in its panel, the
banner's page, the wall, their links and close controls), and a new player whose browser speaks
English (the first start's language and no Japanese on the opening's and the tower's texts; skipped,
and said so, while the English tables of those screens are empty and the game speaks Japanese).
The visits before speak Japanese (the browser and the native game's system).
Prints one line per check and 'N passed, N failed'."""
import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from png import differing_fraction  # noqa: E402

SCRIPT_SECONDS = 300


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        print(f"{'ok  ' if ok else 'FAIL'} {what}{(': ' + detail) if detail and not ok else ''}", flush=True)
        return ok


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_server(binary, documents, site, port, host="127.0.0.1"):
    server = subprocess.Popen([binary, "--root", documents, "--site", site, "--port", str(port), "--host", host],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    line = server.stdout.readline()
    if "serving" not in line:
        server.kill()
        raise RuntimeError("content server did not start: " + line)
    return server


def read_file(browser, path):
    text = browser.evaluate(f"""(function() {{
        var bytes = Module.FS.readFile({json.dumps(path)});
        var out = "";
        for (var i = 0; i < bytes.length; i += 32768)
            out += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
        return btoa(out);
    }})()""")
    return base64.b64decode(text)


# The page's visibility, as a phone changes it when the player leaves the browser or comes back.
SET_HIDDEN = ("Object.defineProperty(document, 'hidden', {configurable: true, get: function() { return %s; }});"
              "document.dispatchEvent(new Event('visibilitychange'))")


def play(browser, checks, url, name, out_dir, files):
    browser.call("Page.navigate", url=url)
    result = browser.wait_for("window.lanternhill && window.lanternhill.result", SCRIPT_SECONDS)
    ok = bool(result and result.get("ok"))
    checks.check(ok, f"{name}: the scenario plays in the page", (result or {}).get("text", "no result")[-2000:])
    saved = {}
    for file in files:
        try:
            data = read_file(browser, "/out/" + file)
            with open(os.path.join(out_dir, file), "wb") as f:
                f.write(data)
            saved[file] = data
        except RuntimeError as error:
            checks.check(False, f"{name}: {file} written", str(error)[:300])
    # What was committed is on IndexedDB before the page goes.
    copied = browser.wait_for("window.lanternhill.persistsRequested > 0 && !window.lanternhill.persisting && "
                              "window.lanternhill.persistsFinished === window.lanternhill.persistsRequested", 30)
    checks.check(bool(copied), f"{name}: the saved game is on IndexedDB")
    errors = browser.take_exceptions()
    checks.check(not errors, f"{name}: no uncaught error in the page", " / ".join(errors)[:1500])
    return saved


# The coins a sale earns while the page is away depend on how long the reload itself takes in real
# time (a second or two more in the browser than for the native process); everything else must match.
SALE_SECONDS_OF_SLACK = 10


def same_game(state, expected):
    earned = ("moneyInHand", "totalSalesMoney")
    if any(abs(state.get(k, 0) - expected.get(k, 0)) > SALE_SECONDS_OF_SLACK for k in earned):
        return False
    return {k: v for k, v in state.items() if k not in earned} == {k: v for k, v in expected.items() if k not in earned}


def without_clock(state):
    return {k: v for k, v in state.items() if k != "now"}


def native_run(checks, native, scenarios, documents, out_dir):
    """The same two scripts on the native game, headless, over one writable folder."""
    os.makedirs(out_dir, exist_ok=True)
    writable = os.path.join(out_dir, "writable")
    os.makedirs(writable, exist_ok=True)
    # A Japanese system, like the browser of the visits it is compared with.
    japanese_system = dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8", LANGUAGE="ja")
    for script in ("first_lesson", "reload"):
        run = subprocess.run([native, "--headless", "--play", os.path.join(scenarios, script + ".play"),
                              "--writable", writable, "--out", out_dir], capture_output=True, text=True, timeout=300,
                             env=japanese_system)
        checks.check(run.returncode == 0, f"native: {script}.play", (run.stdout + run.stderr)[-1500:])
    files = {}
    for name in ("before.json", "after.json", "selling.png", "reloaded.png", "tower.png"):
        path = os.path.join(out_dir, name)
        if os.path.exists(path):
            files[name] = open(path, "rb").read()
    return files


def run_visit(checks, browser_flags, base, label, out_dir, native):
    os.makedirs(out_dir, exist_ok=True)
    browser = Browser(browser_flags)
    try:
        browser.as_phone()
        browser.call("Page.enable")
        browser.call("Runtime.enable")
        page = base + "/play/"
        first = play(browser, checks, page + "?play=first_lesson", f"{label} first visit", out_dir,
                     ["tower.png", "selling.png", "before.json"])
        context = browser.evaluate("({secure: window.isSecureContext, sab: typeof SharedArrayBuffer, "
                                   "isolated: window.crossOriginIsolated, ratio: window.devicePixelRatio, "
                                   "touch: navigator.maxTouchPoints, width: innerWidth, height: innerHeight})")
        print(f"     {label}: page context {json.dumps(context)}")
        checks.check(context["ratio"] == 3 and context["width"] == 390 and context["touch"] > 0,
                     f"{label}: a phone's screen (390 wide, ratio 3, touch)", json.dumps(context))
        # A phone's page goes hidden before it is reloaded or closed: the game goes to the background
        # (the selling floors are marked for the catch-up) and the saved game is copied at once.
        requested = browser.evaluate("window.lanternhill.persistsRequested")
        browser.evaluate(SET_HIDDEN % "true")
        hidden = browser.wait_for(f"window.lanternhill.persistsRequested > {requested} && "
                                  "!window.lanternhill.persisting && "
                                  "window.lanternhill.persistsFinished === window.lanternhill.persistsRequested", 30)
        checks.check(bool(hidden), f"{label}: going hidden copies the saved game before the reload")
        second = play(browser, checks, page + "?play=reload", f"{label} after the reload", out_dir,
                      ["reloaded.png", "after.json"])
        if "before.json" in first and "after.json" in second:
            before = json.loads(first["before.json"])
            after = json.loads(second["after.json"])
            print(f"     {label}: before {json.dumps(without_clock({k: before[k] for k in before if k != 'floors'}))}")
            print(f"     {label}: after  {json.dumps(without_clock({k: after[k] for k in after if k != 'floors'}))}")
            selling = [f["floor"] for f in before.get("floors", []) if f.get("stocking", 0) > 0]
            checks.check(bool(selling), f"{label}: a floor is selling when the page goes", json.dumps(before)[:400])
            # The tower, the coins and the lesson are kept across the reload, and the sale went on while
            # the page was away (the native game the same, compared below).
            checks.check(before.get("totalSalesMoney", 0) > 0 and after.get("totalSalesMoney", 0) > before["totalSalesMoney"]
                         and after.get("maxRank") == before.get("maxRank")
                         and after.get("tutorialType") == before.get("tutorialType"),
                         f"{label}: the tower, the lesson and the first visit's sales found after the reload, the sale gone on", json.dumps(after)[:400])
            for name, state in (("before.json", before), ("after.json", after)):
                if name in native:
                    expected = without_clock(json.loads(native[name]))
                    checks.check(same_game(without_clock(state), expected),
                                 f"{label}: {name} the same as the native game's (tower, coins, tickets, lesson)",
                                 f"{json.dumps(without_clock(state))[:600]} vs {json.dumps(expected)[:600]}")
        for name, data in list(first.items()) + list(second.items()):
            if name.endswith(".png") and name in native:
                fraction = differing_fraction(data, native[name])
                print(f"     {label}: {name} differs from the native screenshot in {100 * fraction:.2f} % of its pixels")
                checks.check(fraction < 0.02, f"{label}: {name} shows what the native run shows", f"{100 * fraction:.2f} %")
        return context
    finally:
        browser.close()


# --- the live page: its node tree, fingers on it, its web views ----------------------------------------

def japanese(text):
    """True when the text holds kana, CJK ideographs, CJK symbols or full-width forms (as the game's
    own check, holdsJapaneseCharacters)."""
    return any(0x3000 <= ord(c) <= 0x30FF or 0x3400 <= ord(c) <= 0x9FFF or 0xF900 <= ord(c) <= 0xFAFF
               or 0xFF00 <= ord(c) <= 0xFFEF for c in text)


def visible_nodes(tree, path=()):
    """(node, names of its ancestors) for every visible node of the tree, in drawing order."""
    if not tree or not tree.get("visible"):
        return
    yield tree, path
    for child in tree.get("children", []):
        yield from visible_nodes(child, path + (tree.get("name", ""),))


def find(browser, name_path):
    """The visible nodes of the live page's running scene matching "a/b" (b somewhere below a)."""
    *above, last = name_path.split("/")
    found = []
    for node, path in visible_nodes(browser.evaluate("window.lanternhill.tree()")):
        if node.get("name") != last:
            continue
        at = 0
        for name in path:
            if at < len(above) and name == above[at]:
                at += 1
        if at == len(above):
            found.append(node)
    return found


class Screen:
    """The letterboxed canvas: design units (640 wide, y up) to the page's CSS pixels."""

    def __init__(self, browser):
        box = browser.evaluate("document.getElementById('canvas').getBoundingClientRect().toJSON()")
        self.left, self.top, self.width, self.height = box["left"], box["top"], box["width"], box["height"]
        self.design_height = 640 * self.height / self.width

    def point(self, x, y):
        return self.left + x * self.width / 640, self.top + (self.design_height - y) * self.height / self.design_height

    def rect(self, x, y, w, h):
        left, top = self.point(x, y + h)
        return {"left": left, "top": top, "width": w * self.width / 640, "height": h * self.height / self.design_height}

    def centre(self, node):
        x, y, w, h = node["rect"]
        return self.point(x + w / 2, y + h / 2)


def touch(browser, x, y):
    browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 1}])
    browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def drag(browser, x, y0, y1, steps=12):
    browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y0, "id": 1}])
    for i in range(1, steps + 1):
        browser.call("Input.dispatchTouchEvent", type="touchMove",
                     touchPoints=[{"x": x, "y": y0 + (y1 - y0) * i / steps, "id": 1}])
        time.sleep(0.02)
    browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def screenshot(browser, out_dir, name):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"]))


# The web views' elements over the canvas, shown, with the text of their page.
FRAMES = """Array.from(document.querySelectorAll('iframe.lanternhill-webview')).filter(function(f) {
    return f.style.display !== 'none'; }).map(function(f) {
    var doc = f.contentDocument, box = f.getBoundingClientRect();
    return {rect: (f.dataset.rect || '').split(',').map(Number), box: box.toJSON(),
            text: doc && doc.body ? doc.body.innerText : '', title: doc ? doc.title : ''}; })"""


def frame_showing(browser, text, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for frame in browser.evaluate(FRAMES):
            if text in frame["text"]:
                return frame
        time.sleep(0.25)
    return None


def element_centre(browser, frame_text, selector):
    """The CSS-pixel centre, on the page, of an element inside the shown frame whose page has this text."""
    return browser.evaluate("""(function() {
        var frames = Array.from(document.querySelectorAll('iframe.lanternhill-webview'));
        for (var i = 0; i < frames.length; i++) {
            var f = frames[i], doc = f.contentDocument;
            if (f.style.display === 'none' || !doc || doc.body.innerText.indexOf(%s) < 0) continue;
            var el = doc.querySelector(%s);
            if (!el) return null;
            var outer = f.getBoundingClientRect(), inner = el.getBoundingClientRect();
            var scale = outer.width / f.offsetWidth;
            return [outer.left + (inner.left + inner.width / 2) * scale, outer.top + (inner.top + inner.height / 2) * scale];
        }
        return null; })()""" % (json.dumps(frame_text), json.dumps(selector)))


def opened_urls(browser):
    try:
        lines = read_file(browser, "/lanternhill/urls.jsonl").decode().splitlines()
    except RuntimeError:
        return []
    return [json.loads(line).get("url", "") for line in lines if line.strip()]


def wait_until(condition, timeout=20, poll=0.25):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(poll)
    return None


def web_views(checks, server_binary, documents, site, out_dir):
    """The house-ad pages as elements of the page over the canvas, in the live game: the icon ad in its
    panel, the banner's page, the wall; their links through the game's delegates; a wall that cannot be
    read. Against a server of its own, over a copy of the documents that the test may spoil."""
    os.makedirs(out_dir, exist_ok=True)
    copy = os.path.join(out_dir, "documents")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(documents, copy)
    port = free_port()
    server = start_server(server_binary, copy, site, port)
    base = f"http://127.0.0.1:{port}"
    browser = Browser()
    try:
        browser.as_phone()
        browser.call("Page.enable")
        browser.call("Runtime.enable")
        play(browser, checks, base + "/play/?play=returning_player", "web views: a returning player", out_dir, [])
        browser.call("Page.navigate", url=base + "/play/")
        browser.wait_for("window.lanternhill && window.lanternhill.steps && window.lanternhill.steps.afterSplash", 120)
        icon = frame_showing(browser, "ちょうちん横丁", 30)
        if not checks.check(bool(icon), "web views: the icon ad's page shows in an element over the canvas"):
            return
        screen = Screen(browser)
        screenshot(browser, out_dir, "icon_ad.png")
        panel = find(browser, "adPanel/iconAdView")
        view = panel[0]["rect"] if panel else None
        expected = screen.rect(*view) if view else None
        box = icon["box"]
        checks.check(bool(view) and all(abs(box[k] - expected[k]) < 1.5 for k in expected),
                     "web views: the icon ad's element sits at its view's rectangle, in CSS pixels",
                     f"element {box}, view {view} -> {expected}")
        # Right of every floor's controls (a construction's box reaches x = 480) and below the header.
        checks.check(bool(view) and view[0] >= 482 and view[0] + view[2] <= 640 and view[1] + view[3] <= screen.design_height - 211,
                     "web views: the icon ad clear of the floors' controls and the header", str(view))
        centre_x, centre_y = box["left"] + box["width"] / 2, box["top"] + box["height"] / 2
        checks.check(browser.evaluate(f"document.elementFromPoint({centre_x}, {centre_y}).tagName") == "IFRAME",
                     "web views: the icon ad's element lies over the tower")
        # The panel's close mark, drawn by the game over the icon's corner, is cut out of the element:
        # it shows, and the finger there reaches the canvas.
        close = find(browser, "adPanel/Button_iconAdClose")
        cx, cy = screen.centre(close[0]) if close else (0, 0)
        checks.check(bool(close) and browser.evaluate(f"document.elementFromPoint({cx}, {cy}).id") == "canvas",
                     "web views: the close mark over the icon ad shows and takes the finger")

        # A tap on the icon opens its store page outside the game; the tile stays as it was.
        touch(browser, centre_x, centre_y)
        opened = wait_until(lambda: [u for u in opened_urls(browser) if "chochinyokocho" in u])
        checks.check(bool(opened), "web views: a tap on the icon ad opens its store page outside the game",
                     json.dumps(opened_urls(browser)))
        # The store page opened in a tab of its own, in front of the game's: close it and come back.
        browser.close_other_tabs()
        browser.call("Page.bringToFront")
        checks.check(bool(frame_showing(browser, "ちょうちん横丁", 5)), "web views: the icon ad stays in its panel")

        # The banner's "くわしく" opens its page over the whole screen; its close link closes it.
        detail = find(browser, "DesktopAdBanner/Button_detail")
        if checks.check(bool(detail), "web views: the banner's くわしく on screen"):
            touch(browser, *screen.centre(detail[0]))
            page = frame_showing(browser, "チケットパック販売中", 20)
            if checks.check(bool(page), "web views: the banner's くわしく opens its page"):
                time.sleep(0.5)
                screenshot(browser, out_dir, "banner_page.png")
                whole = screen.rect(0, 0, 640, screen.design_height)
                checks.check(all(abs(page["box"][k] - whole[k]) < 1.5 for k in whole),
                             "web views: the banner's page covers the game's screen", f"{page['box']} vs {whole}")
                link = element_centre(browser, "チケットパック販売中", ".close a")
                if link:
                    touch(browser, *link)
                closed = wait_until(lambda: not frame_showing(browser, "チケットパック販売中", 0.1)
                                    and not find(browser, "DesktopAdFullScreen"))
                checks.check(bool(link) and bool(closed), "web views: the banner page's close link closes it")

        # The roof's gift opens the offer wall: an offer leaves for its store, the close control closes it.
        for _ in range(3):
            if find(browser, "wallAd"):
                break
            drag(browser, 195, 300, 700)
            time.sleep(1.5)
        gift = find(browser, "wallAd")
        if checks.check(bool(gift), "web views: the roof's gift on screen"):
            before = len(opened_urls(browser))
            touch(browser, *screen.centre(gift[0]))
            wall = frame_showing(browser, "おすすめアプリ", 20)
            if checks.check(bool(wall), "web views: the roof's gift opens the offer wall"):
                time.sleep(0.5)
                screenshot(browser, out_dir, "wall.png")
                offer = element_centre(browser, "おすすめアプリ", "a.button")
                if offer:
                    touch(browser, *offer)
                left = wait_until(lambda: opened_urls(browser)[before:])
                browser.close_other_tabs()
                browser.call("Page.bringToFront")
                checks.check(bool(left) and "play.google.com" in left[-1] and bool(frame_showing(browser, "おすすめアプリ", 1)),
                             "web views: the wall's offer opens its store page outside, and the wall stays",
                             json.dumps(left))
                button = find(browser, "DesktopAdFullScreen/Button_adClose")
                if button:
                    touch(browser, *screen.centre(button[0]))
                closed = wait_until(lambda: not frame_showing(browser, "おすすめアプリ", 0.1))
                checks.check(bool(button) and bool(closed), "web views: the wall's close control, drawn over it, closes it")
                # A wall too large to read (over 512 KB): the game's notice in its place, and the wall
                # still closes.
                with open(os.path.join(copy, "v2h", "wall"), "w", encoding="utf-8") as f:
                    f.write("<html><body>" + "<p>offer</p>" * 60000 + "</body></html>")
                with open(os.path.join(documents, "..", "text", "ja", "platform.json"), encoding="utf-8") as f:
                    notice = json.load(f)["platform.web_page_unreadable"]
                touch(browser, *screen.centre(gift[0]))
                spoiled = frame_showing(browser, notice, 20)
                screenshot(browser, out_dir, "wall_unreadable.png")
                button = find(browser, "DesktopAdFullScreen/Button_adClose")
                if spoiled and button:
                    touch(browser, *screen.centre(button[0]))
                closed = wait_until(lambda: not frame_showing(browser, notice, 0.1))
                checks.check(bool(spoiled) and bool(button) and bool(closed),
                             "web views: a wall too large to read shows the game's notice, and closes")

        # The close mark takes the icon ad away, element and all.
        close = find(browser, "adPanel/Button_iconAdClose")
        if close:
            touch(browser, *screen.centre(close[0]))
        gone = wait_until(lambda: not browser.evaluate("document.querySelectorAll('iframe.lanternhill-webview').length"))
        checks.check(bool(close) and bool(gone), "web views: the close mark removes the icon ad's element")
        errors = browser.take_exceptions()
        checks.check(not errors, "web views: no uncaught error in the page", " / ".join(errors)[:1500])
    finally:
        browser.close()
        server.terminate()
        server.wait(timeout=10)


def english_tables_hold_first_screens(texts_dir):
    """Whether the English tables of the first screens' texts (layouts, tower) hold any text yet."""
    for area in ("layouts", "tower"):
        try:
            with open(os.path.join(texts_dir, area + ".json"), encoding="utf-8") as f:
                if json.load(f):
                    return True
        except (OSError, ValueError):
            pass
    return False


def shown_texts(browser):
    return [node["text"] for node, _ in visible_nodes(browser.evaluate("window.lanternhill.tree()")) if node.get("text")]


def english_start(checks, base, out_dir, texts_dir):
    """A new player whose browser speaks English: the game's language at the first start follows
    navigator.language, and no Japanese is on the opening's and the tower's first texts."""
    os.makedirs(out_dir, exist_ok=True)
    browser = Browser(language="en-US")
    try:
        browser.as_phone()
        browser.call("Page.enable")
        browser.call("Runtime.enable")
        browser.call("Page.navigate", url=base + "/play/")
        browser.wait_for("window.lanternhill && window.lanternhill.steps && window.lanternhill.steps.splash", 120)
        opening = wait_until(lambda: find(browser, "baseLayer"), 30)
        time.sleep(1)
        screens = {"opening": shown_texts(browser) if opening else []}
        screenshot(browser, out_dir, "opening.png")
        screen = Screen(browser)
        # Through the opening and the prologue (skipped) into the tower, as first_lesson.play goes.
        for _ in range(2):
            touch(browser, *screen.point(320, 600))
            time.sleep(0.5)
        time.sleep(4.5)
        skip = wait_until(lambda: find(browser, "btn_skip"), 10)
        if skip:
            touch(browser, *screen.centre(skip[0]))
        tower = wait_until(lambda: find(browser, "fukidashiSprite"), 30)
        time.sleep(1)
        screens["tower"] = shown_texts(browser) if tower else []
        screenshot(browser, out_dir, "tower.png")
        checks.check(bool(opening) and bool(tower), "english: the opening and the tower in the live page")
        state = browser.evaluate("({locale: window.lanternhill.systemLocale, language: window.lanternhill.language, "
                                 "navigator: navigator.language})")
        print(f"     english: {json.dumps(state)}")
        checks.check(state["navigator"] == "en-US", "english: the browser says en-US", json.dumps(state))
        if state["language"] != "en" and not english_tables_hold_first_screens(texts_dir):
            # The game's first start does not ask for the system's language yet, and its English
            # tables of the first screens are empty: nothing to check in English yet.
            print("skip english: the English tables of the first screens are empty and the game speaks "
                  f"{state['language']!r}; the first start's language and the screens' English are not checked")
            return
        checks.check(state["locale"] == "en-US" and state["language"] == "en",
                     "english: the game asked the browser's language and speaks English", json.dumps(state))
        for name, texts in screens.items():
            bad = [t for t in texts if japanese(t)]
            checks.check(bool(texts) and not bad, f"english: no Japanese on the {name}'s texts",
                         json.dumps(bad or texts, ensure_ascii=False)[:600])
        errors = browser.take_exceptions()
        checks.check(not errors, "english: no uncaught error in the page", " / ".join(errors)[:1500])
    finally:
        browser.close()


def frame_figures(checks, base, native_bench):
    """The 30-storey main scene's frame, the same program in the page and natively, one after the other."""
    run = subprocess.run([native_bench], capture_output=True, text=True, timeout=300)
    native = json.loads(run.stdout.strip().splitlines()[-1]) if run.returncode == 0 else None
    browser = Browser(socket_timeout=300)
    try:
        browser.call("Page.navigate", url=base + "/play/bench/")
        page = browser.wait_for("window.lanternhill && window.lanternhill.bench", 300, poll=2)
    finally:
        browser.close()
    checks.check(bool(native and page), "figures: the 30-storey frame natively and in the page", run.stderr[-500:])
    if native and page:
        ratios = {k: round(page[k] / native[k], 2) for k in native if native[k] > 0}
        print("     tower frame ms, page " + json.dumps(page) + " native " + json.dumps(native) + " ratio " + json.dumps(ratios))
        return {"browser_ms": page, "native_ms": native, "ratio": ratios}
    return {}


def live_figures(checks, base, out_dir, native_bench):
    frames = frame_figures(checks, base, native_bench) if native_bench else {}
    browser = Browser()
    try:
        browser.as_phone()
        browser.call("Page.enable")
        browser.call("Runtime.enable")
        # A returning player, so that the page's next load goes from the splash to the tower.
        play(browser, checks, base + "/play/?play=returning_player", "figures: a returning player", out_dir,
             ["returning.png"])
        browser.call("Page.navigate", url=base + "/play/")
        steps = browser.wait_for("window.lanternhill && window.lanternhill.steps && window.lanternhill.steps.afterSplash && "
                                 "window.lanternhill.steps", 120)
        checks.check(bool(steps), "live: the splash and then the tower drawn in the canvas, in real time",
                     json.dumps(browser.evaluate("window.lanternhill")) [:1500])
        shot = browser.call("Page.captureScreenshot", format="png")
        with open(os.path.join(out_dir, "live.png"), "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        canvas = browser.evaluate("(function(){var c=document.getElementById('canvas');"
                                  "return {width:c.width,height:c.height,cssWidth:c.clientWidth,cssHeight:c.clientHeight};})()")
        checks.check(canvas["cssWidth"] <= 390 and canvas["cssHeight"] <= 844 and canvas["width"] >= 3 * canvas["cssWidth"] - 3,
                     "live: the canvas letterboxed at the device pixel ratio", json.dumps(canvas))
        # A finger on the settings gear (top right of the letterboxed picture) opens the settings, and the
        # page's first tap opens the sound device.
        top = (844 - canvas["cssHeight"]) / 2
        gear = {"x": canvas["cssWidth"] * 600 / 640, "y": top + canvas["cssHeight"] * 36 / 1136, "id": 1}
        clip = {"x": 0, "y": 0, "width": 390, "height": 844, "scale": 0.25}
        # The tower settled (its fade-in done): two pictures half a second apart nearly alike.
        shown, deadline = b"", time.time() + 60
        while time.time() < deadline:
            picture = base64.b64decode(browser.call("Page.captureScreenshot", format="png", clip=clip)["data"])
            if shown and differing_fraction(shown, picture) < 0.01:
                break
            shown = picture
            time.sleep(0.5)
        browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[gear])
        browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        # However slow the machine: the settings have opened once the picture has changed.
        changed, deadline = 0.0, time.time() + 60
        while changed <= 0.05 and time.time() < deadline:
            time.sleep(0.5)
            tapped = base64.b64decode(browser.call("Page.captureScreenshot", format="png", clip=clip)["data"])
            changed = differing_fraction(shown, tapped)
        with open(os.path.join(out_dir, "live_after_tap.png"), "wb") as f:
            f.write(tapped)
        checks.check(changed > 0.05, "live: a finger on the gear opens the settings", f"{100 * changed:.1f} % changed")
        browser.wait_for("window.lanternhill.log.some(function(l) { return /SDL_mixer|no audio device/.test(l); })", 30)
        sound = [line for line in browser.evaluate("window.lanternhill.log") if line.startswith("audio: ")]
        print("     live: " + " | ".join(sound))
        checks.check(any("SDL_mixer" in line or "no audio device" in line for line in sound),
                     "live: the first tap opens the sound device", " | ".join(sound))
        # The page going hidden is the app going to the background (and its saved game is copied at
        # once); shown again, the foreground.
        before = browser.evaluate("window.lanternhill.persistsRequested")
        lines = len(browser.evaluate("window.lanternhill.log"))
        set_hidden = SET_HIDDEN
        browser.evaluate(set_hidden % "true")
        copied = browser.wait_for(f"window.lanternhill.persistsRequested > {before}", 30)
        browser.evaluate(set_hidden % "false")
        browser.wait_for(f"window.lanternhill.log.slice({lines}).some(function(l) {{ return l.indexOf('back in the foreground') >= 0; }})", 30)
        log = browser.evaluate("window.lanternhill.log")[lines:]
        checks.check(bool(copied), "live: going hidden copies the saved game to IndexedDB")
        checks.check(any("back in the foreground" in line for line in log), "live: shown again, the game comes back",
                     " | ".join(log)[:800])
        errors = browser.take_exceptions()
        checks.check(not errors, "live: no uncaught error in the page", " / ".join(errors)[:1500])
        memory = browser.evaluate("({wasm: Module.HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0})")
        figures = {"steps_ms": steps, "canvas": canvas, "wasm_memory_bytes": memory["wasm"],
                   "js_heap_bytes": memory["js"], "tab_rss_kb": browser.renderer_memory_kb(),
                   "tower_frame_30_floors": frames}
        # The game opened in a second tab takes the saved game over; the first stops saving.
        tab = browser.new_tab(base + "/play/")
        took = tab.wait_for("window.lanternhill && window.lanternhill.steps && window.lanternhill.steps.splash", 120)
        blocked = bool(browser.wait_for("window.lanternhill.blocked === true", 30))
        copies = browser.evaluate("window.lanternhill.persistsRequested")
        # Leaving asks for a copy; the tab that lost the saved game makes none.
        browser.evaluate(set_hidden % "true")
        browser.evaluate(set_hidden % "false")
        checks.check(bool(took) and blocked and browser.evaluate("window.lanternhill.persistsRequested") == copies,
                     "live: a second tab takes the saved game over and the first stops saving",
                     f"second tab started {bool(took)}, first blocked {blocked}")
        print("     live figures " + json.dumps(figures))
        with open(os.path.join(out_dir, "figures.json"), "w") as f:
            json.dump(figures, f, indent=1)
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--documents", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--scenarios", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--figures", action="store_true")
    parser.add_argument("--native-bench", help="the native tower_frames, for the frame figure")
    parser.add_argument("--network-address",
                        help="a non-loopback address of this machine's own (scripts/web gives one in a network "
                             "namespace of its own); without it, a host name mapped to loopback in the browser")
    args = parser.parse_args()
    checks = Checks()
    native = native_run(checks, args.native, args.scenarios, args.documents, os.path.join(args.out, "native"))
    port = free_port()
    server = start_server(args.server, args.documents, args.site, port,
                          "0.0.0.0" if args.network_address else "127.0.0.1")
    try:
        loopback = run_visit(checks, [], f"http://127.0.0.1:{port}", "loopback", os.path.join(args.out, "loopback"),
                             native)
        checks.check(loopback["secure"], "loopback: a secure context (127.0.0.1 is exempt)")
        # A phone reaches the server by a name or address that is not loopback: no secure context.
        if args.network_address:
            network = run_visit(checks, [], f"http://{args.network_address}:{port}", "network",
                                os.path.join(args.out, "network"), native)
        else:
            network = run_visit(checks, ["--host-resolver-rules=MAP lanternhill.test 127.0.0.1"],
                                f"http://lanternhill.test:{port}", "network", os.path.join(args.out, "network"), native)
        checks.check(not network["secure"] and network["sab"] == "undefined",
                     "network: no secure context and no SharedArrayBuffer, and the game runs all the same",
                     json.dumps(network))
        web_views(checks, args.server, args.documents, args.site, os.path.join(args.out, "web-views"))
        english_start(checks, f"http://127.0.0.1:{port}", os.path.join(args.out, "english"),
                      os.path.join(args.documents, "..", "text", "en"))
        if args.figures:
            live_figures(checks, f"http://127.0.0.1:{port}", args.out, args.native_bench)
    finally:
        server.terminate()
        server.wait(timeout=10)
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
