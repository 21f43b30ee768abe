#!/usr/bin/env bash
# How a run on a real terminal (tmux) ends when it is cut short: a hang-up
# signal sent while the terminal is still there, Ctrl+C and Ctrl+\ (as
# signals, and as keys with the terminal's signal keys undefined), a stop
# from outside and `fg`, an ending shown by the bell alone (its cause told
# below the screen), and the disk-full ending with its two bells. Each ends
# with its status (the death by the signal for a break by a signal, 130 for
# a break typed as a key, the error's number for an error) and leaves the terminal as
# it found it: the same modes (stty -g), the cursor shown, the alternate
# screen and the keypad mode off, the screen left in place. The full drive
# needs root and tmpfs; without them that case is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
make_scratch
source "$VN_SOURCE_DIR/test/e2e/lib/tmux.bash"
mkdir -p "$work/c"
test_file="TEST\$\$VN.SPD"

# Runs `vn SWITCHES...` from a small shell between it and the interactive
# one, with the terminal's settings taken before it and right after it,
# before the interactive shell could repair anything (bash sets its own
# modes again after a job that a signal ended). That shell catches SIGINT
# and SIGQUIT, so the program gets them at their defaults, and it goes on
# after the program died of one, which the interactive shell would not.
start_run() {
  rm -f "$work/before" "$work/after"
  T send-keys "clear; stty -g >$work/before; bash -c 'trap : INT QUIT; \"\$@\"; s=\$?; stty -g >$work/after; echo EXIT=\$s' vn $VN_BIN $*" Enter
}

# The running program: the child of the shell start_run put between.
vn_pid() {
  local between
  between=$(ps -o pid= --ppid "$(pane_format '#{pane_pid}')" | tr -d ' ')
  ps -o pid= --ppid "$between" | tr -d ' '
}

