#!/usr/bin/env python3
"""VIDPAD's web page in a real browser (Debian's chromium, headless): the page served as
scripts/run-web.sh serves it, keys typed as the keyboard sends them, screenshots compared pixel
for pixel with the window's picture of the same keys played headless, the slots kept across a
reload, the work kept when the page goes away, and files out (a program the BASIC interpreter
runs, a picture) and in (bldtool's importers), each against the command-line tools.

    web_page_test.py BUILD SITE
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from png import first_differences, read_png  # noqa: E402

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD, SITE = (os.path.abspath(a) for a in sys.argv[1:3])

# Steps as ("key", name), ("text", characters) or ("paste", characters), in the key script's
# names; pasted text is typed text to the designer.
TITLE_BOX = [
    ("text", " "),
    ("key", "F2"), ("key", "F1"), ("key", "F6"),  # bright yellow
    ("key", "Down"), ("key", "Tab"), ("key", "Tab"),
    ("text", "╔══ Web ══╗"), ("key", "Enter"), ("key", "Tab"), ("key", "Tab"),
    ("text", "║ VIDPAD! ║"),
    ("key", "F2"), ("key", "F3"), ("key", "F2"), ("text", " *"),  # blinking bright green
    ("paste", "☺½"),  # typed as the characters, as in a terminal
    ("key", "F1"), ("key", "F4"), ("key", "F3"),  # a light blue border
    ("key", "F3"), ("key", "F1"),  # saved to SCRNA.BLD
]


def key_script(steps):
    words = []
    for kind, value in steps:
        words.append(value if kind == "key" else '"' + value + '"')
    return "\n".join(words) + "\n"


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, timeout=120, **options)


class Page:
    """The served page, and a browser with a fresh profile on it."""

    def __init__(self):
        self.server = subprocess.Popen(
            [sys.executable, os.path.join(TOP, "platform/web/serve.py"), SITE],
            stdout=subprocess.PIPE, text=True)
        self.url = self.server.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            raise RuntimeError(f"the server printed {self.url!r}")
        self.browser = Browser()
        self.downloads = tempfile.mkdtemp(prefix="vidpad-downloads-")
        self.browser.allow_downloads(self.downloads)

    def close(self):
        self.browser.close()
        self.server.terminate()
        self.server.wait(timeout=10)
        shutil.rmtree(self.downloads, ignore_errors=True)

    def start(self, reload=False):
        if reload:
            self.browser.reload()
        else:
            self.browser.open(self.url)
        self.browser.wait_for("window.vidpadPage && vidpadPage.running && vidpadPage.draws > 0",
                              what="the title screen")
        # Blinking held in its shown phases, so that a picture does not depend on the moment.
        self.browser.evaluate("vidpadPage.holdPhases(true)")
        self.settle()

    def settle(self):
        self.browser.wait_for("vidpadPage.waitingForKey", what="VIDPAD to wait for a key")

    def play(self, steps):
        for kind, value in steps:
            if kind == "key":
                self.browser.press(value)
            elif kind == "paste":
                self.browser.evaluate(
                    "(() => { const d = new DataTransfer(); d.setData('text/plain', %s);"
                    " window.dispatchEvent(new ClipboardEvent('paste', {clipboardData: d})); })()"
                    % json.dumps(value))
            else:
                self.browser.type(value)
            self.settle()

    def canvas(self):
        rect = self.browser.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.x, r.y, r.width, r.height]; })()")
        return [round(v) for v in rect]

    def picture(self):
        return read_png(self.browser.screenshot(self.canvas()))

    def file(self, name):
        value = self.browser.evaluate(f"(() => {{ const f = vidpadPage.file('{name}');"
                                      " return f ? Array.from(f) : null; })()")
        return None if value is None else bytes(value)

    def click(self, element_id):
        self.browser.evaluate(f"document.getElementById('{element_id}').click()")

    def cell_point(self, row, col):
        """The middle of a cell in the page's coordinates: 16 canvas pixels of border, 8x16 cells."""
        x, y, w, h = self.browser.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.x, r.y, r.width, r.height]; })()")
        return x + (16 + (col - 1) * 8 + 4) * w / 672, y + (16 + (row - 1) * 16 + 8) * h / 432

    def mouse(self, *steps):
        """The mouse as the browser's input has it: ("press"|"move"|"release", row, col, button),
        button "left", "right" or "middle"; ("wheel", row, col). VIDPAD has each before the next."""
        held = 0
        for kind, row, col, *button in steps:
            x, y = self.cell_point(row, col)
            name = button[0] if button else "left"
            bit = {"left": 1, "right": 2, "middle": 4}[name]
            if kind == "press":
                held |= bit
                self.browser.page("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y,
                                  button=name, buttons=held, clickCount=1)
            elif kind == "release":
                held &= ~bit
                self.browser.page("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y,
                                  button=name, buttons=held, clickCount=1)
            elif kind == "move":
                self.browser.page("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y,
                                  button="left" if held & 1 else "none", buttons=held)
            else:
                self.browser.page("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y,
                                  deltaX=0, deltaY=120)
            self.settle()

    def click_cell(self, row, col, button="left"):
        self.mouse(("press", row, col, button), ("release", row, col, button))

    def saved_cell(self, row, col):
        """(character, attribute) of a cell of SCRNA.BLD, once the page's storage has it."""
        self.browser.evaluate("vidpadPage.flushed()")
        saved = self.file("SCRNA.BLD")
        at = 7 + ((row - 1) * 80 + col - 1) * 2
        return saved[at], saved[at + 1]

    def set_value(self, element_id, value):
        self.browser.evaluate(f"document.getElementById('{element_id}').value = '{value}'")

    def downloaded(self, name, timeout=20):
        path = os.path.join(self.downloads, name)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
                with open(path, "rb") as f:
                    data = f.read()
                os.remove(path)
                return data
            time.sleep(0.05)
        raise AssertionError(f"no download of {name}")


