#!/usr/bin/env bash
# How a run on a real terminal (tmux) ends when it is cut short: a hang-up
# signal sent while the terminal is still there, Ctrl+\, and the disk-full
# ending with its two bells. Each ends with status 0 and leaves the
# terminal as it found it: the same modes (stty -g), the cursor shown, the
# alternate screen and the keypad mode off, the screen left in place. The
# full drive needs root and tmpfs; without them that case is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
make_scratch
source "$VN_SOURCE_DIR/test/e2e/lib/tmux.bash"
mkdir -p "$work/c"
test_file="TEST\$\$VN.SPD"

# Runs `vn SWITCHES...` straight from the interactive shell (so that
# Ctrl+\ goes to it alone), with the terminal's settings taken before it
# and right after it, before the shell could repair anything.
start_run() {
  rm -f "$work/before" "$work/after"
  T send-keys "clear; stty -g >$work/before; $VN_BIN $*; echo EXIT=\$?; stty -g >$work/after" Enter
}

# The running program: the shell's one child.
vn_pid() { ps -o pid= --ppid "$(pane_format '#{pane_pid}')" | tr -d ' '; }

# After start_run: status 0, the same modes, the cursor shown, the
# alternate screen and the keypad mode off.
expect_terminal_restored() {
  wait_for_line '^EXIT=' || { fail "$1: the run did not end"; return; }
  wait_for_line '^READY\$' || { fail "$1: no shell prompt"; return; }
  history_now | grep -qx 'EXIT=0' || fail "$1: $(history_now | grep '^EXIT=')"
  cmp -s "$work/before" "$work/after" ||
    fail "$1: stty -g was $(cat "$work/before"), is $(cat "$work/after")"
  local state
  state=$(pane_format '#{cursor_flag} #{alternate_on} #{keypad_cursor_flag}')
  [[ $state == "1 0 0" ]] || fail "$1: cursor shown, alternate screen off, keypad off expected; got $state"
}

# The results screen stays: the drive line and "*Break*" are in the
# terminal's history; the test file is left.
expect_break_kept() {
  history_now | grep -q '^    Testing drive: C ' || fail "$1: the results screen is gone"
  history_now | grep -q '\*Break\*' || fail "$1: no *Break*"
  [[ -e "$work/c/$test_file" ]] || fail "$1: the test file is gone"
  rm -f "$work/c/$test_file"
}

# --- A hang-up signal with the terminal still there -------------------------
start_shell 80 25 VN_DRIVE_C="$work/c"
start_run /D:C /N:100000000
if wait_for_line '^    Writing sample: '; then
  kill -HUP "$(vn_pid)"
  expect_terminal_restored "SIGHUP"
  expect_break_kept "SIGHUP"
fi

# --- Ctrl+\ ends the run as a break, with the closing key wait -------------
start_shell 80 25 VN_DRIVE_C="$work/c"
start_run /D:C /N:100000000
if wait_for_line '^    Writing sample: '; then
  T send-keys 'C-\'
  if wait_for_line '^Hit any key to return to system'; then
    send_until x '^EXIT='
    expect_terminal_restored "Ctrl+\\"
    expect_break_kept "Ctrl+\\"
  else
    fail "Ctrl+\\: no closing lines: $(screen_now | grep -v '^$' | tail -3 | tr '\n' '|')"
  fi
fi

# --- The terminal goes away while a key is awaited, the hang-up ignored ----
# Started with SIGHUP ignored, the program is told nothing when the line
# goes; the key wait sees the terminal hung up and ends (instead of
# waking at once, again and again).
start_shell 80 25
T send-keys "(trap '' HUP; exec $VN_BIN '/?')" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  pid=$(vn_pid)
  end_server
  if ! ends_within 5 "$pid"; then
    fail "terminal gone, SIGHUP ignored: still running after 5 s ($(ps -o stat=,time= -p "$pid"))"
    kill -KILL "$pid"
  fi
fi

# --- A full drive: two bells, each sent after the text before it -----------
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the full drive is skipped"
  [[ $failures -gt 0 ]] && finish
  exit 77
fi
mount_tmpfs "$work/full" size=64k || {
  echo "cannot mount tmpfs: the full drive is skipped"
  [[ $failures -gt 0 ]] && finish
  exit 77
}
start_shell 80 25 VN_DRIVE_F="$work/full"
T pipe-pane -o "cat >> $work/full.out"
start_run /D:F
expect_terminal_restored "full drive"
sleep 0.3  # the last of the output through the pipe
bells=$(grep -abo $'\a' "$work/full.out" | cut -d: -f1 | tr '\n' ' ')
message=$(grep -abo 'is full' "$work/full.out" | head -1 | cut -d: -f1)
read -r first second more <<<"$bells"
if [[ -z $second || -n $more ]]; then
  fail "full drive: bells at bytes [$bells] of the output, expected two"
elif [[ -z $message ]] || ((second > message)); then
  fail "full drive: the second bell (byte $second) not before the message (byte ${message:-none})"
fi
history_now | grep -q '^Drive:  F is full\.  Please delete some files if you$' ||
  fail "full drive: no disk-full message"

finish