# After start_run: the status STATUS, the same modes, the cursor shown, the
# alternate screen and the keypad mode off.
expect_terminal_restored() {
  wait_for_line '^EXIT=' || { fail "$1: the run did not end"; return; }
  wait_for_line '^READY\$' || { fail "$1: no shell prompt"; return; }
  history_now | grep -qx "EXIT=$2" || fail "$1: $(history_now | grep '^EXIT=') (wanted $2)"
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
  expect_terminal_restored "SIGHUP" 129
  expect_break_kept "SIGHUP"
fi

# --- Ctrl+C and Ctrl+\ end the run as a break, with the closing key wait,
# and then by their signals ------------------------------------------------
for key in C-c 'C-\'; do
  status=130
  [[ $key == C-c ]] || status=131
  start_shell 80 25 VN_DRIVE_C="$work/c"
  start_run /D:C /N:100000000
  if wait_for_line '^    Writing sample: '; then
    T send-keys "$key"
    if wait_for_line '^Hit any key to return to system'; then
      send_until x '^EXIT='
      expect_terminal_restored "$key" $status
      expect_break_kept "$key"
    else
      fail "$key: no closing lines: $(screen_now | grep -v '^$' | tail -3 | tr '\n' '|')"
    fi
  fi
done

# --- With the terminal's signal keys off (stty intr undef quit undef),
# Ctrl+C and Ctrl+\ come as keys: at the drive prompt and in the usage
# screen's key wait they are a break all the same, status 130 --------------
for key in C-c 'C-\'; do
  for place in prompt usage; do
    start_shell 80 25 VN_DRIVE_C="$work/c"
    T send-keys "stty intr undef quit undef" Enter
    if [[ $place == prompt ]]; then
      start_run /N:3
      wait_for_line 'Test which drive: +\?$' || continue
    else
      start_run "'/?'"
      wait_for_line '^Press a key \. \. \.$' || continue
    fi
    T send-keys "$key"
    if wait_for_line '^Hit any key to return to system'; then
      send_until x '^EXIT='
      expect_terminal_restored "$key as a key at the $place" 130
      history_now | grep -q '\*Break\*' || fail "$key as a key at the $place: no *Break*"
    else
      fail "$key as a key at the $place: no break: $(screen_now | grep -v '^$' | tail -3 | tr '\n' '|')"
    fi
  done
done

# --- Stopped from outside (SIGSTOP), the shell has the terminal: after
# `fg` the program sets its modes again and draws its whole screen over the
# shell's text ---------------------------------------------------------------
start_shell 80 25 VN_DRIVE_C="$work/c"
T send-keys "clear; $VN_BIN /D:C /N:100000000" Enter
if wait_for_line '^    Writing sample: '; then
  pid=$(ps -o pid= --ppid "$(pane_format '#{pane_pid}')" | tr -d ' ')
  kill -STOP "$pid"
  wait_for_line '^READY\$' || fail "SIGSTOP: the shell did not take the terminal"
  T send-keys "echo SHELL-TEXT" Enter
  wait_for_line '^SHELL-TEXT$' >/dev/null
  T send-keys "fg" Enter
  wait_for_line_within 50 '^    Writing sample: ' || fail "SIGSTOP and fg: the run's screen is not back"
  sleep 0.3
  screen_now | grep -qE 'SHELL-TEXT|READY|Stopped' &&
    fail "SIGSTOP and fg: the shell's text is still there: $(screen_now | grep -v '^$' | tr '\n' '|')"
  modes=$(stty -a -F "$(pane_format '#{pane_tty}')")
  [[ " $modes " == *" -icanon "* && " $modes " == *" -echo "* ]] ||
    fail "SIGSTOP and fg: the terminal is not in the program's modes: $(grep -o -- '-\?icanon\|-\?echo ' <<<"$modes" | tr '\n' ' ')"
  kill -TERM "$pid"
  wait_for_line '^READY\$' || fail "SIGSTOP and fg: SIGTERM did not end the run"
  T send-keys 'echo LAST=$?' Enter
  wait_for_line '^LAST=' >/dev/null
  history_now | grep -qx 'LAST=143' || fail "SIGSTOP and fg, then SIGTERM: $(history_now | grep '^LAST=')"
  rm -f "$work/c/$test_file"
fi

# --- An ending the screen shows by the bell alone: the line that says why
# comes on standard error once the screen is given back, below it ----------
start_shell 80 25 VN_DRIVE_C="$work/c"
T pipe-pane -o "cat >> $work/bell.out"
start_run /D:C /F:-2
expect_terminal_restored "bell only" 5
sleep 0.3  # the last of the output through the pipe
told='vn: error 5 (Illegal function call): a record length outside 1 to 32767'
bell=$(grep -abo $'\a' "$work/bell.out" | head -1 | cut -d: -f1)
at=$(grep -aboF "$told" "$work/bell.out" | head -1 | cut -d: -f1)
[[ -n $bell && -n $at ]] && ((at > bell)) ||
  fail "bell only: the line at byte ${at:-none}, the bell at byte ${bell:-none}"
settings_row=$(history_now | grep -n '^    Number of Sample Records:' | head -1 | cut -d: -f1)
told_row=$(history_now | grep -nxF "$told" | head -1 | cut -d: -f1)
[[ -n $settings_row && -n $told_row ]] && ((told_row > settings_row)) ||
  fail "bell only: the line on row ${told_row:-none}, the settings on row ${settings_row:-none}"

# --- The terminal goes away while a key is awaited, the hang-up ignored ----
# Started with SIGHUP ignored, the program is told nothing when the line
# goes; the key wait sees the terminal hung up and ends (instead of
# waking at once, again and again).
start_shell 80 25
T send-keys "(trap '' HUP; exec $VN_BIN '/?')" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  pid=$(ps -o pid= --ppid "$(pane_format '#{pane_pid}')" | tr -d ' ')
  end_server
  if ! ends_within 5 "$pid"; then
    fail "terminal gone, SIGHUP ignored: still running after 5 s ($(ps -o stat=,time= -p "$pid"))"
    kill -KILL "$pid"
  fi
fi

# --- A full drive: two bells, each sent after the text before it -----------
if [[ $(id -u) -ne 0 ]]; then
  skip_rest "not root: the full drive is left out"
fi
mount_tmpfs "$work/full" size=64k || {
  skip_rest "cannot mount tmpfs: the full drive is left out"
}
start_shell 80 25 VN_DRIVE_F="$work/full"
T pipe-pane -o "cat >> $work/full.out"
start_run /D:F
expect_terminal_restored "full drive" 61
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
