#!/usr/bin/env bash
# The program on a real terminal (tmux): the usage screen's pages and key
# waits, the break key, the screen left in place after the end, the
# terminal's modes restored, other terminal sizes, code page 437 glyphs, a
# resize, the output cost, a crash, and the keys of a terminal whose type is
# unknown (stream output).
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
probe=${VN_TOOLS_DIR:?VN_TOOLS_DIR is not set}/vn_terminal_probe
[[ -x $probe ]] || { echo "missing $probe"; exit 1; }
vn=$VN_BIN
make_scratch
source "$VN_SOURCE_DIR/test/e2e/lib/tmux.bash"

# The terminal's modes as "echo=on icanon=on ixon=on".
cat >"$work/modes.sh" <<'EOF'
settings=$(stty -a | tr ' ;' '\n\n')
for flag in echo icanon ixon; do
  if printf '%s\n' "$settings" | grep -qx -- "$flag"; then printf '%s=on ' "$flag"; else printf '%s=off ' "$flag"; fi
done
echo MODES-END
EOF

expect_row() {
  local n=$1 expected=$2 actual
  actual=$(row "$n")
  [[ $actual == "$expected" ]] || fail "$3: row $n is '$actual', expected '$expected'"
}

# The command line that runs `program` under sh, prints its exit status and
# then the terminal's modes as the program left them (before the interactive
# shell could repair anything).
run_line() { echo "sh -c '$1; echo EXIT=\$?; sh $work/modes.sh'"; }

# After run_line: the modes were restored, the cursor is shown, the
# alternate screen and the keypad mode are off.
expect_modes_restored() {
  wait_for_line 'MODES-END' || { fail "$1: the modes were not shown"; return; }
  history_now | grep -q 'echo=on icanon=on ixon=on MODES-END' ||
    fail "$1: terminal modes not restored: $(history_now | grep MODES-END)"
  wait_for_line '^READY\$' || fail "$1: no shell prompt"
  local state
  state=$(pane_format '#{cursor_flag} #{alternate_on} #{keypad_cursor_flag}')
  [[ $state == "1 0 0" ]] || fail "$1: cursor shown, alternate screen off, keypad off expected; got $state"
}

page1_row18="               can set up several configurations with different cache settings."

# --- The usage screen: two key waits, the last page left in place ---------
start_shell 80 25
T send-keys "$(run_line "$vn /?")" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  [[ $(row 1) == "Vantrel (VN) v2.6 "* ]] || fail "page 1: row 1 is '$(row 1)'"
  expect_row 3 "This program's sole function is to test a drive's access speed." "page 1"
  expect_row 18 "$page1_row18" "page 1"
  expect_row 20 "Press a key . . ." "page 1"
  [[ $(pane_format '#{cursor_flag}') == 0 ]] || fail "page 1: the cursor is shown during the key wait"
  T send-keys F5
  if wait_for_line '^Usage:  VN <switches>$'; then
    expect_row 1 "Usage:  VN <switches>" "page 2"
    expect_row 19 "        /?       This gets you this screen" "page 2"
    screen_now | grep -q 'Press a key' && fail "page 2: page 1 text left on screen"
    [[ $(pane_format '#{cursor_y},#{cursor_x}') == "21,0" ]] ||
      fail "page 2: cursor at $(pane_format '#{cursor_y},#{cursor_x}') (0-based), expected row 22 column 1"
    T send-keys q
    if wait_for_line '^EXIT='; then
      history=$(history_now)
      command_at=$(printf '%s\n' "$history" | grep -n 'modes.sh.$' | tail -1 | cut -d: -f1)
      exit_at=$(printf '%s\n' "$history" | grep -n '^EXIT=' | tail -1 | cut -d: -f1)
      exit_line=$(printf '%s\n' "$history" | sed -n "${exit_at}p")
      [[ $exit_line == "EXIT=0" ]] || fail "usage screen: '$exit_line', expected EXIT=0"
      # Page 3 stays row for row: rows 1 to 21 above the line where the cursor stood (row 22).
      [[ $((exit_at - command_at)) == 22 ]] ||
        fail "usage screen: $((exit_at - command_at - 1)) rows between the command and its status, expected 21"
      page3=$(printf '%s\n' "$history" | sed -n "$((command_at + 1)),$((exit_at - 1))p")
      [[ $(printf '%s\n' "$page3" | head -1) == "Vantrel (VN) v2.6"* ]] ||
        fail "page 3 not left on screen: $(printf '%s\n' "$page3" | head -3)"
      printf '%s\n' "$page3" | grep -q -e 'Usage:' -e 'Press a key' && fail "page 3: text of earlier pages left"
      expect_modes_restored "usage screen"
    else
      fail "the second key wait did not end"
    fi
  else
    fail "F5 did not end the first key wait"
  fi
