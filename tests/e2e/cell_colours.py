"""Reads `tmux capture-pane -p -e -N` output on stdin and prints the SGR colours of one cell.

Usage: cell_colours.py ROW COL [--blank]  ->  prints "fg=N bg=N" (SGR numbers as sent: 30-37,
90-97, 39 for the default, or "38;2;R;G;B"), plus " blink" when SGR 5 is on, and with --blank
" blank" when the cell shows no glyph (its foreground then cannot be seen). tmux sends colour
changes only where they change, so the state is carried from the start of the capture. With -N
it keeps a row's trailing blanks up to its last cell that is not a cleared one.
"""
import re
import sys

row, col = int(sys.argv[1]), int(sys.argv[2])
say_blank = "--blank" in sys.argv[3:]
fg, bg, blink = "39", "49", False
for r, line in enumerate(sys.stdin.read().split("\n"), start=1):
    c = 1
    for token in re.findall(r"\x1b\[[0-9;:]*m|\x1b[^\[]|[^\x1b]", line):
        if token.startswith("\x1b["):
            params = token[2:-1].split(";") if token[2:-1] else ["0"]
            i = 0
            while i < len(params):
                p = int(params[i] or 0)
                if p == 0:
                    fg, bg, blink = "39", "49", False
                elif p == 5:
                    blink = True
                elif p == 25:
                    blink = False
                elif p in (38, 48) and i + 1 < len(params) and params[i + 1] == "2":
                    value = "%d;2;%s" % (p, ";".join(params[i + 2:i + 5]))
                    fg, bg = (value, bg) if p == 38 else (fg, value)
                    i += 4
                elif p in (38, 48) and i + 1 < len(params) and params[i + 1] == "5":
                    value = "%d;5;%s" % (p, params[i + 2])
                    fg, bg = (value, bg) if p == 38 else (fg, value)
                    i += 2
                elif 30 <= p <= 37 or 90 <= p <= 97 or p == 39:
                    fg = str(p)
                elif 40 <= p <= 47 or 100 <= p <= 107 or p == 49:
                    bg = str(p)
                i += 1
            continue
        if token.startswith("\x1b"):
            continue
        if r == row and c == col:
            blank = " blank" if say_blank and token == " " else ""
            print("fg=%s bg=%s%s%s" % (fg, bg, " blink" if blink else "", blank))
            sys.exit(0)
        c += 1
    if r == row:
        # Past the last cell tmux sent on the row: a cleared cell, in the default colours.
        print("fg=39 bg=49" + (" blank" if say_blank else ""))
        sys.exit(0)
sys.exit(1)