def blank_folder():
    folder = tempfile.mkdtemp(prefix="vidpad-web-")
    empty = os.path.join(folder, "empty.txt")
    open(empty, "w").close()
    for slot in "ABCD":
        run(os.path.join(BUILD, "bldtool"), "import", empty, os.path.join(folder, f"SCRN{slot}.BLD"))
    os.remove(empty)
    return folder


def window_picture(steps, folder, size):
    """The window's picture of what steps leave, played over the files of folder."""
    script = os.path.join(folder, "..", os.path.basename(folder) + ".key")
    with open(script, "w") as f:
        f.write(key_script(steps))
    out = folder + ".png"
    run(os.path.join(BUILD, "web_window_picture"), script, folder, str(size[0]), str(size[1]), out)
    with open(out, "rb") as f:
        picture = read_png(f.read())
    os.remove(out)
    os.remove(script)
    return picture


def same_picture(page_picture, window, what):
    differences = first_differences(page_picture, window)
    assert not differences, f"{what}: the page differs from the window: " + "; ".join(differences)


# ---- the tests ----

def test_screens_match_the_window(page):
    """The title screen, a boxed title typed in colour and saved, then the first help page, which
    comes with the page: each as the window draws it."""
    page.start()
    folder = blank_folder()
    for n in "123":  # the help pages the page was built with, beside the window's designer
        shutil.copy(os.path.join(BUILD, f"SCRNHLP{n}.BLD"), folder)
    try:
        done = []
        for steps, what in (([], "title screen"), (TITLE_BOX, "boxed title"),
                            ([("key", "F5")], "help page")):
            page.play(steps)
            done += steps
            shot = page.picture()
            same_picture(shot, window_picture(done, blank_folder_copy(folder), shot[:2]), what)
    finally:
        shutil.rmtree(folder)


def blank_folder_copy(folder):
    copy = tempfile.mkdtemp(prefix="vidpad-web-")
    for name in os.listdir(folder):
        shutil.copy(os.path.join(folder, name), copy)
    return copy


