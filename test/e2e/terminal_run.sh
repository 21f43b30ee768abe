#!/usr/bin/env bash
# Whole runs on a real terminal (tmux, 80 x 25): the drive prompt answered
# with some editing, the results screen left in place row for row with the
# clock held still, the shell's prompt below it, the test file gone.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v faketime >/dev/null 2>&1 || skip "faketime is not installed"
make_scratch
source "$VN_SOURCE_DIR/test/e2e/lib/tmux.bash"
expected="$VN_SOURCE_DIR/test/e2e/expected"
mkdir -p "$work/c"

# The wall clock held at 10:00:00.00; the monotonic clock left running, as
# the terminal's redraw pacing needs it.
held="FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '2026-12-22 10:00:00'"

start_shell 80 25 VN_DRIVE_C="$work/c"
T send-keys "clear; $held $VN_BIN /N:200; echo EXIT=\$?" Enter
if wait_for_line '^Test which drive:     \?$'; then
  # Typed "xd", erased, then "c" with a detour through the cursor keys.
  T send-keys x d BSpace BSpace c Left Right BSpace c Enter
  if wait_for_line '^EXIT=0$'; then
    screen_now | head -n 22 | sed 's/ *$//' >"$work/final.txt"
    cmp -s "$work/final.txt" "$expected/terminal_final_200.txt" ||
      fail "final screen differs: $(diff "$expected/terminal_final_200.txt" "$work/final.txt" | head -8 | tr '\n' '|')"
    [[ $(row 23) == "EXIT=0" ]] || fail "the shell's output starts on row 23, not '$(row 23)'"
  else
    fail "the run did not end"
  fi
else
  fail "no drive prompt"
fi
[[ -e "$work/c/TEST\$\$VN.SPD" ]] && fail "the test file was left behind"

# The passes that print nothing while they run: what was printed before
# each must be on the terminal during the pass, not only after it.
start_shell 80 25 VN_DRIVE_C="$work/c"
T send-keys "clear; $VN_BIN /D:C /R /N:300000; echo EXIT=\$?" Enter
seen=""
for ((i = 0; i < 600; i++)); do
  pane=$(screen_now)
  for text in "Processing a step-by-1 read" "Processing Crescendo Read Test" \
              "Processing Butterfly Read Test"; do
    grep -qF -- "$text" <<<"$pane" && [[ $seen != *"$text"* ]] && seen+="$text;"
  done
  grep -q '^EXIT=' <<<"$pane" && break
  sleep 0.05
done
for text in "Processing a step-by-1 read" "Processing Crescendo Read Test" \
            "Processing Butterfly Read Test"; do
  [[ $seen == *"$text"* ]] || fail "'$text' never showed while its pass ran"
done
wait_for_line '^EXIT=0$' || fail "the long run did not end"

finish
