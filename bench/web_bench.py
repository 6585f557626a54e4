#!/usr/bin/env python3
"""VIDPAD's web page measured in headless chromium: the size of the page's files, how soon the
title screen is drawn after a load from 127.0.0.1, how soon a typed key is drawn, and the CPU the
page takes while it idles with the cursor blinking.

    python3 bench/web_bench.py [SITE]      (SITE: build-web/site, built by scripts/build-web.sh)
"""
import os
import statistics
import subprocess
import sys
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "web"))
from browser import Browser  # noqa: E402

LOADS = 10
KEYS = 200
IDLE_SECONDS = 10


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build-web/site"))
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in sorted(os.listdir(site))}
    server = subprocess.Popen([sys.executable, os.path.join(TOP, "platform/web/serve.py"), site],
                              stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().strip()
    try:
        with Browser() as b:
            titles = []
            for _ in range(LOADS):
                b.open(url)
                b.wait_for("window.vidpadPage && vidpadPage.firstDrawAt !== null")
                titles.append(b.evaluate("vidpadPage.firstDrawAt"))
            b.type(" ")  # past the title screen
            time.sleep(0.5)
            latencies = []
            frame = b.evaluate("new Promise(r => requestAnimationFrame(t1 =>"
                               " requestAnimationFrame(t2 => r(t2 - t1))))")
            for i in range(KEYS):
                b.type("x" if i % 79 else "\n")
                b.wait_for("vidpadPage.keyToDraw !== null")
                latencies.append(b.evaluate("vidpadPage.keyToDraw"))
            b.page("Performance.enable")
            idle = {}
            for held in (False, True):
                b.evaluate(f"vidpadPage.holdPhases({'true' if held else 'false'})")
                time.sleep(0.3)
                before = metrics(b)
                time.sleep(IDLE_SECONDS)
                after = metrics(b)
                wall = after["Timestamp"] - before["Timestamp"]
                idle[held] = tuple(100 * (after[m] - before[m]) / wall
                                   for m in ("TaskDuration", "ScriptDuration"))
    finally:
        server.terminate()
        server.wait(timeout=10)

    print("| page file | bytes |\n|---|---:|")
    for name, size in sizes.items():
        print(f"| {name} | {size:,} |")
    print(f"| all | {sum(sizes.values()):,} |\n")
    print("| measure | median (or all) | worst (or script) |\n|---|---:|---:|")
    print(f"| title screen drawn after navigation starts ({LOADS} loads) | "
          f"{statistics.median(titles):.0f} ms | {max(titles):.0f} ms |")
    ordered = sorted(latencies)
    print(f"| a typed key drawn after its key event ({KEYS} keys; 95th percentile "
          f"{ordered[int(len(ordered) * 0.95)]:.2f} ms) | "
          f"{statistics.median(latencies):.2f} ms | {max(latencies):.2f} ms |")
    print(f"| one animation frame, for comparison | {frame:.1f} ms | |")
    for held, what in ((False, "cursor blinking"), (True, "blinking held still")):
        task, script = idle[held]
        print(f"| CPU while idle, {what} ({IDLE_SECONDS} s): all the page's tasks, of them the "
              f"page's script | {task:.2f} % | {script:.3f} % |")


def metrics(b):
    return {m["name"]: m["value"] for m in b.page("Performance.getMetrics")["metrics"]}


if __name__ == "__main__":
    main()