fi

# --- A terminal without an alternate screen: the screen stays in place -----
start_shell 80 25 TERM=vt220
T send-keys "clear; $(run_line "$vn /?")" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  T send-keys F1
  wait_for_line '^Usage:  VN <switches>$' || fail "vt220: F1 did not end the first wait"
  T send-keys Escape
  if wait_for_line '^EXIT='; then
    [[ $(row 1) == "Vantrel (VN) v2.6"* ]] || fail "vt220: page 3 not left in place: row 1 is '$(row 1)'"
    expect_row 22 "EXIT=0" "vt220: the cursor left at row 22"
    expect_modes_restored "vt220"
  else
    fail "vt220: the second key wait did not end"
  fi
fi

# --- Ctrl+C at a key wait ---------------------------------------------------
# Run by the interactive shell itself: Ctrl+C goes to the whole foreground
# job, and a wrapping sh would end on it.
start_shell 80 25
T send-keys "$vn /?; echo EXIT=\$?" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  T send-keys C-c
  if wait_for_line '^Hit any key to return to system'; then
    screen_now | grep -q '^\*Break\*' || fail "break: no *Break* on the screen"
    send_until Enter '^EXIT=' && { history_now | grep -qx 'EXIT=0' || fail "break: exit status not 0"; }
    history_now | grep -q '^Hit any key to return to system' || fail "break: closing lines not left on screen"
    wait_for_line '^READY\$' && T send-keys "sh $work/modes.sh" Enter
    expect_modes_restored "break"
  else
    fail "Ctrl+C at the key wait did not give the closing lines"
  fi
fi

# --- A smaller terminal shows what fits -------------------------------------
start_shell 60 20
T send-keys "clear; $(run_line "$vn /?")" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  [[ $(row 1) == "Vantrel (VN) v2.6 "* ]] || fail "60x20: row 1 is '$(row 1)'"
  expect_row 18 "${page1_row18:0:60}" "60x20"
  expect_row 20 "Press a key . . ." "60x20"
  T send-keys Down
  wait_for_line '^Usage:  VN <switches>$' || fail "60x20: the cursor key did not end the first wait"
  T send-keys Enter
  wait_for_line '^EXIT=' && { history_now | grep -qx 'EXIT=0' || fail "60x20: exit status not 0"; }
else
  fail "60x20: page 1 not shown"
fi

# --- A larger terminal, then resized while waiting -------------------------
start_shell 100 30
T send-keys "clear; $probe fill; echo EXIT=\$?" Enter
if wait_for_line '^<A{78}>$'; then
  expect_row 25 "<$(printf 'Y%.0s' {1..78})>" "100x30"
  [[ -z $(screen_now | sed -n '26,30p' | tr -d ' \n') ]] || fail "100x30: rows 26 to 30 not blank"
  T resize-window -x 70 -y 20
  wait_for_line "^<$(printf 'A%.0s' {1..69})\$" || fail "resize to 70x20: not repainted"
  expect_row 20 "<$(printf 'T%.0s' {1..69})" "resize to 70x20"
  T resize-window -x 90 -y 26
  wait_for_line "^<$(printf 'Y%.0s' {1..78})>\$" || fail "resize to 90x26: not repainted"
  expect_row 1 "<$(printf 'A%.0s' {1..78})>" "resize to 90x26"
  T send-keys a
  sleep 0.2
  T send-keys b
  wait_for_line '^EXIT=0' || fail "fill: no exit after two keys"
else
  fail "100x30: the full screen was not drawn"
fi

# --- Keys arrive whole, as the console expects them -------------------------
# Alt+X comes as ESC and "x" together, and is one key; a euro sign has no
# code page 437 code and is still a key.
expected_keys='KEY 0 115|KEY 0 116|KEY 0 117|KEY 0 133|KEY 0 134|KEY 0 71|KEY 0 79|KEY 0 82|KEY 0 83|KEY 8|KEY 9|KEY 27|KEY 13|KEY 1|KEY 0 72|KEY 0 59|KEY 130|KEY 0 45|KEY 27|KEY 0 0|'
for term in xterm-256color vt220 vn-no-such-terminal; do
  start_shell 80 25 TERM=$term
  T send-keys "$probe keys" Enter
  if wait_for_line '^KEYS$'; then
    for key in C-Left C-Right C-End F11 F12 Home End IC DC BSpace Tab Escape Enter C-a Up F1 é M-x Escape €; do
      T send-keys "$key"
      sleep 0.1  # Escape must stand alone, not start a sequence
    done
    wait_for_line '^KEY 0 0$' || fail "keys on $term: not all keys arrived"
    got=$(screen_now | grep '^KEY ' | tr '\n' '|')
    [[ $got == "$expected_keys" ]] || fail "keys on $term: got $got"
    T send-keys q
  else
    fail "keys on $term: probe did not start"
  fi
