# Shared helpers of the whole-program tests on a real terminal (tmux). Source
# after lib/common.bash and make_scratch; every shell gets a tmux server of
# its own, ended at exit.
command -v tmux >/dev/null 2>&1 || skip "tmux is not installed"
sessions=0
socket="vn-tmux-$$-0"
socket_dir="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)"

T() { tmux -L "$socket" "$@"; }

# Ends the current server and removes its socket file, which tmux leaves.
end_server() {
  T kill-server >/dev/null 2>&1
  rm -f "$socket_dir/$socket"
}
trap 'end_server; unmount_all; rm -rf "$work"' EXIT

screen_now() { T capture-pane -p; }
# Everything the pane has shown, scrolled-off lines included.
history_now() { T capture-pane -p -J -S -; }
pane_format() { T display-message -p "$1"; }

# Waits up to TRIES tenths of a second until a line of the pane matches the
# extended regexp PATTERN; quietly false when none did.
wait_for_line_within() {
  local tries=$1 pattern=$2 i
  for ((i = 0; i < tries; i++)); do
    screen_now | grep -Eq -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s for a line matching PATTERN; shows the pane when none did.
wait_for_line() {
  wait_for_line_within 100 "$1" && return 0
  echo "--- timed out waiting for /$1/; the pane shows:"
  screen_now
  return 1
}

# Starts a shell in a fresh window of WIDTH x HEIGHT, in $work; its prompt
# is "READY$ ". Further arguments are extra environment settings.
start_shell() {
  local width=$1 height=$2
  shift 2
  end_server
  sessions=$((sessions + 1))
  socket="vn-tmux-$$-$sessions"
  T -f /dev/null new-session -d -x "$width" -y "$height" -c "$work" \
    env -i PATH="$PATH" HOME="$work" HISTFILE=/dev/null TERM=xterm-256color LANG=C.UTF-8 "$@" \
    PS1='READY$ ' bash --norc --noprofile -i
  T set-option -g window-size manual >/dev/null 2>&1
  wait_for_line '^READY\$' || fail "shell did not start"
}

# Row N of the pane (1-based), trailing blanks removed.
row() { screen_now | sed -n "${1}p" | sed 's/ *$//'; }

# Sends `key` until a line matches `pattern` (a program may drop keys typed
# before it waits, as the closing key wait does in its first moment), for
# up to 10 s.
send_until() {
  local key=$1 pattern=$2 i
  for ((i = 0; i < 10; i++)); do
    T send-keys "$key"
    wait_for_line_within 10 "$pattern" && return 0
  done
  wait_for_line "$pattern"
}
