"""Asks the terminal on /dev/tty for DEC private modes (DECRQM) and writes its answers.

Usage: dec_modes.py OUT MODE...  ->  writes "MODE=VALUE ..." on one line to OUT, in the order
asked: 1 set, 2 reset, 0 not known to the terminal, ? no answer. The file appears whole (written
aside, then renamed), so a script waiting for it never reads half of it.
"""
import os
import re
import select
import sys
import termios
import tty


def ask(modes):
    fd = os.open("/dev/tty", os.O_RDWR)
    old = termios.tcgetattr(fd)
    tty.setraw(fd)
    got = b""
    try:
        # The device attributes request last: every terminal answers it, after the rest.
        os.write(fd, b"".join(b"\x1b[?%d$p" % m for m in modes) + b"\x1b[c")
        while not re.search(rb"\x1b\[\?[0-9;]*c", got):
            ready, _, _ = select.select([fd], [], [], 5)
            if not ready:
                break
            got += os.read(fd, 1024)
    finally:
        termios.tcsetattr(fd, termios.TCSANOW, old)
        os.close(fd)
    return {int(m): v.decode() for m, v in re.findall(rb"\x1b\[\?(\d+);(\d+)\$y", got)}


def main():
    out, modes = sys.argv[1], [int(m) for m in sys.argv[2:]]
    answers = ask(modes)
    with open(out + ".part", "w") as f:
        f.write(" ".join("%d=%s" % (m, answers.get(m, "?")) for m in modes) + "\n")
    os.rename(out + ".part", out)


main()