done

# --- Code page 437 glyphs, and their ASCII stand-ins outside UTF-8 ---------
start_shell 80 25
T send-keys "clear; $probe glyphs; echo EXIT=\$?" Enter
if wait_for_line '^G:'; then
  expect_row 1 "G:│█☺Ç─°:END" "glyphs in UTF-8"
  T send-keys x
  wait_for_line '^EXIT=0' || fail "glyphs: no exit"
fi
start_shell 80 25 LANG=C LC_ALL=C
T send-keys "clear; $probe glyphs; echo EXIT=\$?" Enter
if wait_for_line '^G:'; then
  expect_row 1 "G:|#oC-o:END" "glyphs in the C locale"
  T send-keys x
  wait_for_line '^EXIT=0' || fail "glyphs in the C locale: no exit"
fi

# --- Output cost: no system call per print ---------------------------------
if command -v strace >/dev/null 2>&1 && strace -o /dev/null true 2>/dev/null; then
  start_shell 80 25
  T send-keys "clear; ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=write,writev -o $work/trace $probe flood 300000; echo EXIT=\$?" Enter
  if wait_for_line '^FLOOD DONE$'; then
    expect_row 3 " 300000" "flood"
    T send-keys x
    wait_for_line '^EXIT=0' || fail "flood: no exit"
    writes=$(grep -c 'write' "$work/trace")
    # One redraw at most every 33 ms; far below one write per print.
    echo "flood: $writes writes for 300000 prints"
    ((writes < 600)) || fail "flood: $writes writes for 300000 prints"
  else
    fail "flood: did not finish"
  fi
else
  echo "strace cannot trace here; output cost not checked"
fi

# --- One key press ends one key wait ---------------------------------------
# Page 1 and page 2 of the usage screen each wait for a key; page 3 ends.
start_shell 80 25
T send-keys "$(run_line "$vn /?")" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  T send-keys M-x
  if wait_for_line '^(Usage:  VN <switches>|EXIT=.*)$'; then
    sleep 0.5
  fi
  if screen_now | grep -q '^EXIT='; then
    fail "Alt+X ended both key waits"
  elif screen_now | grep -q '^Usage:  VN <switches>$'; then
    T send-keys €
    if wait_for_line '^EXIT='; then
      history_now | grep -qx 'EXIT=0' || fail "euro sign: exit status not 0"
      history_now | grep -q '^Vantrel (VN) v2.6' || fail "euro sign: page 3 not left on screen"
    else
      fail "a euro sign did not end the second key wait"
    fi
  else
    fail "Alt+X did not end the first key wait"
  fi
fi

# --- Texts of a pass that prints nothing more reach the terminal -----------
# The probe prints a text and then reads a file for 4 s with a break check
# before each read. The text must show while the reads go on, also when the
# clock runs from a fake start or is held still (libfaketime fakes the
# monotonic clock and timers too).
clocks=("")
if command -v faketime >/dev/null 2>&1; then
  clocks+=("faketime '2026-12-22 10:00:00'" "faketime -f '2026-12-22 10:00:00'")
else
  echo "faketime is not installed; the quiet pass runs on the real clock only"
fi
for clock in "${clocks[@]}"; do
  label=${clock:-real clock}
  start_shell 80 25
  T send-keys "clear; $clock $probe quiet 4; echo EXIT=\$?" Enter
  if wait_for_line_within 25 '^    Processing a quiet pass$'; then
    screen_now | grep -q '^QUIET DONE' && fail "quiet pass ($label): the text showed only after the pass"
    wait_for_line '^QUIET DONE$' || fail "quiet pass ($label): the pass did not end"
    T send-keys x
    wait_for_line '^EXIT=0$' || fail "quiet pass ($label): no exit after a key"
  else
    fail "quiet pass ($label): the text did not show during the pass"
  fi
done