def test_keys_the_browser_keeps(page):
    """The page keeps its own keys from the browser and leaves the browser's alone."""
    page.start()
    for code, key, mods, ours in (("F5", "F5", {}, True), ("Digit3", "3", {"altKey": True}, True),
                                  ("F12", "F12", {}, False), ("F11", "F11", {}, False),
                                  ("KeyV", "V", {"ctrlKey": True, "shiftKey": True}, False),
                                  ("ShiftLeft", "Shift", {"shiftKey": True}, False)):
        prevented = page.browser.evaluate(
            "(() => { const e = new KeyboardEvent('keydown', Object.assign({code: %s, key: %s,"
            " cancelable: true}, %s)); window.dispatchEvent(e); return e.defaultPrevented; })()"
            % (json.dumps(code), json.dumps(key), json.dumps(mods)))
        assert prevented == ours, f"{code} {mods}: kept from the browser: {prevented}"


def test_tones_are_the_designers(page):
    """The spare function keys' beeps reach the page's sound as the designer asks for them, as
    `vidpad --play --tones` lists them, and sound once the first key has started the sound."""
    page.start()
    steps = [("text", " "), ("key", "F6"), ("key", "F7")]
    page.play(steps)
    heard = page.browser.evaluate("vidpadPage.tones")
    folder = blank_folder()
    try:
        script = folder + ".key"
        with open(script, "w") as f:
            f.write(key_script(steps))
        played = subprocess.run([os.path.join(BUILD, "vidpad"), "--play", script, "--tones"],
                                cwd=folder, capture_output=True, text=True, timeout=60)
        os.remove(script)
    finally:
        shutil.rmtree(folder)
    expected = [line for line in played.stderr.splitlines() if line.startswith("tone ")]
    got = [f"tone {t['frequency']:g} Hz {t['ms']:g} ms" for t in heard]
    assert expected and got == expected, f"tones {got} against {expected}"
    assert heard[-1]["sounded"], "the last tone was not sounded"


def test_saved_slot_survives_a_reload(page):
    """What F3 F1 saved is the file the designer writes on disk, and a reload starts with it."""
    page.start()
    page.play(TITLE_BOX)
    page.browser.evaluate("vidpadPage.flushed()")
    folder = blank_folder()
    try:
        window_picture(TITLE_BOX, folder, (672, 432))  # leaves the saved SCRNA.BLD in folder
        with open(os.path.join(folder, "SCRNA.BLD"), "rb") as f:
            saved = f.read()
        assert page.file("SCRNA.BLD") == saved, "the page saved other bytes than the designer does"
        page.start(reload=True)
        page.play([("text", " ")])
        shot = page.picture()
        same_picture(shot, window_picture([("text", " ")], folder, shot[:2]), "slot A after a reload")
    finally:
        shutil.rmtree(folder)


def test_work_is_kept_when_the_page_goes_away(page):
    """An unsaved drawing is kept as SCRNA.SAV, as on a hang-up, and the next visit takes it back
    into SCRNA.BLD."""
    page.start()
    page.play([("text", " "), ("text", "unsaved")])
    page.browser.open("about:blank")
    page.start()
    saved = page.file("SCRNA.SAV")
    assert saved is not None, "no SCRNA.SAV: " + str(page.browser.evaluate("vidpadPage.names()"))
    assert saved[7:21:2] == b"unsaved", "SCRNA.SAV does not hold the drawing"
    assert page.file("SCRNB.SAV") is None, "a slot that did not change was kept"
    page.click("take-back")
    page.browser.wait_for("document.getElementById('message').textContent.includes('is now')")
    assert page.file("SCRNA.BLD") == saved and page.file("SCRNA.SAV") is None, \
        "the kept work did not become SCRNA.BLD"


