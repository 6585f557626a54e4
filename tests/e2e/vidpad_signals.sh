#!/usr/bin/env bash
# VIDPAD and signals through the real terminal front end in tmux: suspended from a shell with job
# control it gives the terminal back, and `fg` takes it again (keys without Enter, the whole
# screen redrawn); continued in the background it draws nothing; every signal that ends it
# leaves the terminal restored.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"
command -v bash >/dev/null || skip "no bash for a shell with job control"

status=$(status_line A)
modes() { t display -p '#{alternate_on} #{cursor_flag} #{wrap_flag} #{keypad_cursor_flag} #{keypad_flag}'; }
given_back() {  # the modes VIDPAD sets are off while the shell has the pane
  local m
  m=$(modes)
  [[ "$m" == "0 1 1 0 0" ]] || fail "terminal modes left set (alt cursor wrap appcursor keypad): $m"
}
vidpad_pid() { pane_pid vidpad; }
state_of() { ps -o stat= -p "$1" | cut -c1; }
is_stopped() { [[ "$(state_of "$1")" == T ]]; }

# --- an interactive shell with job control, VIDPAD started from it.
start_in_shell "$vidpad"
t send-keys x
answer_slot_prompts
wait_for "$status"
t send-keys a b
wait_for "ab"
pid=$(vidpad_pid)

# SIGTSTP: the terminal restored, the process stopped, the shell's prompt back.
kill -TSTP "$pid"
wait_for "Stopped"
eventually 30 is_stopped "$pid" || fail "not stopped after SIGTSTP: $(state_of "$pid")"
given_back
t send-keys "$E2E_TTY_CHECK" Enter
wait_for "TTY="
screen | grep -q "TTY=cooked" || fail "line discipline left raw while suspended"
t send-keys clear Enter
wait_for '$'

# fg: set up again and the whole screen redrawn; a key reaches VIDPAD without Enter.
t send-keys fg Enter
wait_for "$status"
[[ "$(row 1)" == "ab"* ]] || fail "slot A not redrawn after fg: $(row 1)"
[[ "$(modes)" == "1 1 0 1 1" ]] || fail "modes after fg (alt cursor wrap appcursor keypad): $(modes)"
t send-keys c
row1_is() { [[ "$(row 1)" == "$1"* ]]; }
eventually 30 row1_is abc || fail "a key after fg did not reach VIDPAD: $(row 1)"

# Suspended, then continued in the background (bg) and by a bare SIGCONT: nothing is drawn
# over the shell, which goes on working.
kill -TSTP "$pid"
wait_for "Stopped"
t send-keys clear Enter
wait_for '$'
t send-keys bg Enter
wait_for "&"
kill -CONT "$pid"
sleep 0.5
t send-keys 'echo "still-""the-shell"' Enter
wait_for "still-the-shell"
screen | grep -qF "CURRENT SCREEN" && fail "VIDPAD drew over the shell in the background"
given_back

# fg again: redrawn, typing goes on.
t send-keys fg Enter
wait_for "$status"
eventually 30 row1_is abc || fail "slot A not redrawn after the second fg: $(row 1)"
t send-keys d
eventually 30 row1_is abcd || fail "a key after the second fg: $(row 1)"
t send-keys F10
wait_for '$ '
# Typed as "EXIT""=" so that the waits below see the answer, not the command line's echo.
t send-keys 'echo "EXIT""=$?"' Enter
wait_for "EXIT="
screen | grep -q "EXIT=0" || fail "VIDPAD did not end normally after suspends: $(screen | grep EXIT=)"
given_back
# F10 keeps the typed slot, as it always does now.
[[ -e "$E2E_WORK/SCRNA.SAV" ]] || fail "F10 did not keep the typed slot"
rm "$E2E_WORK/SCRNA.SAV"

# SIGTERM to the suspended job (the shell continues it in the background): the work is kept,
# nothing is drawn, the shell keeps the terminal.
t send-keys clear Enter
wait_for '$'
t send-keys "$vidpad" Enter
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
answer_slot_prompts
wait_for "$status"
t send-keys kept
wait_for kept
kill -TSTP "$(vidpad_pid)"
wait_for "Stopped"
t send-keys "kill %1" Enter
wait_for "unsaved work kept in SCRNA.SAV"
given_back
screen | grep -qF "CURRENT SCREEN" && fail "VIDPAD drew over the shell on its way out"
[[ -s "$E2E_WORK/SCRNA.SAV" ]] || fail "no SCRNA.SAV"
t kill-server 2>/dev/null || true

# --- each signal that ends VIDPAD leaves the terminal restored, and VIDPAD dies of it.
for sig in QUIT USR1 USR2 PIPE ALRM INT SEGV BUS FPE ILL ABRT; do
  E2E_SOCKET="e2e-$$-$RANDOM-$sig"
  start 80 25 "ulimit -c 0; $vidpad"
  wait_for "PRESS ANY KEY TO CONTINUE..."
  t send-keys x
  answer_slot_prompts
  wait_for "$status"
  kill -"$sig" "$(vidpad_pid)"
  wait_for "EXIT="
  number=$(kill -l "$sig")
  screen | grep -q "EXIT=$((128 + number))" || fail "SIG$sig: $(screen | grep EXIT=), expected $((128 + number))"
  restored
  t kill-server 2>/dev/null || true
done
echo "PASS"
