# start_xvfb_in FOLDER: a display of our own in DISPLAY (Xvfb picks a free number), its log in
# FOLDER/xvfb.log and its process in xvfb_pid for the script to stop. Sourced by the end-to-end
# and package scripts, whose own fail it calls.
start_xvfb_in() {
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 30 -u "$fd" number || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
  export DISPLAY=":$number"
}
