#!/usr/bin/env bash
# A report to standard output on a real terminal (tmux, 80 x 25): it comes
# after the terminal has been given back, below the results screen, whole,
# and before the shell's next output.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
make_scratch
source "$VN_SOURCE_DIR/test/e2e/lib/tmux.bash"
mkdir -p "$work/c"

start_shell 80 25 VN_DRIVE_C="$work/c"
T send-keys "clear; $VN_BIN /D:C /N:20 --export-markdown -; echo EXIT=\$?" Enter
if wait_for_line '^EXIT=0$'; then
  # Rows wider than the screen wrap: -J joins them again.
  T capture-pane -p -J -S - | sed 's/ *$//' >"$work/seen.txt"
  line_of() { grep -nF -- "$1" "$work/seen.txt" | tail -n 1 | cut -d: -f1; }
  results=$(line_of "Overall:")
  complete=$(line_of "----- Test complete -----")
  table=$(line_of "| test | shown s | seconds | records | records/s | MiB/s | µs per record | device reads |")
  last_row=$(line_of "| **Overall** |")
  shell=$(line_of "EXIT=0")
  if ! [[ -n $results && -n $table && $results -le $complete && $complete -lt $table &&
          $table -lt $last_row && $last_row -lt $shell ]]; then
    fail "results, report and shell out of order: $results $complete $table $last_row $shell"
  fi
  # Every row of the table on a line of its own, none cut by the screen.
  expect_equal "table rows" $(($(pass_count) + 5)) "$(sed -n "${table},${last_row}p" "$work/seen.txt" | grep -c '^|.*|$')"
  grep -q '^\*\*Vantrel 2.6\*\*, drive C: ' "$work/seen.txt" || fail "no line above the table"
else
  fail "the run did not end"
fi
[[ -e "$work/c/TEST\$\$VN.SPD" ]] && fail "the test file was left behind"

finish
