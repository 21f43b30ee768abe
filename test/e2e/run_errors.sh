#!/usr/bin/env bash
# How whole runs end when something fails, as a user meets it with the
# output redirected: the trap's bell and message after the results so far,
# the error's number as the exit status (a break: the death by its signal),
# and the test file left behind (or never made). A full and
# a read-only drive need root and tmpfs; without them those cases are
# skipped and the rest still runs.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
make_scratch
mkdir -p "$work/c"
cd "$work/c"
test_file="TEST\$\$VN.SPD"

# ends_with NAME FILE TEXT: FILE's last bytes are TEXT (printf escapes).
ends_with() {
  local want got
  want=$(printf "$3" | od -An -c | tr -s ' \n' ' ')
  got=$(tail -c "$(printf "$3" | wc -c)" "$2" | od -An -c | tr -s ' \n' ' ')
  expect_equal "$1" "$want" "$got"
}

vn() { VN_DRIVE_C="$work/c" timeout 30 "$VN_BIN" "$@"; }
# Starts the program in the background with $pid its own process. A
# script's background job would ignore SIGINT and SIGQUIT (and the program
# leaves them so): they get their default back, as from a terminal.
vn_background() {
  VN_DRIVE_C="$work/c" env --default-signal=INT,QUIT "$VN_BIN" "$@" </dev/null >out.txt &
  pid=$!
}
# Waits up to 10 s for the test file to reach $1 bytes.
wait_for_test_file() { wait_for_size "$test_file" "$1"; }

# A drive letter that names no directory: the first opening fails.
vn /D:Q /N:3 </dev/null >out.txt
expect_equal "unmapped drive status" 76 "$?"
ends_with "unmapped drive" out.txt 'Vantrel v2.6 by the Vantrel team\r\n\aPlease specify a valid drive\r\n'
VN_DRIVE_E="$work/gone" vn /D:E /N:3 </dev/null >out.txt
ends_with "missing directory" out.txt 'team\r\n\aPlease specify a valid drive\r\n'
# Drives that name no usable directory: a path longer than PATH_MAX, a loop
# of symbolic links, a regular file. The same ending, and nothing changed.
ln -s loop-b "$work/loop-a"
ln -s loop-a "$work/loop-b"
printf 'kept\n' >"$work/plain"
for directory in "$(printf '/x%.0s' {1..2100})" "$work/loop-a" "$work/plain"; do
  VN_DRIVE_E="$directory" vn /D:E /N:3 </dev/null >out.txt
  ends_with "drive at ${directory:0:30}" out.txt 'team\r\n\aPlease specify a valid drive\r\n'
done
expect_equal "the regular file at a drive's place" kept "$(cat "$work/plain")"
# A directory that the user may neither list nor write in (as root: run as
# nobody): the first opening is refused, the same ending.
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null 2>&1; then
  mkdir -m 000 "$work/closed"
  other_vn=$(copy_for_other_user)
  VN_DRIVE_E="$work/closed" setpriv --reuid=65534 --regid=65534 --clear-groups \
    timeout 30 "$other_vn" /D:E /N:3 </dev/null >out.txt
  ends_with "directory without permission" out.txt 'team\r\n\aPlease specify a valid drive\r\n'
else
  skip_part "not root or no setpriv: the directory without permission is left out"
fi
# A directory whose name is no UTF-8 is a directory like any other.
odd="$work/$(printf 'n\xff\xfe')"
mkdir "$odd"
VN_DRIVE_E="$odd" vn /D:E /N:3 </dev/null >out.txt
ends_with "drive with a name that is no UTF-8" out.txt 'Test complete -----\r\n'

# A record length the file services refuse (/F:-2 gives 0): 5, bell only.
vn /D:C /F:-2 </dev/null >out.txt
ends_with "record length 0" out.txt 'team\r\n\a'
[[ -e $test_file ]] && fail "record length 0 made a test file"

# An empty answer at the prompt: the name ":\test$$vn.spd" is refused (64).
printf '\n' | vn /N:3 >out.txt
ends_with "empty answer" out.txt 'Test which drive:     ? \r\n'"$(printf '%79s')"'\r\n\a'

# A break in the middle of the sequential write: "*Break*" where the cursor
# stands, no key wait without a terminal, the end by the signal (status
# 128 + its number), the file left with every line written so far.
for signal in INT TERM HUP QUIT; do
  rm -f "$test_file"
  vn_background /D:C /N:100000000
  wait_for_test_file 34 || fail "SIG$signal: no test file"
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  expect_equal "SIG$signal status" $((128 + $(kill -l "$signal"))) "$status"
  # The cursor stands at the start of a line, or after "Writing sample:  "
  # when the signal came between the label and the count.
  last_line=$(tail -c 40 out.txt | tr '\r' '\n' | tail -n 1)
  [[ $last_line == "*Break*" || $last_line == "Writing sample:  *Break*" ]] ||
    fail "SIG$signal text: the output ends with [$last_line]"
  size=$(stat -c %s "$test_file" 2>/dev/null || echo 0)
  (( size > 0 && size % 34 == 0 )) || fail "SIG$signal: test file of $size bytes"
