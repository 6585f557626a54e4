#!/usr/bin/env python3
"""VIDPAD's window measured on a display of its own (Xvfb), beside VIDPAD on a terminal (xterm)
on the same display: idle CPU and wake-ups on the title and in the edit loop, threads, peak
memory, start-up to the first frame on the screen and a key to its pixels. Prints one table.

Keys go in through the XTEST extension and the screen is read back with XGetImage (libX11 and
libXtst through ctypes, nothing to build); xdotool finds the windows.

  python3 bench/window_bench.py [--build build] [--idle 10] [--starts 10] [--keys 40]
"""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from terminal_bench import fresh_folder  # the same four blank slot files in a folder of its own

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = (1920, 1080)


def now():
    return time.perf_counter_ns()


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Display:
    """The few Xlib and XTEST calls the measures need."""

    def __init__(self, name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.dpy = self.x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + name)
        self.root = self.x.XDefaultRootWindow(self.dpy)

    def grab(self, rect):
        x, y, w, h = rect
        img = self.x.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return b""
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * h)
        self.x.XFree(img.contents.data)  # what XDestroyImage, a macro, does
        self.x.XFree(img)
        return data

    def key(self, name):
        code = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x.XFlush(self.dpy)


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0",
                             "%dx%dx24" % SCREEN, "-nolisten", "tcp"], pass_fds=(w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(r)
    return proc, ":" + number.decode().strip()


def vertical_scale(s):
    return (s * 12 + 5) // 10


def text_area(w, h):
    """Where the window puts its 640x400 text area: (left, top, scale x, scale y)."""
    sx = 1
    for s in range(16, 1, -1):
        if 640 * s <= w and 400 * vertical_scale(s) <= h:
            sx = s
            break
    sy = vertical_scale(sx)
    return (w - 640 * sx) // 2, (h - 400 * sy) // 2, sx, sy


class Shown:
    """A program that shows VIDPAD on the display: where its rows and cells are, and its
    processes."""

    def __init__(self, name, argv, title, display, cwd):
        self.name, self.title = name, title
        env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=cwd)
        env.pop("WAYLAND_DISPLAY", None)
        self.started = now()
        self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE)
        self.display = display

    def find_window(self, timeout=10):
        env = dict(os.environ, DISPLAY=self.display)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                  "^%s$" % self.title], env=env, capture_output=True,
                                 text=True).stdout.split()
            if out:
                geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", out[0]],
                                     env=env, capture_output=True, text=True).stdout
                g = dict(line.split("=") for line in geo.split())
                self.geometry = tuple(int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
                # No window manager: the keys' focus is given by hand (a window that went
                # away took it with it).
                subprocess.run(["xdotool", "windowfocus", out[0]], env=env, check=True)
                return
            time.sleep(0.05)
        raise RuntimeError("%s: no window %s" % (self.name, self.title))

    def cell(self, row, col, lines=(0, 16)):
        """A cell's pixels on the screen (root coordinates), scan lines lines[0] to lines[1]."""
        x, y, w, h = self.geometry
        if self.name == "window":
            left, top, sx, sy = text_area(w, h)
            cw, ch = 8 * sx, 16 * sy
        else:  # xterm without an inner border: 80x25 cells fill it
            left, top, cw, ch = 0, 0, w // 80, h // 25
        y0 = top + (row - 1) * ch + lines[0] * ch // 16
        y1 = top + (row - 1) * ch + lines[1] * ch // 16
        return (x + left + (col - 1) * cw, y + y0, cw, y1 - y0)

    def row(self, row):
        c = self.cell(row, 1)
        return (c[0], c[1], c[2] * 80, c[3])

    def pids(self):
        """The processes that show VIDPAD: itself, and the terminal it runs in."""
        mine = [self.proc.pid]
        try:
            with open("/proc/%d/task/%d/children" % (self.proc.pid, self.proc.pid)) as f:
                mine += [int(p) for p in f.read().split()]
        except OSError:
            pass
        return mine

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self.proc.stderr.read().decode(errors="replace")


def tasks(pid):
    base = "/proc/%d/task" % pid
    try:
        return [os.path.join(base, t) for t in os.listdir(base)]
    except OSError:
        return []


def cpu_wakeups(pid):
    cpu = wake = 0
    for t in tasks(pid):
        try:
            with open(os.path.join(t, "schedstat")) as f:
                cpu += int(f.read().split()[0])
            with open(os.path.join(t, "status")) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        wake += int(line.split()[1])
        except OSError:
            pass
    return cpu, wake


def status_kb(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return None


def idle(pids, seconds):
    before = {p: cpu_wakeups(p) for p in pids}
    t0 = now()
    time.sleep(seconds)
    span = (now() - t0) / 1e9
    out = {}
    for p in pids:
        c, w = cpu_wakeups(p)
        out[p] = {"cpu_pct": 100 * (c - before[p][0]) / (span * 1e9),
                  "wakeups_s": (w - before[p][1]) / span}
    return out


def wait_for(disp, rect, want, timeout_s=5.0, differ=False):
    """The time (ns) the screen region first equals want (or, with differ, stops equalling it)."""
    end = now() + int(timeout_s * 1e9)
    while now() < end:
        got = disp.grab(rect)
        if (got != want) if differ else (got == want):
            return now()
        time.sleep(0.0002)
    return None


def programs(build):
    vidpad = os.path.join(build, "vidpad")
    return [
        ("window", [vidpad, "--window"], "VIDPAD"),
        ("terminal", ["xterm", "-b", "0", "-geometry", "80x25", "-T", "VIDPAD-XTERM",
                      "-xrm", "*allowTitleOps: false", "-e", vidpad], "VIDPAD-XTERM"),
    ]


def measure(name, argv, title, display, disp, base, opts):
    res = {}
    # Where its rows are, and what the last steady row of the title looks like once drawn.
    s = Shown(name, argv, title, display, fresh_folder(base, name))
    try:
        s.find_window()
        time.sleep(1.5)
        last_row = s.row(24)
        settled = disp.grab(last_row)
        pids = s.pids()
        res["pids"] = {"vidpad": pids[-1]} if len(pids) == 1 else {"vidpad": pids[-1],
                                                                    "xterm": pids[0]}
        res["idle_title"] = idle(pids, opts.idle)
        disp.key("Return")  # past the title screen, into the edit loop
        time.sleep(1.0)
        res["idle_edit"] = idle(pids, opts.idle)
        # A key to its pixels: x at the first cell, then Backspace blanks it again; the upper
        # scan lines of the cell, clear of the cursor's.
        glyph = s.cell(1, 1, (0, 12))
        times = []
        for i in range(opts.keys):
            before = disp.grab(glyph)
            t0 = now()
            disp.key("x" if i % 2 == 0 else "BackSpace")
            t = wait_for(disp, glyph, before, 2.0, differ=True)
            if t:
                times.append((t - t0) / 1000)
            time.sleep(0.1)
        res["key_to_pixels"] = times
        disp.key("F6")  # two beeps: the window opens the sound device, or says there is none
        time.sleep(1.0)
        res["threads"] = {k: len(tasks(p)) for k, p in res["pids"].items()}
        res["peak_kb"] = {k: status_kb(p, "VmHWM") for k, p in res["pids"].items()}
    finally:
        res["stderr"] = s.stop()
    # Start-up: from the spawn to the last steady row of the title on the screen.
    starts = []
    for _ in range(opts.starts):
        s = Shown(name, argv, title, display, fresh_folder(base, name))
        try:
            t = wait_for(disp, last_row, settled, 10.0)
            if t:
                starts.append((t - s.started) / 1000)
        finally:
            s.stop()
        time.sleep(0.3)
    res["startup_us"] = starts
    return res


def fmt(v, digits=1):
    if v is None:
        return "—"
    return ("%." + str(digits) + "f") % v if isinstance(v, float) else str(v)


def ratio(a, b):
    return "—" if a is None or not b else "%.2f" % (a / b)


def table(res):
    w, t = res["window"], res["terminal"]

    def both(get):
        """The window's figure, VIDPAD's on the terminal, and the terminal's with xterm."""
        a = get(w, "vidpad")
        b = get(t, "vidpad")
        x = get(t, "xterm")
        return a, b, (b + x) if b is not None and x is not None else None

    def idle_of(key, field):
        return lambda r, who: r[key][r["pids"][who]][field] if who in r["pids"] else None

    def med(key):
        return lambda r, who: statistics.median(r[key]) if who == "vidpad" and r[key] else None

    def p90(key):
        return lambda r, who: (sorted(r[key])[int(0.9 * (len(r[key]) - 1))]
                               if who == "vidpad" and r[key] else None)

    rows = [
        ("idle on start screen: CPU %", idle_of("idle_title", "cpu_pct"), 3),
        ("idle on start screen: wake-ups/s", idle_of("idle_title", "wakeups_s"), 2),
        ("idle editing: CPU %", idle_of("idle_edit", "cpu_pct"), 3),
        ("idle editing: wake-ups/s", idle_of("idle_edit", "wakeups_s"), 2),
        ("threads", lambda r, who: r["threads"].get(who), 0),
        ("peak resident memory, KiB", lambda r, who: r["peak_kb"].get(who), 0),
        ("start → first frame on the screen, median µs", med("startup_us"), 0),
        ("key → its pixels on the screen, median µs", med("key_to_pixels"), 0),
        ("key → its pixels on the screen, p90 µs", p90("key_to_pixels"), 0),
    ]
    out = ["| figure (Xvfb) | window | VIDPAD in xterm | VIDPAD + xterm | ÷ VIDPAD in xterm "
           "| ÷ VIDPAD + xterm |", "|---|---|---|---|---|---|"]
    for label, get, digits in rows:
        a, b, c = both(get)
        if label.startswith(("start", "key")):
            c, b = b, None  # timed on the screen: the terminal's figure is both together
        vals = [a, b, c]
        cells = [fmt(float(v) if isinstance(v, (int, float)) else v, digits) for v in vals]
        out.append("| %s | %s | %s | %s | %s | %s |" % (label, cells[0], cells[1], cells[2],
                                                       ratio(a, b), ratio(a, c)))
    return out


def targets(res):
    w = res["window"]
    p = w["pids"]["vidpad"]
    checks = [
        ("idle on the title at most 0.5 % of a core", w["idle_title"][p]["cpu_pct"], 0.5),
        ("idle editing at most 0.5 % of a core", w["idle_edit"][p]["cpu_pct"], 0.5),
        ("title wakes at most 10 times a second", w["idle_title"][p]["wakeups_s"], 10),
        ("edit loop wakes at most 10 times a second", w["idle_edit"][p]["wakeups_s"], 10),
        ("peak memory at most 40 MB (KiB)", w["peak_kb"]["vidpad"], 40 * 1024),
    ]
    return ["- [%s] %s: %s" % ("met" if a <= b else "MISSED", label, fmt(float(a), 2))
            for label, a, b in checks]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--idle", type=float, default=10.0, help="seconds of each idle measure")
    ap.add_argument("--starts", type=int, default=10, help="start-ups timed per program")
    ap.add_argument("--keys", type=int, default=40, help="keys timed to their pixels")
    ap.add_argument("--programs", default="window,terminal")
    opts = ap.parse_args()
    for tool in ("Xvfb", "xterm", "xdotool"):
        if not shutil.which(tool):
            sys.exit("not installed: %s (bench/run.sh installs it)" % tool)
    base = tempfile.mkdtemp(prefix="vidpad-window-bench-")
    xvfb = None
    try:
        # Copies run, out of the way of tests that look for the build's own processes.
        for exe in ("vidpad", "vidpad-sdl"):
            shutil.copy2(os.path.join(opts.build, exe), base)
        xvfb, display = start_xvfb()
        disp = Display(display)
        res = {}
        for name, argv, title in programs(base):
            if name not in opts.programs.split(","):
                continue
            print("window bench: %s ..." % name, file=sys.stderr, flush=True)
            res[name] = measure(name, argv, title, display, disp, base, opts)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(base, ignore_errors=True)
    if set(res) != {"window", "terminal"}:
        print(res)
        return
    out = table(res)
    out.append("")
    out.append("Targets (window):")
    out.extend(targets(res))
    # What it says about sound (the beeps of F6), beside the work it keeps at the SIGTERM.
    said = [line for line in res["window"]["stderr"].splitlines()
            if line.strip() and "unsaved work" not in line]
    out.append("")
    out.append("the window's lines on standard error about its sound: %d%s"
               % (len(said), (" (%s)" % " / ".join(said)) if said else ""))
    print("\n".join(out))


if __name__ == "__main__":
    main()
