#!/usr/bin/env python3
"""What a user feels, measured through an 80x25 pseudo-terminal: VIDPAD beside a raw-mode echo
program (the floor), vim and nano, then PAGEDATA beside cp. Prints one table per terminal type
and one for PAGEDATA; ratios to the floor and to the peers are the figures to quote.

The harness plays the terminal: it answers primary device attributes as every terminal does,
follows the cursor-key mode the program sets, and sends the function keys of the TERM in use.
Each key is written only once the answer to the one before has gone quiet.

  python3 bench/terminal_bench.py [--build build] [--smoke] [--json FILE]
"""
import argparse
import fcntl
import json
import os
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TERMS = ("xterm-256color", "linux")

# Function keys as each terminal type sends them (the decoder's tables hold the same).
FKEYS = {
    "xterm-256color": {"F1": b"\x1bOP", "F2": b"\x1bOQ", "F3": b"\x1bOR", "F4": b"\x1bOS",
                       "F10": b"\x1b[21~"},
    "linux": {"F1": b"\x1b[[A", "F2": b"\x1b[[B", "F3": b"\x1b[[C", "F4": b"\x1b[[D",
              "F10": b"\x1b[21~"},
}
DA1_QUERY = re.compile(rb"\x1b\[0?c")
DA1_ANSWER = b"\x1b[?62;22c"
PRIVATE_MODE = re.compile(rb"\x1b\[\?([0-9;]*)([hl])")

# Blank slot files, so that VIDPAD's start-up finds all four screens: the image file header,
# 1920 blanks in white on black, the end-of-file mark, zero filler to whole 128-byte records.
BLANK_SLOT = bytes([253, 0x00, 0xB8, 0, 0, 0x00, 0x0F]) + bytes([32, 7]) * 1920 + bytes([26])
BLANK_SLOT += bytes(3968 - len(BLANK_SLOT))
assert len(BLANK_SLOT) == 3968


def now():
    return time.perf_counter_ns()


class Burst:
    """The output that answered one input: first and last byte times (ns) and the bytes."""

    def __init__(self, sent):
        self.sent, self.first, self.last, self.data = sent, None, None, b""

    @property
    def to_first_us(self):
        return (self.first - self.sent) / 1000 if self.first else None

    @property
    def to_last_us(self):
        return (self.last - self.sent) / 1000 if self.last else None