def test_program_download_runs_in_the_interpreter(page):
    """The program downloaded for a slot is PAGEDATA's, byte for byte, and the interpreter puts the
    slot's screen into its text memory with it."""
    if not shutil.which("pcbasic"):
        print("  (pcbasic is not installed: the program is only compared with PAGEDATA's)")
    page.start()
    page.play(TITLE_BOX)
    work = tempfile.mkdtemp(prefix="vidpad-web-")
    try:
        with open(os.path.join(work, "SCRNA.BLD"), "wb") as f:
            f.write(page.file("SCRNA.BLD"))
        for form, start, step in (("data", "10", "10"), ("compact", "1000", "5")):
            page.set_value("form", form)
            page.set_value("start", start)
            page.set_value("step", step)
            page.browser.evaluate("document.getElementById('no-wait').checked = true")
            page.click("get-bas")
            program = page.downloaded("SCRNA.BAS")
            expected = run(os.path.join(BUILD, "pagedata"), "--form", form, "--start", start,
                           "--step", step, "--no-wait", "-o", "-", "SCRNA", cwd=work).stdout
            assert program == expected, f"{form}: not PAGEDATA's program"
            if shutil.which("pcbasic"):
                check_in_interpreter(program, work, form)
    finally:
        shutil.rmtree(work)


def check_in_interpreter(program, work, form):
    run_dir = tempfile.mkdtemp(dir=work)
    with open(os.path.join(run_dir, "PROG.BAS"), "wb") as f:
        # The memory saved once the program is done, in a line before its end-of-file byte.
        f.write(program.rstrip(b"\x1a") + b'65000 DEF SEG=&HB800: BSAVE "DUMP.BIN",0,3840\r\n\x1a')
    env = {**os.environ, "HOME": run_dir}
    subprocess.run(["pcbasic", "PROG.BAS", "--interface=none", "--quit=True",
                    f"--mount=C:{run_dir}", "--current-device=C", "--sound=false", "--keys=x"],
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=120, env=env, check=True)
    with open(os.path.join(run_dir, "DUMP.BIN"), "rb") as f:
        dump = f.read()[7:7 + 3840]
    with open(os.path.join(work, "SCRNA.BLD"), "rb") as f:
        screen = f.read()[7:7 + 3840]
    assert dump == screen, f"{form}: the interpreter's text memory differs from the slot"


def test_picture_download_is_bldtools(page):
    """The PNG of a slot has bldtool export's pixels."""
    page.start()
    page.play(TITLE_BOX)
    page.click("get-png")
    picture = read_png(page.downloaded("SCRNA.PNG"))
    work = tempfile.mkdtemp(prefix="vidpad-web-")
    try:
        with open(os.path.join(work, "SCRNA.BLD"), "wb") as f:
            f.write(page.file("SCRNA.BLD"))
        run(os.path.join(BUILD, "bldtool"), "export", "SCRNA.BLD", "A.png", cwd=work)
        with open(os.path.join(work, "A.png"), "rb") as f:
            expected = read_png(f.read())
        differences = first_differences(picture, expected)
        assert not differences, "the PNG differs from bldtool's: " + "; ".join(differences)
    finally:
        shutil.rmtree(work)


def test_upload_goes_through_bldtools_importers(page):
    """A text file uploaded into slot B is the screen bldtool import makes of it, and loads there;
    a file that is no screen is refused and leaves the slot as it was."""
    page.start()
    work = tempfile.mkdtemp(prefix="vidpad-web-")
    try:
        text = os.path.join(work, "ART.TXT")
        with open(text, "w", encoding="utf-8") as f:
            f.write("\x1b[1;33m╔═╗ uploaded\x1b[0m\nsecond row ☺\n")
        run(os.path.join(BUILD, "bldtool"), "import", text, os.path.join(work, "SCRNB.BLD"))
        with open(os.path.join(work, "SCRNB.BLD"), "rb") as f:
            expected = f.read()
        before = page.file("SCRNB.BLD")
        page.set_value("slot", "SCRNB")
        bad = os.path.join(work, "NOTES.BLD")
        with open(bad, "wb") as f:
            f.write(b"not a screen")
        upload(page, bad)
        page.browser.wait_for("document.getElementById('message').textContent.includes('NOTES.BLD')")
        assert page.file("SCRNB.BLD") == before, "a refused upload changed the slot"
        upload(page, text)
        page.browser.wait_for("document.getElementById('message').textContent.includes('is now')")
        assert page.file("SCRNB.BLD") == expected, "not the screen bldtool import makes"
    finally:
        shutil.rmtree(work)


