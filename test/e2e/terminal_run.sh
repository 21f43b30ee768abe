#!/usr/bin/env bash
# Whole runs on a real terminal (tmux, 80 x 25): the drive prompt answered
# with some editing, the results screen left in place row for row with the
# clock held still, the shell's prompt below it, the test file gone; the
# same screen after resizes and after a pause in the middle of a pass.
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

# --- Resizes and a pause in the middle of a run -----------------------------
# The same run with the wall clock held, three times: as it is, through a
# storm of resizes, and stopped by Ctrl+Z and taken back by fg. Each leaves
# the same results screen.
# The 22 rows of the results screen, above the last EXIT= line.
final_screen() {
  history_now >"$work/history.txt"
  local at
  at=$(grep -n '^EXIT=' "$work/history.txt" | tail -1 | cut -d: -f1)
  [[ -n $at ]] && sed -n "$((at - 22)),$((at - 1))p" "$work/history.txt" | sed 's/ *$//'
}
long_run="$held $VN_BIN /D:C /N:1000000"

start_shell 80 25 VN_DRIVE_C="$work/c"
T send-keys "clear; $long_run; echo EXIT=\$?" Enter
wait_for_line_within 1800 '^EXIT=0$' || fail "reference run: no end"
final_screen >"$work/reference.txt"
grep -q 'Test complete' "$work/reference.txt" || fail "reference run: not complete"

start_shell 80 25 VN_DRIVE_C="$work/c"
T send-keys "clear; $long_run; echo EXIT=\$?" Enter
if wait_for_line '^    Writing sample: '; then
  T resize-window -x 40 -y 10
  wait_for_line_within 20 '^    Testing drive: C$' || fail "resize to 40x10: row 1 is '$(row 1)'"
  T resize-window -x 200 -y 60
  wait_for_line_within 20 '^    Testing drive: C  .*Vantrel v2.6 by the Vantrel team$' ||
    fail "resize to 200x60: row 1 is '$(row 1)'"
  for ((i = 0; i < 40; i++)); do
    T resize-window -x $((40 + i * 37 % 161)) -y $((10 + i * 13 % 51))
    sleep 0.02
  done
  T resize-window -x 80 -y 25
  if wait_for_line_within 1800 '^EXIT=0$'; then
    final_screen >"$work/resized.txt"
    cmp -s "$work/reference.txt" "$work/resized.txt" ||
      fail "after the resizes: $(diff "$work/reference.txt" "$work/resized.txt" | head -6 | tr '\n' '|')"
  else
    fail "the resized run did not end"
  fi
fi

start_shell 80 25 VN_DRIVE_C="$work/c"
T send-keys "clear; stty -g >$work/before; $long_run" Enter
if wait_for_line '^    Reading sequentially'; then
  T send-keys C-z
  if wait_for_line 'Stopped'; then
    [[ $(pane_format '#{alternate_on} #{cursor_flag}') == "0 1" ]] || fail "Ctrl+Z in a pass: the terminal was not given back"
    T send-keys "stty -g >$work/stopped" Enter
    T send-keys "fg; echo EXIT=\$?" Enter
    wait_for_line_within 100 '^    Record: +[0-9]+' || fail "fg: the pass did not come back"
    [[ $(row 3) == "    Sequential write :        0  seconds         Size:      3.4E+07  bytes" ]] ||
      fail "fg: row 3 is '$(row 3)'"
    if wait_for_line_within 1800 '^EXIT=0$'; then
      final_screen >"$work/paused.txt"
      cmp -s "$work/reference.txt" "$work/paused.txt" ||
        fail "after the pause: $(diff "$work/reference.txt" "$work/paused.txt" | head -6 | tr '\n' '|')"
      cmp -s "$work/before" "$work/stopped" ||
        fail "Ctrl+Z in a pass: stty -g was $(cat "$work/before"), at the stop $(cat "$work/stopped")"
    else
      fail "the paused run did not end"
    fi
  else
    fail "Ctrl+Z in a pass: the program did not stop"
  fi
fi

finish
