#!/usr/bin/env bash
# VIDPAD in Debian's xterm as a new user starts it (TERM=xterm, no COLORTERM), on an Xvfb
# display: xterm is asked what it can show, reads the 24-bit probe colour back, and so the title
# picture's brown letters are the PC's brown (#AA5500), not xterm's dark yellow (#CDCD00). A
# screenshot lands in the build folder as xterm_title.png. After a SIGTERM the terminal is back
# to its own colours. The xterm is set up with Alt as ESC (as the README says), application
# cursor keys and autowrap off; these settings, asked for with DECRQM, are still the same after
# VIDPAD ends by a SIGINT and after it ends by a SIGTERM. Then tmux in xterm, set up as the
# README says (RGB for the outer terminal, COLORTERM for VIDPAD), passes the PC's brown through
# too.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"
for tool in Xvfb xterm xwd; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done

xvfb_pid=
xterm_pid=
stop_x() {
  if [[ -n "$xterm_pid" ]]; then kill "$xterm_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  cleanup
}
trap stop_x EXIT

start_xvfb

# Started under a name of its own, so that the other scripts' pgrep of vidpad, running
# meanwhile, cannot take this one for theirs.
ln -s "$vidpad" "$E2E_WORK/designer"
vidpad="$E2E_WORK/designer"

brown=aa5500
olive=cdcd00  # xterm's own colour 3, what PC brown became with the 16 ANSI colours
shot="$E2E_WORK/shot.xwd"
count_of() {  # COLOUR: pixels of that colour in a fresh screenshot
  xwd -root -silent >"$shot" || return 1
  python3 "$here/xwd_picture.py" "$shot" "$@" | tr ' ' '\n' | sed -n "s/^$1=//p"
}
# within SECONDS CHECK...: true once the check passes, false when the time is up. Each look takes
# a screenshot and reads it, which is slow on a loaded machine, so the limit is kept in seconds
# rather than in tries.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}
# What the screen and the programs show, for a failure's message.
state() {
  local pid
  pid=$(cat "$E2E_WORK/vidpad.pid" 2>/dev/null || cat "$E2E_WORK/first.pid" 2>/dev/null || echo none)
  echo "colours: $(python3 "$here/xwd_picture.py" "$shot" $brown $olive 2>&1);" \
    "VIDPAD ($pid) $(kill -0 "$pid" 2>/dev/null && echo running || echo "not running");" \
    "xterm: $(tail -c 400 "$E2E_WORK/xterm.log" 2>/dev/null)"
}

# The modes asked for (Alt as ESC, application cursor keys, autowrap) and their values as set.
modes="1036 1 7"
chosen="1036=1 1=1 7=2"
ask="python3 '$here/dec_modes.py'"
env -u COLORTERM TERM=xterm xterm -geometry 80x25+0+0 -fa "DejaVu Sans Mono" -fs 10 \
  -xrm 'XTerm*metaSendsEscape: true' -xrm 'XTerm*appcursorDefault: true' \
  -xrm 'XTerm*autoWrap: false' \
  -e sh -c "cd '$E2E_WORK'; $ask before $modes;
            sh -c 'echo \$\$ > first.pid; exec \"$vidpad\"'; $ask after-int $modes;
            sh -c 'echo \$\$ > vidpad.pid; exec \"$vidpad\"'; $ask after-term $modes;
            printf '\\033[43m%s\\033[0m' '                                        '; sleep 600" \
  >"$E2E_WORK/xterm.log" 2>&1 &
xterm_pid=$!
# same_modes FILE: true once FILE is there; fails when its modes are not the ones set before.
same_modes() {
  [[ -f "$E2E_WORK/$1" ]] || return 1
  [[ "$(cat "$E2E_WORK/$1")" == "$chosen" ]] ||
    fail "xterm's modes after VIDPAD ($1): $(cat "$E2E_WORK/$1"), before: $chosen"
}

banner_shown() { [[ "$(count_of $brown)" -gt 2000 ]]; }
within 60 banner_shown || fail "no PC brown on the screen: $(state)"
[[ "$(cat "$E2E_WORK/before")" == "$chosen" ]] ||
  fail "xterm did not start with its modes set: $(cat "$E2E_WORK/before")"
xwd -root -silent >"$shot"
counts=$(python3 "$here/xwd_picture.py" "$shot" --png "$build/xterm_title.png" $brown $olive)
echo "title screen in xterm: $counts (screenshot: $build/xterm_title.png)"
[[ "$counts" == *"$olive=0"* ]] || fail "xterm's dark yellow shows: $counts"

# SIGINT ends VIDPAD at once, by the restore string its signal handler writes.
kill -INT "$(cat "$E2E_WORK/first.pid")"
within 30 same_modes after-int || fail "no modes asked for after SIGINT: $(state)"
echo "xterm's modes before and after SIGINT: $chosen"
within 60 banner_shown || fail "VIDPAD did not start again: $(state)"

# SIGTERM: the terminal is restored on the way out; the shell's line in colour 3 then shows in
# xterm's own colour 3 again.
kill -TERM "$(cat "$E2E_WORK/vidpad.pid")"
own_colours() { [[ "$(count_of $olive)" -gt 1000 && "$(count_of $brown)" -eq 0 ]]; }
within 30 own_colours || fail "after SIGTERM: $(state)"
within 30 same_modes after-term || fail "no modes asked for after SIGTERM: $(state)"
kill "$xterm_pid"
wait "$xterm_pid" 2>/dev/null || true

printf '%s\n' "set -as terminal-features ',xterm*:RGB'" "set -g status off" >"$E2E_WORK/tmux.conf"
env -u COLORTERM TERM=xterm xterm -geometry 80x25+0+0 -fa "DejaVu Sans Mono" -fs 10 \
  -e tmux -L "$E2E_SOCKET" -f "$E2E_WORK/tmux.conf" new-session -c "$E2E_WORK" \
  "COLORTERM=truecolor '$vidpad'" >"$E2E_WORK/xterm.log" 2>&1 &
xterm_pid=$!
within 60 banner_shown || fail "no PC brown through tmux: $(state)"
echo "through tmux: $(count_of $brown) pixels of PC brown"
echo "PASS"