def upload(page, path):
    document = page.browser.page("DOM.getDocument")["root"]["nodeId"]
    node = page.browser.page("DOM.querySelector", nodeId=document, selector="#upload")["nodeId"]
    page.browser.page("DOM.setFileInputFiles", nodeId=node, files=[path])


def test_a_click_places_the_cursor_and_answers_a_bar(page):
    """A click on the canvas is the designer's mouse: on a drawing cell it puts the cursor there,
    on a menu bar's item it answers as the item's key (the file menu's save)."""
    page.start()
    page.play([("text", " ")])
    page.click_cell(5, 10)
    page.play([("text", "x"), ("key", "F3")])
    page.click_cell(25, 6)
    assert page.saved_cell(5, 10)[0] == ord("x"), "no x at (5,10) in the saved slot"


def test_a_drag_marks_a_block_to_copy_and_paste(page):
    """A drag marks the block from the press to the release; Alt+K copies it, onto the desktop's
    clipboard as well, and Alt+P pastes it at the cursor a click put there. The middle button
    and the wheel move nothing."""
    page.start()
    page.browser.call("Browser.grantPermissions", origin=page.url.rstrip("/"),
                      permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
    page.play([("text", " "), ("key", "F2"), ("key", "F1"), ("key", "F6"),
               ("text", "a╔"), ("key", "Enter"), ("text", "cd")])
    page.mouse(("press", 1, 1), ("move", 1, 2), ("move", 2, 2), ("release", 2, 2))
    page.play([("key", "Alt+K")])
    copied = page.browser.evaluate("navigator.clipboard.readText()")
    assert copied == "a╔\ncd", f"the desktop's clipboard holds {copied!r}"
    page.click_cell(5, 20)
    page.mouse(("press", 9, 9, "middle"), ("release", 9, 9, "middle"), ("wheel", 11, 11))
    page.play([("key", "Alt+P"), ("key", "F3"), ("key", "F1")])
    for (row, col), code in (((5, 20), 0x61), ((5, 21), 0xC9), ((6, 20), 0x63), ((6, 21), 0x64)):
        source = page.saved_cell(row - 4, col - 19)
        assert page.saved_cell(row, col) == source and source[0] == code, \
            f"({row},{col}) is {page.saved_cell(row, col)}, not the copied {source}"
    assert page.saved_cell(9, 9)[0] == ord(" ") and page.saved_cell(11, 11)[0] == ord(" "), \
        "the middle button or the wheel moved the cursor"


def test_a_right_click_takes_up_a_cells_colours(page):
    """A right click takes up the colours of the cell under it, and leaves the cursor where it
    was; the browser's own menu does not open over the canvas, and a right click on the border
    takes nothing."""
    page.start()
    page.browser.evaluate("window.addEventListener('contextmenu',"
                          " (e) => { window.menuKept = e.defaultPrevented; })")
    page.play([("text", " "), ("key", "F2"), ("key", "F1"), ("key", "F6"), ("text", "Y"),
               ("key", "F2"), ("key", "F3"), ("key", "F2")])
    page.click_cell(1, 0, "right")  # on the border beside Y
    page.play([("text", "g")])
    page.click_cell(1, 1, "right")
    assert page.browser.evaluate("window.menuKept") is True, "the browser's menu was not kept"
    page.play([("text", "z"), ("key", "F3"), ("key", "F1")])
    yellow, green = page.saved_cell(1, 1)[1], page.saved_cell(1, 2)[1]
    assert yellow != green, "a right click on the border took up colours"
    assert page.saved_cell(1, 3) == (ord("z"), yellow), \
        f"z after a right click on Y is {page.saved_cell(1, 3)}, Y's colours are {yellow:#x}"


def main():
    tests = [(name, f) for name, f in globals().items() if name.startswith("test_")]
    passed = failed = 0
    for name, test in tests:
        page = None
        try:
            page = Page()
            test(page)
            print(f"ok: {name}")
            passed += 1
        except Exception:
            print(f"FAIL: {name}")
            traceback.print_exc(file=sys.stdout)
            failed += 1
        finally:
            if page:
                page.close()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

