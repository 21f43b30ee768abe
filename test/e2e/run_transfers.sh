#!/usr/bin/env bash
# The test file's system calls in whole runs, under strace: every open,
# transfer, positioning, close and delete in the order and sizes that the
# benchmark's rules give (worked out independently by lib/transfer_model.awk),
# for each mode and for edge-case counts; and, for a larger run, no other
# system call whose count grows with the record count.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v strace >/dev/null 2>&1 || skip "strace is not installed"
command -v faketime >/dev/null 2>&1 || skip "faketime is not installed"
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
make_scratch
lib="$VN_SOURCE_DIR/test/e2e/lib"
cd "$work"

# The clock held at 10:00:00.00: every re-seed of the random pass takes
# 36000.0, whose pattern 0x40E19400... gives the seed 0x40E1 xor 0x9400.
held_seed=$((0x40E1 ^ 0x9400))

# A traced run of /N:10000 takes a minute or more on a loaded machine: the
# bound only keeps a hung run from holding the suite.
traced_run() {
  VN_DRIVE_C="$work" timeout 240 faketime -f '2026-12-22 10:00:00' \
    strace -f -y -e trace=openat,read,write,lseek,close,unlink,unlinkat,ftruncate \
    -o "$work/trace.txt" "$VN_BIN" /D:C "$@" </dev/null >/dev/null
}

# check_transfers MODE COUNT SIZE SWITCHES...
check_transfers() {
  local mode=$1 count=$2 size=$3
  shift 3
  traced_run "$@"
  awk -f "$lib/transfer_events.awk" "$work/trace.txt" >"$work/got.txt"
  awk -v mode="$mode" -v count="$count" -v size="$size" -v seed="$held_seed" \
    -f "$lib/transfer_model.awk" >"$work/want.txt"
  if ! cmp -s "$work/want.txt" "$work/got.txt"; then
    fail "$*: calls differ: $(diff "$work/want.txt" "$work/got.txt" | head -5 | tr '\n' ' ')"
  fi
}

check_transfers "" 10000 32 /N:10000    # the default count: crescendo ends 5000, 5001
check_transfers "" 25 32 /N:25          # step by 10 touches 1, 11, 21
check_transfers "" 10 32 /N:10 /B
check_transfers R 5 32 /N:5 /R          # the empty output file cut and closed first
check_transfers S 4 32 /N:4 /S          # no random-access group, one delete
check_transfers "" 1 32 /N:1
check_transfers "" 2 32 /N:2
check_transfers "" 3 32 /N:3
check_transfers "" 7.5 3 /N:7.5 /F:3    # 7 records; the crescendo reads 8, past the end
check_transfers "" 0.4 32 /N:0.4        # no record at all
check_transfers R -3 32 /N:-3 /R
check_transfers "" 3 0 /N:3 /F:0.4      # empty text: 2-byte records, no text transfer
check_transfers S 2 32765 /N:2 /F:32765 /S
check_transfers R 3 32765 /N:3 /F:32765 /R

# Standard input and output closed by the caller: no file the program opens
# may take their numbers, or the screen's bytes would go into the test file
# while the sequential write runs (the output goes out in blocks of 64 KiB):
# its only writes are lines and the two parts of records.
VN_DRIVE_C="$work" timeout 60 strace -f -y -e trace=write -o "$work/closed.txt" \
  "$VN_BIN" /D:C /N:3000 <&- >&-
sizes=$(grep -F 'TEST$$VN.SPD' "$work/closed.txt" | awk '{ print $NF }' | sort -un | tr '\n' ' ')
expect_equal "sizes of the writes on the test file with input and output closed" "2 32 34 " "$sizes"

# Calls other than the test file's and the output's blocks stay the same
# whatever the record count.
other_calls() {
  VN_DRIVE_C="$work" timeout 120 strace -f -y -o "$work/all.txt" "$VN_BIN" /D:C /N:"$1" \
    </dev/null >/dev/null
  grep -v 'TEST\$\$VN\.SPD' "$work/all.txt" | grep -v '^[0-9]* *write(1<' |
    awk '{ call = $2; sub(/\(.*/, "", call); print call }' | sort | uniq -c
}
small=$(other_calls 1000)
large=$(other_calls 8000)
[[ "$small" == "$large" ]] || fail "calls that grow with the count: $(diff <(echo "$small") <(echo "$large") | tr '\n' ' ')"
# The output goes out in blocks of about 64 KiB, the last one shorter.
short_blocks=$(grep '^[0-9]* *write(1<' "$work/all.txt" | awk '{ print $NF }' | head -n -1 |
  awk '$1 < 60000' | wc -l)
expect_equal "output blocks below 60000 bytes" 0 "$short_blocks"

finish