done
# A break during a quiet pass of the random-access group.
rm -f "$test_file"
vn_background /D:C /N:300000 /R
# The creation is done when the file holds every record.
wait_for_test_file $((300000 * 34))
kill -INT "$pid"
wait "$pid"
ends_with "break in a quiet pass" out.txt '*Break*'
[[ -e $test_file ]] || fail "break in a quiet pass: test file gone"

# Signals that the caller set to be ignored stay ignored, neither caught nor
# acted on: here SIGHUP under nohup, and SIGINT and SIGQUIT, which a
# script's background job ignores (as after trap '' INT). SIGTERM still
# ends the run as a break.
signal_bit() {  # signal_bit PID FIELD SIGNAL: that signal's bit of FIELD
  local mask
  mask=$(awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status")
  echo $(((0x$mask >> ($(kill -l "$3") - 1)) & 1))
}
rm -f "$test_file"
VN_DRIVE_C="$work/c" nohup "$VN_BIN" /D:C /N:100000000 </dev/null >out.txt 2>/dev/null &
pid=$!
wait_for_test_file 34 || fail "nohup: no test file"
for signal in HUP INT QUIT; do
  expect_equal "nohup: SIG$signal ignored" "1 0" "$(signal_bit $pid SigIgn $signal) $(signal_bit $pid SigCgt $signal)"
  kill -"$signal" "$pid"
done
expect_equal "nohup: SIGTERM caught" 1 "$(signal_bit $pid SigCgt TERM)"
sleep 0.3
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  wait "$pid"
  expect_equal "nohup: status" 143 "$?"
  [[ $(tail -c 7 out.txt) == "*Break*" ]] || fail "nohup: SIGTERM did not end the run with *Break*"
else
  fail "nohup: an ignored signal ended the run"
fi

# Little memory (a low limit on the address space), with the largest
# records: a run either ends its start-up with "Out of memory" (status 1)
# or runs to its end (status 0), no test file left either way; none is
# ended by a signal. Address randomisation is off, so that each limit meets the same
# place in the start-up on every run.
if setarch -R true 2>/dev/null; then
  rm -f "$test_file"
  endings=""
  for limit in $(seq 5000 25 8000); do
    (ulimit -v "$limit" && VN_DRIVE_C="$work/c" exec setarch -R "$VN_BIN" /D:C /F:32765 /N:5 \
      </dev/null >out.txt 2>/dev/null)
    status=$?
    ((status == 127)) && continue  # the loader itself found too little
    if [[ $status == 1 && $(cat out.txt) == "Out of memory" ]]; then
      endings+="o"
    elif [[ $status == 0 && $(tail -c 27 out.txt) == *"----- Test complete -----"* ]]; then
      endings+="c"
    else
      fail "ulimit -v $limit: status $status, ended with $(tail -c 40 out.txt | od -An -c | tr -s ' \n' ' ')"
    fi
    [[ -e $test_file ]] && { fail "ulimit -v $limit: test file left"; rm -f "$test_file"; }
  done
  [[ $endings == *c* ]] || fail "no run completed under any of the limits: $endings"
else
  skip_part "setarch -R is refused here: low memory limits not checked"
fi

if [[ $(id -u) -ne 0 ]]; then
  skip_rest "not root: full and read-only drives left out"
fi
if ! mount_tmpfs "$work/full" size=64k; then
  skip_rest "cannot mount tmpfs: full and read-only drives left out"
fi

# A full drive in the sequential write, with the default settings: the
# disk-full message with the size estimate; the partial file goes, so the
# drive is left as it was found.
VN_DRIVE_F="$work/full" vn /D:F </dev/null >out.txt
expect_equal "full drive status" 61 "$?"
ends_with "full drive" out.txt '\a \r\n \r\n\aDrive:  F is full.  Please delete some files if you\r\nWish to continue - the temporary file this program creates is\r\napproximately  340000  bytes.\r\n'
[[ -e "$work/full/$test_file" ]] && fail "full drive: test file left"
expect_equal "full drive: space" 0 "$(du -s "$work/full" | cut -f1)"
# Full during the record file's creation, with the estimate of other settings.
VN_DRIVE_F="$work/full" vn /D:F /R /F:100 /N:5000 </dev/null >out.txt
ends_with "full drive, records" out.txt 'is\r\napproximately  510000  bytes.\r\n'
grep -q 'Writing Record: ' out.txt || fail "full drive, records: the creation never ran"
[[ -e "$work/full/$test_file" ]] && fail "full drive, records: test file left"

# A read-only drive: the first opening is refused (70), bell only.
mount_tmpfs "$work/ro" ro,size=64k || { fail "cannot mount a read-only tmpfs"; finish; }
VN_DRIVE_R="$work/ro" vn /D:R /N:3 </dev/null >out.txt
expect_equal "read-only status" 70 "$?"
ends_with "read-only drive" out.txt 'team\r\n\a'

finish