class Session:
    """One program on the slave side of a fresh 80x25 pseudo-terminal."""

    def __init__(self, argv, term, cwd):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": term, "HOME": cwd,
               "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        # The child notes the clock just before exec, so that start-up leaves out fork's cost.
        note_r, note_w = os.pipe()
        self.started = now()
        pid = os.fork()
        if pid == 0:
            try:
                os.close(note_r)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.chdir(cwd)
                os.write(note_w, str(now()).encode())
                os.closerange(3, 1024)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        os.close(slave)
        os.close(note_w)
        self.started = int(os.read(note_r, 64) or self.started)
        os.close(note_r)
        self.fd, self.pid, self.exited = master, pid, False
        self.poller = select.poll()
        self.poller.register(master, select.POLLIN)
        self.app_cursor = False
        self.tail = b""

    def _seen(self, data):
        buf = self.tail + data
        old = len(self.tail)
        for m in DA1_QUERY.finditer(buf):
            if m.end() > old:
                os.write(self.fd, DA1_ANSWER)
        for m in PRIVATE_MODE.finditer(buf):
            if m.end() > old and b"1" in m.group(1).split(b";"):
                self.app_cursor = m.group(2) == b"h"
        self.tail = buf[-12:]

    def drain(self, quiet_ms, first_ms, sent=None, limit_ms=5000):
        """Reads until nothing has come for quiet_ms (or nothing at all within first_ms), for
        limit_ms at most (a blinking screen is never quiet for long)."""
        burst = Burst(sent if sent is not None else now())
        chunks, timeout = [], first_ms
        end = now() + limit_ms * 1_000_000
        while now() < end:
            if not self.poller.poll(timeout):
                break
            try:
                data = os.read(self.fd, 65536)
            except OSError:  # EIO: the slave side has closed
                data = b""
            t = now()
            if not data:
                break
            burst.first = burst.first or t
            burst.last = t
            chunks.append(data)
            self._seen(data)
            timeout = quiet_ms
        burst.data = b"".join(chunks)
        return burst

    def key(self, data, quiet_ms=30, first_ms=1000):
        sent = now()
        os.write(self.fd, data)
        return self.drain(quiet_ms, first_ms, sent)

    def arrow(self, letter):
        return (b"\x1bO" if self.app_cursor else b"\x1b[") + letter

    def _tasks(self):
        base = "/proc/%d/task" % self.pid
        try:
            return [os.path.join(base, t) for t in os.listdir(base)]
        except OSError:
            return []

    def cpu_ns(self):
        total = 0
        for t in self._tasks():
            with open(os.path.join(t, "schedstat")) as f:
                total += int(f.read().split()[0])
        return total

    def wakeups(self):
        total = 0
        for t in self._tasks():
            with open(os.path.join(t, "status")) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        return total

    def peak_rss_kb(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return None

    def idle(self, seconds):
        """CPU share, wake-ups a second and bytes written while no key is pressed."""
        c0, w0, t0 = self.cpu_ns(), self.wakeups(), now()
        end = t0 + int(seconds * 1e9)
        written = 0
        while now() < end:
            left_ms = max(1, (end - now()) // 1_000_000)
            written += len(self.drain(left_ms, left_ms).data)
        c1, w1, t1 = self.cpu_ns(), self.wakeups(), now()
        span = (t1 - t0) / 1e9
        return {"cpu_pct": 100.0 * (c1 - c0) / (t1 - t0), "wakeups_s": (w1 - w0) / span,
                "bytes_s": written / span}

    def wait_exit(self, seconds=5.0):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.drain(20, 20)
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.exited = True
                return True
        return False

    def close(self):
        if not self.exited:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
            self.exited = True
        os.close(self.fd)


class Program:
    """How to run one program and drive it: into its editing state, its menus, out again."""

    def __init__(self, name, argv, enter=b"", quit_keys=(), menus=None, switches=None,
                 mark=None):
        self.name, self.argv, self.enter, self.quit_keys = name, argv, enter, quit_keys
        self.menus = menus or {}        # label -> key names, each followed by its answer
        self.switches = switches or {}  # label -> key names
        self.mark = mark                # the key that marks a block's corner, and drops it


def programs(build, floor):
    vidpad_menus = {"menu F1 F10": ("F1", "F10"), "menu F2 F10": ("F2", "F10"),
                    "menu F4 F10": ("F4", "F10")}
    return [
        Program("VIDPAD", [os.path.join(build, "vidpad")], enter=b"x", quit_keys=("F10",),
                menus=vidpad_menus,
                switches={"same": ("F1", "F2"), "differ": ("F1", "F3")}, mark=b"\x1bb"),
        Program("floor", [floor], quit_keys=(b"\x11",)),
        Program("poll floor", [floor + "_poll"], quit_keys=(b"\x11",)),
        Program("vim", ["vim", "-n", "-u", "NONE"], enter=b"i",
                quit_keys=(b"\x1b", b":q!\r")),
        Program("nano", ["nano", "--ignorercfiles"], quit_keys=(b"\x18", b"n"),
                menus={"help ^G ^X": (b"\x07", b"\x18")}),
    ]


def press(session, term, key, **kw):
    data = FKEYS[term][key] if isinstance(key, str) else key
    return session.key(data, **kw)


def typing_plan(keys, per_line=50):
    """Letters in lines of per_line, an Enter between lines; True marks a measured letter."""
    plan, letters = [], 0
    while letters < keys:
        if letters and letters % per_line == 0:
            plan.append((b"\r", False))
        plan.append((bytes([ord("a") + letters % 26]), True))
        letters += 1
    return plan


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def summary(bursts):
    first = [b.to_first_us for b in bursts if b.first]
    last = [b.to_last_us for b in bursts if b.last]
    nbytes = [len(b.data) for b in bursts]
    return {"n": len(bursts), "answered": len(last),
            "first_med_us": statistics.median(first) if first else None,
            "first_p99_us": pct(first, 99) if first else None,
            "last_med_us": statistics.median(last) if last else None,
            "last_p99_us": pct(last, 99) if last else None,
            "bytes_mean": statistics.mean(nbytes) if nbytes else None,
            "bytes_max": max(nbytes) if nbytes else None}


def start_up(progs, term, base, runs):
    """Time from exec to the first byte and to the end of the first burst (the first frame),
    the programs taking turns."""
    times = {p.name: ([], []) for p in progs}
    for i in range(runs):
        for p in progs[i % len(progs):] + progs[:i % len(progs)]:
            s = Session(p.argv, term, fresh_folder(base, p.name))
            b = s.drain(100, 5000, sent=s.started)
            s.close()
            if b.first:
                times[p.name][0].append(b.to_first_us)
                times[p.name][1].append(b.to_last_us)
    return {n: {"first_med_us": statistics.median(f) if f else None,
                "frame_med_us": statistics.median(l) if l else None}
            for n, (f, l) in times.items()}


def fresh_folder(base, name):
    path = tempfile.mkdtemp(prefix=name + "-", dir=base)
    for letter in "ABCD":
        with open(os.path.join(path, "SCRN%s.BLD" % letter), "wb") as f:
            f.write(BLANK_SLOT)
    return path


def idle_all(sessions, seconds):
    """CPU share, wake-ups a second and bytes written by each session while no key is pressed,
    all at once."""
    poller, by_fd, written = select.poll(), {}, {}
    for name, s in sessions.items():
        poller.register(s.fd, select.POLLIN)
        by_fd[s.fd], written[name] = (name, s), 0
    before = {n: (s.cpu_ns(), s.wakeups()) for n, s in sessions.items()}
    t0 = now()
    end = t0 + int(seconds * 1e9)
    while now() < end:
        for fd, _ in poller.poll(max(1, (end - now()) // 1_000_000)):
            name, s = by_fd[fd]
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if not data:
                poller.unregister(fd)
                continue
            written[name] += len(data)
            s._seen(data)
    span = (now() - t0) / 1e9
    out = {}
    for name, s in sessions.items():
        c0, w0 = before[name]
        out[name] = {"cpu_pct": 100.0 * (s.cpu_ns() - c0) / (span * 1e9),
                     "wakeups_s": (s.wakeups() - w0) / span, "bytes_s": written[name] / span}
    return out


def interleaved(sessions, steps):
    """Runs each step (a function of a session giving a Burst) on every session in turn, the
    order turning each step, so that a busy moment of the machine falls on all of them alike."""
    names = list(sessions)
    got = {n: [] for n in names}
    for i, step in enumerate(steps):
        for k in range(len(names)):
            n = names[(i + k) % len(names)]
            got[n].append(step(sessions[n]))
    return got


def interactive(progs, term, base, opts):
    """Every figure taken from a running session, the programs side by side."""
    res = {p.name: {} for p in progs}
    sessions = {}
    try:
        for p in progs:
            s = Session(p.argv, term, fresh_folder(base, p.name))
            sessions[p.name] = s
            res[p.name]["first_frame_bytes"] = len(s.drain(100, 5000, sent=s.started).data)
        if opts.idle:
            for name, r in idle_all(sessions, opts.idle).items():
                res[name]["idle_title"] = r
        for p in progs:
            if p.enter:
                sessions[p.name].key(p.enter, quiet_ms=100)
        if opts.idle:
            for name, r in idle_all(sessions, opts.idle).items():
                res[name]["idle_edit"] = r
        def answers(s, keys):
            return [len(press(s, term, k, quiet_ms=60).data) for k in keys]

        for p in progs:
            s, r = sessions[p.name], res[p.name]
            for label, keys in p.menus.items():
                r[label + " each"] = answers(s, keys)
                r[label] = sum(r[label + " each"])
            if "same" in p.switches:
                each = answers(s, p.switches["same"])
                r["switch same"] = sum(each)
                # what the switch writes beyond closing the bar, as F10 closes it
                r["switch same extra"] = each[1] - r["menu F1 F10 each"][1]
        plan = typing_plan(opts.keys)
        cpu = {n: s.cpu_ns() for n, s in sessions.items()}
        # each key's CPU, µs, read while the program waits
        key_cpu = {id(s): [] for s in sessions.values()}

        def typed_key(s, data):
            before = s.cpu_ns()
            burst = s.key(data)
            key_cpu[id(s)].append((s.cpu_ns() - before) / 1000)
            return burst

        typed = interleaved(sessions, [lambda s, d=d: typed_key(s, d) for d, _ in plan])
        measured = [i for i, (_, m) in enumerate(plan) if m]
        for n, s in sessions.items():
            res[n]["typed_cpu_us"] = (s.cpu_ns() - cpu[n]) / len(plan) / 1000
            res[n]["typed_cpu_med_us"] = statistics.median(
                key_cpu[id(s)][i] for i in measured[1:])
        # left and back over the last line typed
        last_line = len(plan) - 1 - max([i for i, (d, _) in enumerate(plan) if d == b"\r"],
                                        default=-1)
        n = min(40, last_line - 1)
        moves = interleaved(sessions, [lambda s: s.key(s.arrow(b"D"))] * n +
                            [lambda s: s.key(s.arrow(b"C"))] * n)
        # the same moves with a block marked from the cursor, stretched 5 rows up first: each
        # move changes the highlight of a column of 6 cells, and only those are drawn again
        for p in progs:
            if not p.mark:
                continue
            s = sessions[p.name]
            s.key(p.mark)
            for _ in range(5):
                s.key(s.arrow(b"A"))
            marked = [s.key(s.arrow(b"D")) for _ in range(n)] + \
                [s.key(s.arrow(b"C")) for _ in range(n)]
            s.key(p.mark)
            for _ in range(5):
                s.key(s.arrow(b"B"))
            res[p.name]["marked moves"] = summary(marked)
        for p in progs:
            s, r = sessions[p.name], res[p.name]
            # the first letter also sets the drawing colours: the steady state starts after it
            r["typed"] = summary([typed[p.name][i] for i in measured[1:]])
            r["moves"] = summary(moves[p.name])
            if "differ" in p.switches:
                each = answers(s, p.switches["differ"])
                r["switch differ"] = sum(each)
                r["switch differ per cell"] = \
                    (each[1] - r["menu F1 F10 each"][1]) / len(measured)
            r["peak_rss_kb"] = s.peak_rss_kb()
            for k in p.quit_keys:
                press(s, term, k, quiet_ms=60, first_ms=1500)
            r["exited"] = s.wait_exit()
    finally:
        for s in sessions.values():
            s.close()
    return res


STRACE_LINE = re.compile(r"^(\d+)\s+(?:<\.\.\. (\w+) resumed>|(\w+)\()(.*)$")


def syscalls_per_key(prog, term, work, keys):
    """Steady-state system calls per typed key, from the read of one typed letter to the read
    of a later one, under strace -f."""
    trace = os.path.join(work, "strace.txt")
    argv = ["strace", "-f", "-qq", "-e", "signal=none", "-o", trace, "--"] + prog.argv
    s = Session(argv, term, work)
    try:
        s.drain(200, 10000, sent=s.started)
        if prog.enter:
            s.key(prog.enter, quiet_ms=200)
        letters = [bytes([c]) for c in b"qwertyuiopasdfghjklzxcvbnm"]
        sent = []
        for i in range(keys):
            data = letters[i % len(letters)]
            s.key(data, quiet_ms=60, first_ms=3000)
            sent.append(data)
        for k in prog.quit_keys:
            press(s, term, k, quiet_ms=100, first_ms=3000)
        s.wait_exit(10)
    finally:
        s.close()
    calls = []  # (name, rest of line) in order, a split call counted once
    with open(trace) as f:
        for line in f:
            m = STRACE_LINE.match(line)
            if not m:
                continue
            if m.group(2):  # the end of a call whose start was counted
                calls[-1] = (calls[-1][0], calls[-1][1] + m.group(4)) if calls else None
                continue
            calls.append((m.group(3), m.group(4)))
    # the reads that returned a typed letter, in order
    reads = [i for i, (name, rest) in enumerate(calls)
             if name == "read" and re.match(r'0, "[a-z]", \d+\)\s+= 1', rest)]
    if len(reads) < keys // 2:
        return {"error": "found %d of %d key reads" % (len(reads), keys)}
    lo, hi = reads[len(reads) // 5], reads[-len(reads) // 10]
    span = reads.index(hi) - reads.index(lo)
    names = {}
    for name, _ in calls[lo:hi]:
        names[name] = names.get(name, 0) + 1
    return {"per_key": (hi - lo) / span,
            "by_call": {k: round(v / span, 2) for k, v in sorted(names.items())}}


def spawn_times_us(commands, runs):
    """Median whole-process time of each (argv, stdin bytes): spawned with stdin from a filled
    pipe and stdout to /dev/null, and waited for; the commands take turns."""
    times = [[] for _ in commands]
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        for _ in range(runs):
            for k, (argv, stdin_bytes) in enumerate(commands):
                rd, wr = os.pipe()
                os.write(wr, stdin_bytes)
                os.close(wr)
                t0 = now()
                pid = os.posix_spawn(argv[0], argv, {"PATH": os.environ.get("PATH", "")},
                                     file_actions=[(os.POSIX_SPAWN_DUP2, rd, 0),
                                                   (os.POSIX_SPAWN_DUP2, devnull, 1)])
                _, status = os.waitpid(pid, 0)
                times[k].append((now() - t0) / 1000)
                os.close(rd)
                if os.waitstatus_to_exitcode(status) != 0:
                    raise RuntimeError("%s failed" % " ".join(argv))
    finally:
        os.close(devnull)
    return [statistics.median(t) for t in times]


def pagedata(build, base, runs, loop):
    work = tempfile.mkdtemp(prefix="pagedata-", dir=base)
    samples = os.path.join(ROOT, "tests", "data", "pagedata")
    shutil.copy(os.path.join(samples, "BOX.BLD"), work)
    cp = shutil.which("cp")
    exe = os.path.join(build, "pagedata")
    os.chdir(work)
    try:
        one, one_cp = spawn_times_us([([exe], b"BOX\n"), ([cp, "BOX.BLD", "COPY.BLD"], b"")],
                                     runs)
    finally:
        os.chdir(ROOT)
    many = os.path.join(work, "many")
    os.mkdir(many)
    bld = sorted(f for f in os.listdir(samples) if f.endswith(".BLD"))
    for i in range(loop):
        shutil.copy(os.path.join(samples, bld[i % len(bld)]), os.path.join(many, "S%04d.BLD" % i))

    def shell_loop(body):
        script = 'for f in *.BLD; do %s || exit 1; done' % body
        t0 = now()
        subprocess.run(["bash", "-c", script], cwd=many, check=True,
                       env={"PATH": os.environ.get("PATH", ""), "PAGEDATA": exe})
        return (now() - t0) / 1e9

    loop_pd = shell_loop('echo "${f%.BLD}" | "$PAGEDATA" >/dev/null') if loop else None
    loop_cp = shell_loop('cp "$f" "${f%.BLD}.CPY"') if loop else None
    return {"one_us": one, "one_cp_us": one_cp, "loop_s": loop_pd, "loop_cp_s": loop_cp,
            "loop": loop}


# ---- the table ----------------------------------------------------------------------------

PEERS = ("VIDPAD", "floor", "poll floor", "vim", "nano")


def fmt(v, digits=1):
    if v is None:
        return "—"
    if isinstance(v, float):
        return ("%." + str(digits) + "f") % v
    return str(v)


def ratio(a, b):
    if a is None or b is None or b == 0:
        return "—"
    return "%.2f" % (a / b)


def rows_for(res):
    """(label, getter, digits) of each row of a terminal type's table."""
    def g(*path):
        def get(r):
            for p in path:
                if r is None or p not in r:
                    return None
                r = r[p]
            return r
        return get
    # label, figure, digits, whether ratios mean anything (not beside a peer's zero or n/a)
    return [
        ("key → first byte, median µs", g("typed", "first_med_us"), 1, True),
        ("key → first byte, p99 µs", g("typed", "first_p99_us"), 1, True),
        ("key → end of answer, median µs", g("typed", "last_med_us"), 1, True),
        ("key → end of answer, p99 µs", g("typed", "last_p99_us"), 1, True),
        ("CPU per typed key, median µs", g("typed_cpu_med_us"), 1, True),
        ("CPU per typed key, mean µs", g("typed_cpu_us"), 1, True),
        ("system calls per typed key", g("syscalls", "per_key"), 2, True),
        ("bytes per typed key (mean)", g("typed", "bytes_mean"), 2, True),
        ("cursor move → end of answer, median µs", g("moves", "last_med_us"), 1, True),
        ("bytes per cursor move (mean)", g("moves", "bytes_mean"), 1, True),
        ("  with a block 6 rows tall marked (mean)", g("marked moves", "bytes_mean"), 1, False),
        ("menu F1 F10, bytes", g("menu F1 F10"), 0, False),
        ("menu F2 F10, bytes", g("menu F2 F10"), 0, False),
        ("menu F4 F10, bytes", g("menu F4 F10"), 0, False),
        ("nano help ^G ^X, bytes", g("help ^G ^X"), 0, False),
        ("slot switch F1 F2, same pages, bytes", g("switch same"), 0, False),
        ("  of which beyond closing the bar", g("switch same extra"), 0, False),
        ("slot switch F1 F3, to a page without the typed keys, bytes", g("switch differ"), 0,
         False),
        ("  beyond closing the bar, per typed cell cleared", g("switch differ per cell"), 2,
         False),
        ("idle on start screen: CPU %", g("idle_title", "cpu_pct"), 3, False),
        ("idle on start screen: wake-ups/s", g("idle_title", "wakeups_s"), 2, False),
        ("idle on start screen: bytes/s", g("idle_title", "bytes_s"), 0, False),
        ("idle editing: CPU %", g("idle_edit", "cpu_pct"), 3, False),
        ("idle editing: wake-ups/s", g("idle_edit", "wakeups_s"), 2, False),
        ("start → first byte, median µs", g("startup", "first_med_us"), 0, True),
        ("start → first frame complete, median µs", g("startup", "frame_med_us"), 0, True),
        ("first frame, bytes", g("first_frame_bytes"), 0, False),
        ("peak resident memory, KiB", g("peak_rss_kb"), 0, True),
    ]


def print_table(term, res, out):
    present = [p for p in PEERS if p in res]
    head = ["%s (TERM=%s)" % ("figure", term)] + present + ["÷ " + p for p in present[1:]]
    out.append("| " + " | ".join(head) + " |")
    out.append("|" + "---|" * len(head))
    for label, get, digits, with_ratios in rows_for(res):
        vals = [get(res[p]) for p in present]
        if all(v is None for v in vals):
            continue
        cells = [fmt(float(v) if isinstance(v, (int, float)) else v, digits) for v in vals]
        ratios = [ratio(vals[0], v) if with_ratios else "" for v in vals[1:]]
        out.append("| " + " | ".join([label] + cells + ratios) + " |")


def targets(results, pd):
    """Each target of the suite, met or not, from the figures."""
    lines = []
    for term, res in results.items():
        v = res.get("VIDPAD", {})
        f, vim, nano = res.get("floor", {}), res.get("vim", {}), res.get("nano", {})
        t = lambda r, *p: rows_lookup(r, p)
        key = t(v, "typed", "last_med_us")
        checks = [
            ("typed key within 1.1x the floor", key, t(f, "typed", "last_med_us"),
             lambda a, b: a <= 1.1 * b),
            ("typed key ahead of vim", key, t(vim, "typed", "last_med_us"), lambda a, b: a < b),
            ("typed key ahead of nano", key, t(nano, "typed", "last_med_us"), lambda a, b: a < b),
            ("at most 4 system calls per typed key", t(v, "syscalls", "per_key"), 4,
             lambda a, b: a <= b),
            ("at most 2 bytes per typed key", t(v, "typed", "bytes_max"), 2, lambda a, b: a <= b),
            ("menus opened and closed under 1 KB", max((v.get(k, 0) for k in
                                                        ("menu F1 F10", "menu F2 F10",
                                                         "menu F4 F10")), default=None),
             1024, lambda a, b: a < b),
            ("slot switch with equal pages writes no more than closing the bar",
             t(v, "switch same extra"), 0, lambda a, b: a <= b),
            ("0 % idle CPU on the title (%)", t(v, "idle_title", "cpu_pct"), 0.05,
             lambda a, b: a < b),
            ("title wakes at the blink rate only (3.75/s)", t(v, "idle_title", "wakeups_s"), 4.0,
             lambda a, b: a <= b),
            ("start-up ahead of vim", t(v, "startup", "frame_med_us"),
             t(vim, "startup", "frame_med_us"), lambda a, b: a < b),
            ("start-up ahead of nano", t(v, "startup", "frame_med_us"),
             t(nano, "startup", "frame_med_us"), lambda a, b: a < b),
            ("peak memory under 3 MB (KiB)", t(v, "peak_rss_kb"), 3 * 1024, lambda a, b: a < b),
            ("peak memory at most 2.5 MB (KiB)", t(v, "peak_rss_kb"), 2.5 * 1024,
             lambda a, b: a <= b),
            ("CPU per typed key within 1.3x the floor (median)", t(v, "typed_cpu_med_us"),
             t(f, "typed_cpu_med_us"), lambda a, b: a <= 1.3 * b),
            ("a cursor move at most 4 bytes", t(v, "moves", "bytes_max"), 4, lambda a, b: a <= b),
            ("start-up to the first complete frame within 1.3x the floor",
             t(v, "startup", "frame_med_us"), t(f, "startup", "frame_med_us"),
             lambda a, b: a <= 1.3 * b),
        ]
        for label, a, b, ok in checks:
            if a is None or b is None:
                continue
            lines.append("- [%s] %s: %s vs %s" % ("met" if ok(a, b) else "MISSED", label,
                                                  fmt(a, 2), fmt(b, 2)) + " (%s)" % term)
    if pd:
        ok = pd["one_us"] <= 2 * pd["one_cp_us"]
        lines.append("- [%s] PAGEDATA within 2x cp for one conversion: %s vs %s µs"
                     % ("met" if ok else "MISSED", fmt(pd["one_us"], 0), fmt(pd["one_cp_us"], 0)))
    return lines


def rows_lookup(r, path):
    for p in path:
        if not isinstance(r, dict) or p not in r:
            return None
        r = r[p]
    return r


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--terms", default=",".join(TERMS))
    ap.add_argument("--programs", default=",".join(PEERS))
    ap.add_argument("--keys", type=int, default=350, help="typed keys measured per program")
    ap.add_argument("--idle", type=float, default=10.0, help="seconds of each idle measure")
    ap.add_argument("--starts", type=int, default=20, help="start-ups timed per program")
    ap.add_argument("--strace-keys", type=int, default=100)
    ap.add_argument("--pagedata-runs", type=int, default=300)
    ap.add_argument("--pagedata-loop", type=int, default=1000)
    ap.add_argument("--smoke", action="store_true",
                    help="seconds: VIDPAD and the floor, a few keys, no idle, strace or loop")
    ap.add_argument("--json", help="also write every figure to this file")
    opts = ap.parse_args()
    if opts.smoke:
        opts.programs, opts.terms, opts.keys, opts.idle, opts.starts = \
            "VIDPAD,floor", "xterm-256color", 20, 0, 1
        opts.strace_keys, opts.pagedata_runs, opts.pagedata_loop = 0, 3, 0
    build = os.path.abspath(opts.build)
    for exe in ("vidpad", "pagedata"):
        if not os.access(os.path.join(build, exe), os.X_OK):
            sys.exit("no %s/%s: build it first (bench/run.sh does)" % (build, exe))

    base = tempfile.mkdtemp(prefix="vidpad-bench-")
    try:
        # Copies run, so that tests looking for the build's own processes never see these.
        for exe in ("vidpad", "pagedata"):
            shutil.copy2(os.path.join(build, exe), base)
        build = base
        floor = os.path.join(base, "echo_floor")
        for out, flags in ((floor, []), (floor + "_poll", ["-DWAIT_IN_POLL"])):
            subprocess.run(["cc", "-O2"] + flags + ["-o", out,
                                                   os.path.join(ROOT, "bench", "echo_floor.c")],
                           check=True)
        wanted = opts.programs.split(",")
        progs = [p for p in programs(build, floor) if p.name in wanted]
        missing = [p.argv[0] for p in progs if not shutil.which(p.argv[0])]
        if opts.strace_keys and not shutil.which("strace"):
            missing.append("strace")
        if missing:
            sys.exit("not installed: %s (bench/run.sh installs them)" % ", ".join(missing))
        results = {}
        for term in opts.terms.split(","):
            print("TERM=%s: %s side by side ..." % (term, ", ".join(p.name for p in progs)),
                  file=sys.stderr, flush=True)
            results[term] = interactive(progs, term, base, opts)
            for name, r in start_up(progs, term, base, opts.starts).items():
                results[term][name]["startup"] = r
            if opts.strace_keys:
                for p in progs:
                    print("TERM=%s: %s under strace ..." % (term, p.name), file=sys.stderr,
                          flush=True)
                    results[term][p.name]["syscalls"] = syscalls_per_key(
                        p, term, fresh_folder(base, p.name), opts.strace_keys)
        print("PAGEDATA ...", file=sys.stderr, flush=True)
        pd = pagedata(build, base, opts.pagedata_runs, opts.pagedata_loop) \
            if opts.pagedata_runs else None
    finally:
        shutil.rmtree(base, ignore_errors=True)

    out = []
    for term, res in results.items():
        print_table(term, res, out)
        out.append("")
    if pd:
        out.append("| PAGEDATA | PAGEDATA | cp | ÷ cp |")
        out.append("|---|---|---|---|")
        out.append("| one conversion, piped name, median µs | %s | %s | %s |"
                   % (fmt(pd["one_us"], 0), fmt(pd["one_cp_us"], 0),
                      ratio(pd["one_us"], pd["one_cp_us"])))
        if pd["loop"]:
            out.append("| %d in a shell loop, s | %s | %s | %s |"
                       % (pd["loop"], fmt(pd["loop_s"], 2), fmt(pd["loop_cp_s"], 2),
                          ratio(pd["loop_s"], pd["loop_cp_s"])))
        out.append("")
    out.append("Targets:")
    out.extend(targets(results, pd))
    print("\n".join(out))
    for term, res in results.items():
        for name, r in res.items():
            if "syscalls" in r and "by_call" in r["syscalls"]:
                print("system calls per typed key, %s, TERM=%s: %s"
                      % (name, term, r["syscalls"]["by_call"]))
            if r.get("exited") is False:
                print("note: %s (TERM=%s) did not exit on its quit keys" % (name, term))
    if opts.json:
        with open(opts.json, "w") as f:
            json.dump({"terminals": results, "pagedata": pd}, f, indent=1)
    if opts.smoke:
        bad = [n for n, r in results["xterm-256color"].items()
               if r["typed"]["answered"] != r["typed"]["n"] or not r.get("exited")]
        if bad:
            sys.exit("smoke: no answer to typed keys or no clean exit: %s" % ", ".join(bad))
        print("smoke: the harness ran; VIDPAD and the floor answered every key and quit")


if __name__ == "__main__":
    main()
