"""Debian's chromium, headless, driven over its DevTools protocol through a pipe (no port, no
download): open a page, run script in it, press keys as the keyboard sends them, take
screenshots. For the web page's tests and benchmarks."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--remote-debugging-pipe", "--mute-audio",
                  "--autoplay-policy=no-user-gesture-required"]


def find_chromium():
    return os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")


class BrowserError(RuntimeError):
    pass


# Keys by the names key scripts give them: DOM code, DOM key, Windows key code.
NAMED_KEYS = {
    "Enter": ("Enter", "Enter", 13), "Tab": ("Tab", "Tab", 9), "Esc": ("Escape", "Escape", 27),
    "Backspace": ("Backspace", "Backspace", 8), "Up": ("ArrowUp", "ArrowUp", 38),
    "Down": ("ArrowDown", "ArrowDown", 40), "Left": ("ArrowLeft", "ArrowLeft", 37),
    "Right": ("ArrowRight", "ArrowRight", 39), "Home": ("Home", "Home", 36),
    "End": ("End", "End", 35), "PgUp": ("PageUp", "PageUp", 33),
    "PgDn": ("PageDown", "PageDown", 34), "Ins": ("Insert", "Insert", 45),
    "Del": ("Delete", "Delete", 46), "Space": ("Space", " ", 32),
    **{f"F{n}": (f"F{n}", f"F{n}", 111 + n) for n in range(1, 13)},
}
MODIFIERS = {"Alt": 1, "Ctrl": 2, "Shift": 8}


def char_code(ch):
    """The DOM code and key code of the US key that types ch, or none."""
    if ch.isascii() and ch.isalpha():
        return "Key" + ch.upper(), ord(ch.upper())
    if ch.isascii() and ch.isdigit():
        return "Digit" + ch, ord(ch)
    if ch == " ":
        return "Space", 32
    return "", 0


class Browser:
    def __init__(self, width=1400, height=1000, timeout=20):
        path = find_chromium()
        if not path:
            raise BrowserError("chromium is not installed")
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="vidpad-chromium-")
        flags = CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}",
                                  f"--window-size={width},{height}"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")  # chromium refuses to start as root otherwise
        to_browser, self._write = os.pipe()
        self._read, from_browser = os.pipe()

        def protocol_fds():
            # The protocol's pipe is the browser's descriptors 3 (in) and 4 (out).
            low, high = os.dup(to_browser), os.dup(from_browser)
            os.dup2(low, 3)
            os.dup2(high, 4)

        self.process = subprocess.Popen(
            [path, *flags, "about:blank"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, pass_fds=(3, 4), preexec_fn=protocol_fds)
        os.close(to_browser)
        os.close(from_browser)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        self.page("Page.enable")
        self.page("Runtime.enable")
        self.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._write)
        os.close(self._read)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- the protocol: JSON messages, each ended by a NUL byte ----
    def _receive(self, deadline):
        import select
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._read], [], [], left)[0]:
                raise BrowserError("the browser did not answer in time")
            chunk = os.read(self._read, 1 << 20)
            if not chunk:
                raise BrowserError("the browser went away")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._write, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + self.timeout
        while True:
            answer = self._receive(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    # ---- what tests do ----
    def evaluate(self, expression, wait=True):
        result = self.page("Runtime.evaluate", expression=expression, awaitPromise=wait,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression}: {result['exceptionDetails'].get('text')} "
                               f"{result['exceptionDetails'].get('exception', {}).get('description', '')}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=None, what=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.02)
        raise BrowserError(f"timed out waiting for {what or expression}")

    def open(self, url):
        self.page("Page.navigate", url=url)

    def reload(self):
        self.page("Page.reload", ignoreCache=True)

    def press(self, name):
        """A key by its key-script name ("F2", "Alt+D", "Shift+Tab"), down and up."""
        parts = name.split("+")
        mods = sum(MODIFIERS[m] for m in parts[:-1])
        last = parts[-1]
        if last in NAMED_KEYS:
            code, key, vk = NAMED_KEYS[last]
        else:
            code, vk = char_code(last.lower())
            key = last.lower()
        down = {"type": "rawKeyDown", "modifiers": mods, "code": code, "key": key,
                "windowsVirtualKeyCode": vk}
        self.page("Input.dispatchKeyEvent", **down)
        self.page("Input.dispatchKeyEvent", **{**down, "type": "keyUp"})

    def type(self, text):
        """Characters as the keyboard types them."""
        for ch in text:
            code, vk = char_code(ch)
            event = {"type": "keyDown", "code": code, "key": ch, "text": ch,
                     "windowsVirtualKeyCode": vk,
                     "modifiers": MODIFIERS["Shift"] if ch.isupper() else 0}
            self.page("Input.dispatchKeyEvent", **event)
            self.page("Input.dispatchKeyEvent", **{**event, "type": "keyUp", "text": ""})

    def screenshot(self, clip):
        """PNG bytes of the page's pixels in clip (x, y, width, height)."""
        x, y, w, h = clip
        data = self.page("Page.captureScreenshot", format="png",
                         clip={"x": x, "y": y, "width": w, "height": h, "scale": 1})["data"]
        return base64.b64decode(data)

    def allow_downloads(self, folder):
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
