# Shared helpers of the whole-program tests. Source it from a test script.
set -u
: "${VN_BIN:?VN_BIN names the vn binary under test}"
: "${VN_SOURCE_DIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A test needs a tool (strace, tmux, Chromium, faketime, ...) or a right
# (root, a tmpfs) that this machine may lack. Outside CI the test, or the
# part of it, is left out with its reason; in CI (CI=true) the machine is
# made to have them all, and a missing one is a failure.
in_ci() { [[ ${CI:-} == true ]]; }

# skip REASON: the whole test left out (status 77); in CI a failure.
skip() {
  if in_ci; then
    echo "FAIL: $* (CI=true: every tool and right a test needs must be there)" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

# skip_rest REASON: what is left of the test left out: status 77, or 1 when
# a check before it failed; in CI a failure.
skip_rest() {
  if ! in_ci && [[ $failures -gt 0 ]]; then
    echo "SKIP: $*"
    finish
  fi
  skip "$@"
}

# skip_part REASON: one part of the test left out while the rest runs; in
# CI a failed check.
skip_part() {
  if in_ci; then
    fail "$* (CI=true: every tool and right a test needs must be there)"
  else
    echo "SKIP: $*"
  fi
}

# expect_equal NAME WANT GOT
expect_equal() {
  if [[ "$2" != "$3" ]]; then
    fail "$1: wanted [$2], got [$3]"
  fi
}

# Tmpfs mounts made by mount_tmpfs, unmounted at exit.
mounts=()

# mount_tmpfs DIR OPTIONS: a tmpfs on DIR (made when missing), unmounted at
# exit; false when it cannot be mounted (not root, no tmpfs).
mount_tmpfs() {
  mkdir -p "$1"
  mount -t tmpfs -o "$2" vn-test "$1" 2>/dev/null || return 1
  mounts+=("$1")
}

unmount_all() {
  local m
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
  mounts=()
}

# Makes a fresh scratch directory in $work; at exit the mounts are undone
# and the directory removed.
make_scratch() {
  work=$(mktemp -d /tmp/vn-e2e-XXXXXX)
  trap 'unmount_all; rm -rf "$work"' EXIT
}

# copy_for_other_user: a copy of the program under test that another local
# user can run, in $work/other-user (mode 0711 up to $work), printed. The
# build may lie under a directory that only its owner can enter.
copy_for_other_user() {
  chmod 711 "$work"
  mkdir -p -m 711 "$work/other-user"
  install -m 755 "$VN_BIN" "$work/other-user/vn"
  echo "$work/other-user/vn"
}

# descendant PID COMMAND: the first descendant of PID running COMMAND.
descendant() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    [[ $(ps -o comm= -p "$child") == "$2" ]] && { echo "$child"; return 0; }
    descendant "$child" "$2" && return 0
  done
  return 1
}

# hold_still PID: stops process PID and returns once it is seen stopped, so
# that a write under way when the signal came has ended.
hold_still() {
  local i
  kill -STOP "$1"
  for ((i = 0; i < 500; i++)); do
    [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == T ]] && return 0
    sleep 0.01
  done
  return 1
}

# expect_bad_options: for each line "WORDS|MESSAGE" on standard input, a
# run of `vn /D:C /N:3 WORDS` on $work/c ends with status 2 and MESSAGE on
# standard error, draws nothing and makes no test file ($test_file).
expect_bad_options() {
  local option_words want
  while IFS='|' read -r option_words want; do
    # shellcheck disable=SC2086  # the words are split on purpose
    VN_DRIVE_C="$work/c" timeout 10 "$VN_BIN" /D:C /N:3 $option_words </dev/null >"$work/out.txt" 2>"$work/err.txt"
    expect_equal "$option_words: status" 2 "$?"
    [[ -s $work/out.txt ]] && fail "$option_words: something was drawn"
    expect_equal "$option_words: message" "$want" "$(cat "$work/err.txt")"
    [[ -e $test_file ]] && fail "$option_words: a test file was made"
  done
}

# pass_table: the program's table of passes, a line per pass in run order
# (NAME|GROUP|ROW|MEETS_EARLIER_FILE, test/e2e/tools/vn_pass_table.cpp);
# pass_count [GROUP]: how many passes it has (in GROUP), so that no test
# counts them itself.
pass_table() { "${VN_TOOLS_DIR:?VN_TOOLS_DIR names the build folder}/vn_pass_table"; }
pass_count() {
  pass_table | awk -F'|' -v group="${1:-}" 'group == "" || $2 == group { n++ } END { print n + 0 }'
}

# jq_problems NAME FILE FILTER [jq options...]: FILTER yields a list of
# problems (texts); each one fails.
jq_problems() {
  local name=$1 file=$2 filter=$3 problem
  shift 3
  while IFS= read -r problem; do
    [[ -n $problem ]] && fail "$name: $problem"
  done < <(jq -r "$@" "[$filter] | flatten | .[]" "$file" 2>&1 || echo "jq failed on $file")
}

# wait_for_size FILE BYTES [SECONDS]: true once FILE holds at least BYTES
# bytes, looked at every twentieth of a second for up to SECONDS (10).
wait_for_size() {
  local i
  for ((i = 0; i < ${3:-10} * 20; i++)); do
    [[ $(stat -c %s "$1" 2>/dev/null || echo -1) -ge $2 ]] && return 0
    sleep 0.05
  done
  return 1
}

# ends_within SECONDS PID: true when process PID has ended (or was never
# there) within SECONDS, looked at every tenth of a second.
ends_within() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$2" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$2" 2>/dev/null
}

# expect_signal_ending CASE PID SIGNAL: sends SIGNAL (a name, such as TERM) to
# the background job PID and expects it to end within a second with the
# signal's status, 128 plus its number.
expect_signal_ending() {
  local case=$1 pid=$2 signal=$3 status
  kill -"$signal" "$pid"
  ends_within 1 "$pid" || fail "$case: still running 1 s after SIG$signal"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  expect_equal "$case: status" $((128 + $(kill -l "$signal"))) "$status"
}

finish() {
  if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
