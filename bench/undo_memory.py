#!/usr/bin/env python3
"""What undo costs in memory, in a whole VIDPAD: `vidpad --play` over a folder whose slot A is a
full page of text, given 0 and then 10,000 changes, each run's peak resident memory (ru_maxrss)
and time. The changes come in groups of ten: six typed characters each followed by Right (a step
each), then Del, Ins, Alt+D and Alt+I at the cursor; --whole-page makes them Alt+I and Alt+D on
row 1 in turn instead, each of which moves every row.

  python3 bench/undo_memory.py [--build build] [--changes 10000] [--whole-page]

It needs GNU time (/usr/bin/time, Debian's `time`, in bench/bench-packages.txt).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def image(cells):
    """A screen image file: the 7-byte header, 3840 bytes of rows 1 to 24, the end mark."""
    return bytes([253, 0, 184, 0, 0, 0, 15]) + bytes(cells) + bytes([26])


def folder(base):
    full = []
    for i in range(1920):
        full += [ord("a") + i % 23, 0x1E]
    with open(os.path.join(base, "SCRNA.BLD"), "wb") as f:
        f.write(image(full))
    for slot in "BCD":
        with open(os.path.join(base, "SCRN%s.BLD" % slot), "wb") as f:
            f.write(image([32, 7] * 1920))


def script(changes, whole_page):
    words = ['" "']
    for i in range(changes):
        if whole_page:
            words.append("Alt+D" if i % 2 else "Alt+I")
        elif i % 10 < 6:
            words += ['"%s"' % chr(ord("A") + i % 26), "Right"]
        else:
            words.append(("Del", "Ins", "Alt+D", "Alt+I")[i % 10 - 6])
    return "\n".join(words) + "\nF10\n"  # quitting keeps slot A's work in SCRNA.SAV


def run(vidpad, changes, whole_page):
    """GNU time measures the peak: a child forked from this Python would start its count at
    Python's own size."""
    with tempfile.TemporaryDirectory(prefix="vidpad-undo-") as base:
        folder(base)
        path = os.path.join(base, "changes.key")
        with open(path, "w") as f:
            f.write(script(changes, whole_page))
        report = os.path.join(base, "peak")
        start = time.monotonic()
        subprocess.run(["/usr/bin/time", "-o", report, "-f", "%M", vidpad, "--play", path],
                       cwd=base, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        seconds = time.monotonic() - start
        with open(report) as f:
            return int(f.read().split()[-1]), seconds


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--changes", type=int, default=10000)
    ap.add_argument("--whole-page", action="store_true")
    args = ap.parse_args()
    vidpad = os.path.join(os.path.abspath(args.build), "vidpad")
    print("| vidpad --play | peak resident memory, KiB | seconds |")
    print("|---|---|---|")
    for n in (0, args.changes):
        rss, secs = run(vidpad, n, args.whole_page)
        kind = "whole-page changes" if args.whole_page else "changes"
        print("| %s %s | %d | %.2f |" % (format(n, ","), kind, rss, secs))


if __name__ == "__main__":
    main()
