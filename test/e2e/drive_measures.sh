#!/usr/bin/env bash
# The measuring options --cold, --write-through and --latency and the
# readings a report gives per test, from outside: the stream unchanged by
# them; under strace the transfers of every test exactly those without them,
# with only the open flags and the calls outside the spans added (and none
# of those calls without the options); the latency histograms against the
# records; a test during which the process was stopped marked; on a tmpfs
# no device and every page cached; and, as root, on ext4 on a loop device,
# what reached the device in each cache setting.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
command -v faketime >/dev/null 2>&1 || skip "faketime is not installed"
make_scratch
lib="$VN_SOURCE_DIR/test/e2e/lib"
mkdir -p "$work/c"
cd "$work/c"
test_file="TEST\$\$VN.SPD"

# The wall clock held at 10:00:00.00 UTC, the monotonic clock running.
held() {
  TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' \
    timeout 120 "$VN_BIN" /D:C "$@"
}

# The passes that meet the file an earlier pass left, from the table: all
# but the first of each group, which makes the file anew.
reading_tests=$(pass_table | awk -F'|' '$4 == "yes" { print $1 }' | jq -R . | jq -sc .)
expect_equal "passes that meet an earlier file" "$(pass_table | awk -F'|' 'p == $2 { print $1 } { p = $2 }')" \
  "$(jq -r '.[]' <<<"$reading_tests")"

# --- The stream is byte for byte the same with every option.
held /N:300 </dev/null >"$work/plain.txt"
held /N:300 --cold --write-through --latency </dev/null >"$work/with.txt"
expect_equal "status with the options" 0 "$?"
cmp -s "$work/plain.txt" "$work/with.txt" || fail "the stream differs with the options"

# --- Bad options: one line on standard error, status 2, nothing drawn.
expect_bad_options <<EOF
--cold --latency --cold|vn: --cold is given more than once
--write-through --write-through|vn: --write-through is given more than once
--latency=on|vn: unknown option --latency=on
EOF

# --- The latency histograms: one operation per record, percentiles in
# order within the least and greatest time, the buckets holding them all;
# the Markdown and CSV columns only with --latency.
held /N:2000 --latency --export-json "$work/r.json" --export-markdown "$work/r.md" \
  --export-csv "$work/r.csv" </dev/null >/dev/null
jq_problems "latency" "$work/r.json" '
  (.tests[] | select(.latency_microseconds == null) | "\(.name): no latency"),
  (.tests[] | select(.latency_microseconds != null) | . as $t | .latency_microseconds |
    (select(.count != $t.records) | "\($t.name): \(.count) operations, \($t.records) records"),
    (select(([.buckets[].count] | add) != .count) | "\($t.name): buckets"),
    (select(.min > .p50 or .p50 > .p90 or .p90 > .p99 or .p99 > .p99_9 or .p99_9 > .max)
      | "\($t.name): percentiles out of order"),
    (select(.mean < .min or .mean > .max) | "\($t.name): mean"),
    (select(.mean * .count > $t.seconds * 1e6 * 1.0001) | "\($t.name): the operations outlast the test"),
    # The buckets, filled with each operation'"'"'s own time, hold about the
    # sum of the monotonic clock'"'"'s.
    (([.buckets[] | .count * (.from + .to) / 2] | add) as $b
      | select((($b - .mean * .count) | fabs) > .mean * .count * 0.01)
      | "\($t.name): the buckets hold \($b) µs, the sum is \(.mean * .count) µs"))'
grep -qF '| cached | p50 µs | p99 µs | max µs |' "$work/r.md" || fail "no latency columns in the Markdown"
head -n 1 "$work/r.csv" | grep -q ',latency_max_microseconds' || fail "no latency columns in the CSV"
held /N:20 --export-markdown "$work/plain.md" --export-json "$work/plain.json" </dev/null >/dev/null
grep -q 'p50' "$work/plain.md" && fail "latency columns without --latency"
expect_equal "latency without --latency" "[null]" "$(jq -c '[.tests[].latency_microseconds] | unique' "$work/plain.json")"
expect_equal "settings without options" '[false,false,false]' \
  "$(jq -c '[.settings.cold, .settings.write_through, .settings.latency]' "$work/plain.json")"

