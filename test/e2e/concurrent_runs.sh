#!/usr/bin/env bash
# Two runs at once. A second run on the drive of a run in progress ends at
# once through the error trap with error 70 (the bell, no message), without
# touching the test file; the first goes on and makes exactly the calls it
# makes alone. A run killed outright leaves nothing that blocks the next,
# and runs on two different drives do not get in each other's way. The
# first run is held still with SIGSTOP while the second runs.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v strace >/dev/null 2>&1 || skip "strace is not installed"
command -v faketime >/dev/null 2>&1 || skip "faketime is not installed"
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
make_scratch
lib="$VN_SOURCE_DIR/test/e2e/lib"
mkdir -p "$work/c" "$work/e"
cd "$work"
test_file="TEST\$\$VN.SPD"
refused_ending='Vantrel v2.6 by the Vantrel team\r\n\a'

# Waits up to 10 s for the test file in directory $1.
wait_for_test_file() {
  local i
  for ((i = 0; i < 1000; i++)); do
    [[ -e "$1/$test_file" ]] && return 0
    sleep 0.01
  done
  return 1
}

# Starts `vn SWITCHES...` in the background with the output in first.out
# and, once it has made its test file, stops it: $first_pid is the job
# (whose status is vn's), $first_vn the stopped program itself.
start_and_hold() {
  "$@" </dev/null >"$work/first.out" &
  first_pid=$!
  wait_for_test_file "$work/c" || fail "the first run made no test file"
  first_vn=$(descendant "$first_pid" vn) || first_vn=$first_pid
  hold_still "$first_vn"
}

# Lets the held run go on and checks that it completed: status 0 and the
# closing line at the end of its output.
release_and_check_complete() {
  kill -CONT "$first_vn"
  wait "$first_pid"
  expect_equal "$1: first run's status" 0 "$?"
  [[ $(tail -c 27 "$work/first.out") == *"----- Test complete -----"* ]] ||
    fail "$1: the first run did not complete: $(tail -c 80 "$work/first.out" | od -c | tail -3)"
  [[ -e "$work/c/$test_file" ]] && fail "$1: the first run left its test file"
}

# Ends with the trap's ending for error 70: the bell and nothing after it.
expect_refused() {
  local got
  got=$(tail -c "$(printf "$refused_ending" | wc -c)" "$2" | od -An -c)
  expect_equal "$1: refused ending" "$(printf "$refused_ending" | od -An -c)" "$got"
}

# --- A second run on the same drive, under strace both ----------------------
# The clock held at 10:00:00.00 gives the random pass its known record
# numbers (see run_transfers.sh).
held_seed=$((0x40E1 ^ 0x9400))
start_and_hold env VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' \
  strace -f -y -e trace=openat,read,write,lseek,close,unlink,unlinkat,ftruncate \
  -o "$work/first.trace" "$VN_BIN" /D:C /N:3000
size_before=$(stat -c '%s %Y %i' "$work/c/$test_file")
VN_DRIVE_C="$work/c" timeout 20 strace -f -y -o "$work/second.trace" "$VN_BIN" /D:C /N:3000 \
  </dev/null >"$work/second.out"
expect_equal "second run's status" 70 "$?"
expect_refused "same drive" "$work/second.out"
if grep -qF "$test_file" "$work/second.trace"; then
  fail "the second run touched the test file: $(grep -F "$test_file" "$work/second.trace" | head -3)"
fi
expect_equal "test file while the second run ran" "$size_before" "$(stat -c '%s %Y %i' "$work/c/$test_file")"
release_and_check_complete "same drive"
awk -f "$lib/transfer_events.awk" "$work/first.trace" >"$work/got.txt"
awk -v mode="" -v count=3000 -v size=32 -v seed="$held_seed" -f "$lib/transfer_model.awk" >"$work/want.txt"
cmp -s "$work/want.txt" "$work/got.txt" ||
  fail "the first run's calls differ: $(diff "$work/want.txt" "$work/got.txt" | head -5 | tr '\n' ' ')"

# The same directory through another drive letter is the same drive.
start_and_hold env VN_DRIVE_C="$work/c" "$VN_BIN" /D:C /N:500000
VN_DRIVE_X="$work/c/" timeout 20 "$VN_BIN" /D:x /N:10 </dev/null >"$work/second.out"
expect_refused "same directory, other letter" "$work/second.out"
# Another drive meanwhile: complete.
VN_DRIVE_E="$work/e" timeout 20 "$VN_BIN" /D:E /N:200 </dev/null >"$work/other.out"
expect_equal "other drive's status" 0 "$?"
[[ $(tail -c 27 "$work/other.out") == *"----- Test complete -----"* ]] ||
  fail "the run on another drive did not complete"
[[ -e "$work/e/$test_file" ]] && fail "the run on another drive left its test file"
# The held run, ended by SIGTERM, ends as a break, by that signal.
kill -TERM "$first_vn"
kill -CONT "$first_vn"
wait "$first_pid"
expect_equal "held run ended by SIGTERM" 143 "$?"
[[ $(tail -c 7 "$work/first.out") == "*Break*" ]] || fail "the held run did not end with *Break*"
rm -f "$work/c/$test_file"

# --- After a run killed outright, the next starts as usual ------------------
VN_DRIVE_C="$work/c" "$VN_BIN" /D:C /N:100000000 </dev/null >/dev/null &
killed=$!
wait_for_test_file "$work/c" || fail "the killed run made no test file"
kill -KILL "$killed"
wait "$killed" 2>/dev/null
VN_DRIVE_C="$work/c" timeout 20 "$VN_BIN" /D:C /N:200 </dev/null >"$work/next.out"
[[ $(tail -c 27 "$work/next.out") == *"----- Test complete -----"* ]] ||
  fail "the run after a killed one did not complete: $(tail -c 80 "$work/next.out" | od -c | tail -3)"
[[ -e "$work/c/$test_file" ]] && fail "the run after a killed one left its test file"
[[ $(ls -A "$work/c") == "" ]] || fail "files left on the drive: $(ls -A "$work/c")"

finish