# --- Redraws stay bounded, and stop while the screen stays as drawn --------
# The probe marks the start and the end of its loop with an access() of a
# name that says so. Between the marks, a quiet pass may show its text once
# and then makes no timer, signal or output call at all; a pass printing a
# progress line before every read redraws at most every 33 ms, each redraw
# one timer call, one timer signal and a few writes.
if command -v strace >/dev/null 2>&1 && strace -o /dev/null true 2>/dev/null; then
  # Prints "calls seconds timers signals writes last" for the loop in trace $1,
  # `last` being the seconds from the loop's start to its last such event.
  loop_counts() {
    awk '
      function seconds(stamp,  p) { split(stamp, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
      /access\("vn-probe: loop starts"/ { inside = 1; start = seconds($2); next }
      /access\("vn-probe: loop ends"/ { inside = 0; end = seconds($2); next }
      !inside { next }
      /timer_settime\(/ { timers++; last = seconds($2) }
      /--- SIGALRM/ { signals++; last = seconds($2) }
      / write\(1,/ { writes++; last = seconds($2) }
      END { printf "%.2f %d %d %d %.2f\n", end - start, timers, signals, writes, (last ? last - start : 0) }
    ' "$1"
  }
  start_shell 80 25
  traced="strace -f -tt -e trace=access,write,timer_settime,poll,ppoll -e signal=SIGALRM"
  T send-keys "clear; ASAN_OPTIONS=detect_leaks=0 $traced -o $work/quiet.trace $probe quiet 3; $traced -o $work/progress.trace $probe progress 3; echo EXIT=\$?" Enter
  if wait_for_line '^QUIET DONE$'; then
    sleep 1  # the key wait must sleep meanwhile
    T send-keys x
    read -r seconds timers signals writes last < <(loop_counts "$work/quiet.trace")
    echo "quiet pass: ${seconds}s: $timers timer calls, $signals timer signals, $writes writes, the last after ${last}s"
    ((timers <= 1 && signals <= 1 && writes <= 3)) || fail "quiet pass: $timers timer calls, $signals signals, $writes writes"
    awk -v l="$last" 'BEGIN { exit !(l < 0.5) }' || fail "quiet pass: redraw calls went on until ${last}s into the loop"
    # The key wait: one poll that sleeps until the key, no spinning.
    waits=$(sed -n '/QUIET DONE/,$p' "$work/quiet.trace" | grep -c 'poll(')
    ((waits <= 6)) || fail "quiet pass: $waits polls in the closing key wait"
  else
    fail "strace quiet pass: did not end"
  fi
  if wait_for_line '^    Processing a progress pass$' && wait_for_line '^QUIET DONE$'; then
    T send-keys x
    wait_for_line '^EXIT=0$' || fail "progress pass: no exit"
    read -r seconds timers signals writes last < <(loop_counts "$work/progress.trace")
    echo "progress pass: ${seconds}s: $timers timer calls, $signals timer signals, $writes writes"
    limit=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 / 33 + 2 }')
    ((timers <= limit && signals <= limit)) || fail "progress pass: $timers timer calls, $signals signals in ${seconds}s (at most $limit)"
    ((writes <= 3 * limit)) || fail "progress pass: $writes writes in ${seconds}s"
    ((signals >= limit / 3)) || fail "progress pass: only $signals redraws in ${seconds}s"
  else
    fail "strace progress pass: did not end"
  fi
else
  echo "strace cannot trace here; redraw calls not checked"
fi

# --- Bells: code 7 in a printed text, and a refused key in a typed line ----
# The terminal's output is taken with pipe-pane; the terminal's bell is BEL.
bell_in_output() { tr -dc '\a' <"$1" | wc -c; }
start_shell 80 25
T pipe-pane -o "cat >> $work/bell.out"
T send-keys "clear; printf 'x\\ay\\n' | $probe line; echo EXIT=\$?" Enter
if wait_for_line '^EXIT='; then
  [[ $(screen_now | grep '^ITEM=') == 'ITEM=[xy]' ]] || fail "bell in a text: $(screen_now | grep '^ITEM=')"
  sleep 0.3
  (($(bell_in_output "$work/bell.out") == 1)) || fail "bell in a text: $(bell_in_output "$work/bell.out") bells rung, expected 1"
fi
start_shell 80 25
T pipe-pane -o "cat >> $work/nobell.out"
T send-keys "clear; printf 'xy\\n' | $probe line; echo EXIT=\$?" Enter
if wait_for_line '^EXIT='; then
  sleep 0.3
  (($(bell_in_output "$work/nobell.out") == 0)) || fail "a text without code 7 rang the bell"
fi
start_shell 80 25
T pipe-pane -o "cat >> $work/editbell.out"
T send-keys "clear; $probe line; echo EXIT=\$?" Enter
if wait_for_line '^Answer\?'; then
  T send-keys a C-g b Enter
  wait_for_line '^ITEM=' && { [[ $(screen_now | grep '^ITEM=') == 'ITEM=[ab]' ]] || fail "Ctrl+G typed: $(screen_now | grep '^ITEM=')"; }
  sleep 0.3
  (($(bell_in_output "$work/editbell.out") == 1)) || fail "Ctrl+G typed: $(bell_in_output "$work/editbell.out") bells rung, expected 1"
fi

# --- A crash leaves the terminal usable ------------------------------------
start_shell 80 25
T send-keys "$(run_line "$probe crash")" Enter
if wait_for_line '^EXIT='; then
  expect_modes_restored "crash"
else
  fail "crash: the probe did not end"
fi

# --- An unknown terminal type: stream output, keys from the terminal -------
start_shell 80 25 TERM=vn-no-such-terminal
T send-keys "$(run_line "$vn /?")" Enter
if wait_for_line 'Press a key \. \. \.'; then
  T send-keys F5
  if wait_for_line 'Usage:  VN <switches>'; then
    sleep 0.5
    screen_now | grep -q '^EXIT=' && fail "unknown terminal: F5 taken as more than one key"
  else
    fail "unknown terminal: F5 did not end the first wait"
  fi
  T send-keys Left
  wait_for_line '^EXIT=' && { history_now | grep -qx 'EXIT=0' || fail "unknown terminal: exit status not 0"; }
  history_now | grep -qF '^[' && fail "unknown terminal: escape sequence bytes echoed"
  expect_modes_restored "unknown terminal"
  [[ $(history_now | grep '^READY' | tail -1 | sed 's/ *$//') == 'READY$' ]] || fail "unknown terminal: key bytes left for the shell: $(history_now | grep "^READY" | tail -1)"
else
  fail "unknown terminal: page 1 not shown"
fi

# --- A typed line through the terminal's own line editing (stream output) --
start_shell 80 25 TERM=vn-no-such-terminal
T send-keys "$(run_line "$probe line")" Enter
if wait_for_line '^Answer\?'; then
  T send-keys "abx" BSpace "c" Enter
  wait_for_line '^ITEM=' && { [[ $(screen_now | grep '^ITEM=') == 'ITEM=[abc]' ]] || fail "typed line: $(screen_now | grep '^ITEM=')"; }
  screen_now | grep -q '^Answer? abc$' || fail "typed line: not echoed by the terminal"
  expect_modes_restored "typed line"
else
  fail "typed line: no prompt"
fi

# --- Ctrl+Z gives the terminal back; fg takes it again and redraws ---------
start_shell 80 25
T send-keys "$vn /?" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  T send-keys C-z
  if wait_for_line 'Stopped'; then
    [[ $(pane_format '#{alternate_on} #{cursor_flag}') == "0 1" ]] || fail "Ctrl+Z: the terminal was not given back"
    T send-keys "fg" Enter
    wait_for_line '^Press a key \. \. \.$' || fail "fg: page 1 not redrawn"
    [[ $(row 1) == "Vantrel (VN) v2.6 "* ]] || fail "fg: row 1 is '$(row 1)'"
    T send-keys F5
    wait_for_line '^Usage:  VN <switches>$' || fail "fg: keys not read after the pause"
    T send-keys q
    for ((i = 0; i < 100; i++)); do
      [[ $(pane_format '#{pane_current_command}') == bash ]] && break
      sleep 0.1
    done
    T send-keys 'echo EXIT=$?' Enter
    wait_for_line '^EXIT=' && { history_now | grep -qx 'EXIT=0' || fail "fg: exit status not 0"; }
  else
    fail "Ctrl+Z: the program did not stop"
  fi
fi

# --- The terminal goes away: the program ends --------------------------------
start_shell 80 25
T send-keys "$vn /?" Enter
if wait_for_line '^Press a key \. \. \.$'; then
  vn_pid=$(ps -o pid= --ppid "$(pane_format '#{pane_pid}')" | tr -d ' ')
  end_server
  if ! ends_within 5 "$vn_pid"; then
    fail "hang-up: the program is still running"
    kill "$vn_pid" 2>/dev/null
  fi
fi

finish