# --- The system calls.
if command -v strace >/dev/null 2>&1 && strace -f -o /dev/null true 2>/dev/null; then
  held_seed=$((0x40E1 ^ 0x9400))  # see run_transfers.sh
  traced() {  # OUTPUT SWITCHES...
    local output=$1
    shift
    VN_DRIVE_C="$work/c" timeout 60 faketime -f '2026-12-22 10:00:00' \
      strace -f -y -o "$output" "$VN_BIN" /D:C "$@" </dev/null >/dev/null
  }
  # Without the options nothing of theirs is called, even with a report.
  traced "$work/plain.txt" /N:25 --export-json "$work/r.json"
  for call in fadvise64 fdatasync; do
    grep -q "^[0-9]* *$call(" "$work/plain.txt" && fail "$call without the options"
  done
  grep -F 'TEST$$VN.SPD' "$work/plain.txt" | grep -q O_DSYNC && fail "O_DSYNC without --write-through"

  # With them, the transfers are those of the model; the opens of its own
  # that the eviction makes (a read-only open and a close with nothing
  # between) come on top.
  traced "$work/cold.txt" /N:25 --cold --write-through --latency
  awk -f "$lib/transfer_events.awk" "$work/cold.txt" |
    awk '$0 == "open-r" { held = 1; next }
         held { held = 0; if ($0 == "close") next; print "open-r" }
         { print }' >"$work/got.txt"
  awk -v mode="" -v count=25 -v size=32 -v seed="$held_seed" -f "$lib/transfer_model.awk" >"$work/want.txt"
  cmp -s "$work/want.txt" "$work/got.txt" ||
    fail "--cold --write-through: transfers differ: $(diff "$work/want.txt" "$work/got.txt" | head -5 | tr '\n' ' ')"
  # Every channel open written through; each random-access open advised
  # without read-ahead at once; the data written out and the pages dropped
  # before each test that meets the file the test before it left.
  grep -F 'TEST$$VN.SPD' "$work/cold.txt" | sed -E 's/^[0-9]+ +//' | awk '
    /^openat\(.*O_DSYNC/ { print ($0 ~ /O_RDWR/ ? "open-rw" : $0 ~ /O_WRONLY/ ? "open-w" : "open-r"); next }
    /^openat\(/ { print "own-open"; next }
    /^fadvise64\(.*POSIX_FADV_RANDOM/ { print "no-read-ahead"; next }
    /^fdatasync\(/ { print "sync"; next }
    /^fadvise64\(.*POSIX_FADV_DONTNEED/ { print "drop"; next }
    /^close\(/ { print "close"; next }
    /^unlink/ { print "unlink" }' | tr '\n' ' ' >"$work/order.txt"
  want="open-w close own-open sync drop close open-r close unlink "
  want+="open-rw no-read-ahead close "
  want+="open-rw no-read-ahead sync drop sync drop sync drop close "
  want+="open-rw no-read-ahead sync drop close open-rw no-read-ahead sync drop close "
  want+="own-open sync drop close open-rw no-read-ahead close unlink "
  expect_equal "--cold --write-through: opens, advice and eviction" "$want" "$(cat "$work/order.txt")"
else
  skip_part "strace cannot trace here: the system calls are left out"
fi

# --- A stop during a test (SIGSTOP, then SIGCONT a second later): that
# test is marked suspended and spans the stop, no other one is.
rm -f "$test_file"
VN_DRIVE_C="$work/c" "$VN_BIN" /D:C /N:400000 /R --export-json "$work/stop.json" \
  --export-markdown "$work/stop.md" </dev/null >/dev/null &
pid=$!
wait_for_size "$test_file" $((100000 * 34)) 8
kill -STOP "$pid"
sleep 1.2
kill -CONT "$pid"
wait "$pid"
expect_equal "stopped run status" 0 "$?"
jq_problems "stop" "$work/stop.json" '
  (if ([.tests[] | select(.suspended) | .name]) != ["Random file Creation"]
   then "suspended: \([.tests[] | select(.suspended) | .name])" else empty end),
  (.tests[] | select(.suspended and .seconds < 1.2) | "\(.name): \(.seconds) s across the stop"),
  (if .ending.kind != "complete" then "ending \(.ending)" else empty end)'
grep -qF '| Random file Creation *(suspended)* |' "$work/stop.md" || fail "the Markdown does not mark the stop"

if [[ $(id -u) -ne 0 ]]; then
  skip_part "not root: the tmpfs and the loop device are left out"
  finish
fi

# --- A tmpfs: no block device, and its pages stay with --cold.
if mount_tmpfs "$work/t" size=16m; then
  VN_DRIVE_T="$work/t" timeout 60 "$VN_BIN" /D:T /N:2000 --cold --export-json "$work/t.json" \
    </dev/null >/dev/null
  jq_problems "tmpfs" "$work/t.json" '
    (.tests[] | select(.device_io != null) | "\(.name): device_io \(.device_io)"),
    (.tests[] | select(.name | IN($reading[])) | select(.cached_fraction != 1)
      | "\(.name): cached_fraction \(.cached_fraction)"),
    (.tests[] | select(.process_io == null or .rusage == null) | "\(.name): no process readings")' \
    --argjson reading "$reading_tests"
else
  skip_part "cannot mount a tmpfs: the tmpfs is left out"
fi

# --- ext4 on a loop device: the device's own counters. (On its blocks of
# 1 KiB the file's last, partial page may not show as cached.)
if ! command -v mkfs.ext4 >/dev/null 2>&1 || ! command -v losetup >/dev/null 2>&1; then
  skip_part "no mkfs.ext4 or losetup: the loop device is left out"
  finish
fi
truncate -s 64M "$work/disk.img"
if ! loop=$(losetup --find --show "$work/disk.img" 2>/dev/null); then
  skip_part "no loop device: the loop device is left out"
  finish
fi
trap 'umount "$work/e" 2>/dev/null; losetup -d "$loop"; unmount_all; rm -rf "$work"' EXIT
mkdir "$work/e"
mkfs.ext4 -q -F "$loop" && mount "$loop" "$work/e" || fail "cannot make ext4 on $loop"
records=1000
size=$((records * 34))
pages=$(((size + 4095) / 4096))
for setting in default --cold --write-through "--cold --write-through"; do
  options=${setting#default}
  # shellcheck disable=SC2086  # the options are split on purpose
  VN_DRIVE_E="$work/e" timeout 120 "$VN_BIN" /D:E /N:$records $options --export-json "$work/e.json" \
    </dev/null >/dev/null
  expect_equal "$setting: status" 0 "$?"
  cp "$work/e.json" "$work/e-${setting// /}.json"
  jq_problems "$setting" "$work/e.json" '
    (if .drive.mount_source != $loop then "drive \(.drive.mount_source)" else empty end),
    (.tests[] | select(.device_io == null) | "\(.name): no device counters"),
    (.tests[] | select(.name == "Random file Creation" and .process_io.write_bytes < $size)
      | "\(.name): process wrote \(.process_io.write_bytes)"),
    (if $cold then
       (.tests[] | select(.name | IN($reading[])) | select(.cached_fraction > 0.05)
         | "\(.name): cached_fraction \(.cached_fraction) after the eviction"),
       (.tests[] | select(.name | IN($reading[])) | select(.name != "Write-by-10" and .device_io.reads < 1)
         | "\(.name): no device read"),
       (.tests[] | select(.name == "Stepping-by-1" and .device_io.reads < $pages / 2)
         | "\(.name): \(.device_io.reads) device reads for \($pages) pages")
     else
       (.tests[] | select(.name | IN($reading[])) | select(.cached_fraction < 0.8)
         | "\(.name): cached_fraction \(.cached_fraction)"),
       (.tests[] | select(.name | IN("Sequential read", "Stepping-by-1", "Crescendo Read", "Butterfly Read"))
         | select(.device_io.reads != 0) | "\(.name): \(.device_io.reads) device reads from the cache")
     end),
    (if $through then
       (.tests[] | select(.name == "Random file Creation" and .device_io.writes < .records)
         | "\(.name): \(.device_io.writes) device writes for \(.records) records written through")
     else
       (.tests[] | select(.name == "Random file Creation" and .device_io.writes > .records / 10)
         | "\(.name): \(.device_io.writes) device writes for \(.records) cached records")
     end)' \
    --arg loop "$loop" --argjson reading "$reading_tests" --argjson size "$size" \
    --argjson pages "$pages" --argjson cold "$([[ $setting == *cold* ]] && echo true || echo false)" \
    --argjson through "$([[ $setting == *write-through* ]] && echo true || echo false)"
done

finish
