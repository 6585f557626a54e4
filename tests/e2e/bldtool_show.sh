#!/usr/bin/env bash
# bldtool show in a real terminal (tmux): the rows of a screen in their colours, like cat, with
# the border around them when asked, and the terminal left as it was.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
bldtool="$build/bldtool"
[[ -x "$bldtool" ]] || fail "no $bldtool"
box="$here/../data/pagedata/BOX.BLD"

# cell_is ROW COL FG BG...: the cell's colours are one of the given forms (24-bit or 16).
cell_is() {
  local row=$1 col=$2 got
  shift 2
  got=$(colours "$row" "$col")
  while (($#)); do
    [[ "$got" == "fg=$1 bg=$2"* ]] && return 0
    shift 2
  done
  fail "cell $row,$col: $got"
}

# Both runs in one pane: the plain screen in rows 1-24, the framed one in rows 25-50.
start 90 56 "COLORTERM=truecolor $bldtool show '$box'; $bldtool show '$box' --border 4"
wait_for "EXIT=0"
# Row 6 holds the box's top edge from column 11, yellow on blue; the rows start in column 1.
[[ "$(row 6)" == "          ╔═══"* ]] || fail "row 6: $(row 6)"
[[ "$(row 8)" == *"MAIN MENU"* ]] || fail "row 8: $(row 8)"
cell_is 6 11 "38;2;255;255;85" "48;2;0;0;170" 93 44
cell_is 8 37 "38;2;255;85;85" "48;2;0;0;170" 91 44
# The border: a row above and below, two columns either side, in red.
cell_is 25 1 39 "48;2;170;0;0" 39 41
cell_is 31 13 "38;2;255;255;85" "48;2;0;0;170" 93 44
[[ "$(row 51)" == "EXIT=0" ]] || fail "not 24 rows and 26 framed rows: $(row 51)"
restored
