#!/usr/bin/env bash
# Bash completion of the three programs, as bash calls it: options and their values, bldtool's
# commands, and screen image files in either case where a screen is named.
source "$(dirname "$0")/lib.sh"
completions="$(cd "$(dirname "$0")/../../packaging" && pwd)/vidpad.bash-completion"
# shellcheck source=/dev/null
source "$completions"
set +e  # as bash runs completions: a word that completes to nothing is no error
cd "$WORK"
mkdir sub
touch SCRNA.BLD box.bld Mixed.Bld "my screen.bld" notes.txt art.ANS raw.bin pic.png page.html script.key

# completed WORD...: what completing the last word gives, sorted, separated by '|'.
completed() {
  local registered
  registered=$(complete -p "$1") || { echo "no completion for $1"; return; }
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  registered=${registered##*-F }
  "${registered%% *}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|'
}

screens='Mixed.Bld|SCRNA.BLD|box.bld|my screen.bld|sub'
everything='Mixed.Bld|SCRNA.BLD|art.ANS|box.bld|my screen.bld|notes.txt|page.html|pic.png|raw.bin|script.key|sub'
failures=0
while IFS='#' read -r expected words; do
  [[ -z "$words" ]] && continue
  expected=${expected%"${expected##*[! ]}"}
  eval "set -- $words"
  got=$(completed "$@")
  if [[ "$got" != "$expected" ]]; then
    echo "FAIL: $words: got '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done <<CASES
--window                                         # vidpad --w
--dump|--help|--no-mouse|--play|--sound|--tones|--version|--window  # vidpad --
sub                                              # vidpad ''
-|$everything                                    # vidpad --play ''
sub                                              # vidpad --dump ''
$screens                                         # pagedata ''
SCRNA.BLD                                        # pagedata S
box.bld                                          # pagedata --form print b
compact                                          # pagedata --form c
0|1|2|3                                          # pagedata --page ''
--no-wait                                        # pagedata --no
                                                 # pagedata --border ''
                                                 # pagedata --start ''
$screens                                         # pagedata -- ''
$everything                                      # pagedata -o ''
--help|--version|export|help|import|new|show     # bldtool ''
export                                           # bldtool ex
$screens                                         # bldtool show ''
--16|--border                                    # bldtool show SCRNA.BLD --
$screens                                         # bldtool export ''
art.ANS|notes.txt|page.html|pic.png|raw.bin|sub  # bldtool export SCRNA.BLD ''
art.ANS|notes.txt|page.html|pic.png|raw.bin|sub  # bldtool export --scale 2 --border 1 SCRNA.BLD ''
1|2                                              # bldtool export SCRNA.BLD out.png --scale ''
--16|--blink|--border|--font|--sauce|--scale     # bldtool export SCRNA.BLD out.png --
art.ANS|notes.txt|raw.bin|sub                    # bldtool import ''
$screens                                         # bldtool import art.ANS ''
--page                                           # bldtool import art.ANS x.BLD --
--colours|--force                                # bldtool new x.BLD --
                                                 # bldtool frob ''
CASES
((failures == 0)) || fail "$failures completions wrong"
echo "PASS"
