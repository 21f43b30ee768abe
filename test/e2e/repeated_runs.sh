#!/usr/bin/env bash
# --runs N and --warmup K from outside: the stream of N runs is N times a
# lone run's byte for byte (the clock held still), the test file's calls
# N times a lone run's and the disk reset once per run, the drive asked
# for once on a terminal with the lone run's final screen; the JSON report
# holds each run and every test's median and spread, warm-up runs apart; a
# break in a later run keeps the runs before it; bad counts are refused
# before anything is drawn.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
command -v faketime >/dev/null 2>&1 || skip "faketime is not installed"
make_scratch
lib="$VN_SOURCE_DIR/test/e2e/lib"
mkdir -p "$work/c"
cd "$work"
test_file="c/TEST\$\$VN.SPD"

held() {
  TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' \
    timeout 120 "$VN_BIN" "$@"
}

# --- The stream: each run's text in turn, as a lone run writes it.
for mode in "" /S /R; do
  held /D:C /N:25 $mode </dev/null >one.txt
  held /D:C /N:25 $mode --runs 3 </dev/null >three.txt
  expect_equal "--runs 3 $mode status" 0 "$?"
  cat one.txt one.txt one.txt | cmp -s - three.txt || fail "--runs 3 $mode: the stream is not three lone runs'"
  held /D:C /N:25 $mode --warmup 2 --runs 1 </dev/null >warm.txt
  cat one.txt one.txt one.txt | cmp -s - warm.txt || fail "--warmup 2 $mode: the stream is not three lone runs'"
done
[[ -e $test_file ]] && fail "the test file was left"

# --- The report: every counted run, and each test's median and spread.
held /D:C /N:300 --warmup 1 --runs 4 --export-json r.json --export-csv r.csv --export-html r.html \
  </dev/null >/dev/null
expect_equal "report run status" 0 "$?"
expect_equal "settings" '{"runs":4,"warmup":1}' "$(jq -c '{runs: .settings.runs, warmup: .settings.warmup}' r.json)"
passes=$(pass_count)
expect_equal "runs kept" "4 $passes $passes $passes $passes" "$(jq -r '[(.runs | length), (.runs[].tests | length)] | join(" ")' r.json)"
problems=$(jq -r '
  def median: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def off(a; b): ((a - b) | if . < 0 then -. else . end) > 1e-12;
  . as $r
  | ([.tests[].name] | to_entries[]) as {key: $i, value: $name}
  | [$r.runs[].tests[$i].seconds] as $s
  | $r.tests[$i] as $t
  | (if $t.name != $name or ([$r.runs[].tests[$i].name] | unique) != [$name] then "\($name): names" else empty end),
    (if off($t.seconds; $s | median) then "\($name): seconds \($t.seconds), median \($s | median)" else empty end),
    (if $t.seconds_min != ($s | min) or $t.seconds_max != ($s | max) then "\($name): range" else empty end),
    (if off($t.seconds_mean; ($s | add) / 4) then "\($name): mean" else empty end),
    (if $t.runs != 4 or $t.seconds_stddev < 0 then "\($name): runs \($t.runs)" else empty end),
    (if off($t.mib_per_second; $t.bytes / 1048576 / $t.seconds) then "\($name): rate not from the median" else empty end),
    (if ([$r.runs[].tests[$i].bytes] | unique) != [$t.bytes] then "\($name): bytes differ by run" else empty end)
  ' r.json)
[[ -z $problems ]] || fail "report: $(tr '\n' ';' <<<"$problems")"
expect_equal "overall of four runs" 4 "$(jq '.totals.overall.runs' r.json)"
head -1 r.csv | grep -q ',runs,seconds_min,seconds_max,seconds_mean,seconds_stddev' || fail "CSV header: $(head -1 r.csv)"

# The page in a real browser: each test's bar ends between the ends of its
# whisker, the slowest run's rate and the fastest's.
browser=$(command -v chromium-headless-shell || command -v chromium || true)
if [[ -n $browser ]]; then
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
    --window-size=1280,800 --dump-dom "file://$work/r.html" >dom.html 2>/dev/null || fail "the browser did not render the page"
  grep -o '<rect [^>]*>' dom.html | sed -E 's/.*data-test="([^"]*)".* x="([0-9.]+)".* width="([0-9.]+)".*/\1\t\2\t\3/' >bars.txt
  grep -o '<line class="whisker" data-test=[^>]*>' dom.html |
    sed -E 's/.*data-test="([^"]*)" x1="([0-9.]+)" x2="([0-9.]+)".*/\1\t\2\t\3/' >whiskers.txt
  expect_equal "whiskers" "$passes" "$(wc -l <whiskers.txt)"
  problems=$(join -t $'\t' <(sort bars.txt) <(sort whiskers.txt) |
    awk -F'\t' '{ end = $2 + $3; if (end < $4 - 0.01 || end > $5 + 0.01) print $1 ": bar ends at " end ", whisker " $4 " to " $5 }')
  [[ -z $problems ]] || fail "whiskers: $problems"
else
  skip_part "no headless Chromium: the page is not rendered"
fi

# --- The test file's calls: three lone runs'; the disk reset once a run,
# the drive's directory locked once.
if command -v strace >/dev/null 2>&1 && strace -f -o /dev/null true 2>/dev/null; then
  traced() {
    VN_DRIVE_C="$work/c" timeout 120 faketime -f '2026-12-22 10:00:00' \
      strace -f -y -e trace=openat,read,write,lseek,close,unlink,unlinkat,ftruncate,syncfs,flock \
      -o "$1" "$VN_BIN" /D:C /N:200 "${@:2}" </dev/null >/dev/null
  }
  traced lone.trace
  traced three.trace --runs 3
  awk -f "$lib/transfer_events.awk" lone.trace >lone.events
  awk -f "$lib/transfer_events.awk" three.trace >three.events
  [[ -s lone.events ]] || fail "no transfer events traced"
  cat lone.events lone.events lone.events | cmp -s - three.events ||
    fail "the test file's calls of three runs differ from three lone runs': $(cat lone.events lone.events lone.events | diff - three.events | head -4 | tr '\n' ' ')"
  expect_equal "disk resets" "$((3 * $(grep -c '^[0-9]* *syncfs' lone.trace)))" "$(grep -c '^[0-9]* *syncfs' three.trace)"
  expect_equal "directory locks" "$(grep -c 'flock(' lone.trace)" "$(grep -c 'flock(' three.trace)"
else
  skip_part "strace cannot trace here: the calls are not traced"
fi

# --- A break in the second run: the first run and the second's finished
# tests in the report, the status of SIGTERM.
rm -f r.json
VN_DRIVE_C="$work/c" timeout 120 "$VN_BIN" /D:C /N:100000 --runs 5 --export-json r.json </dev/null >stream.txt &
pid=$!
for ((i = 0; i < 600; i++)); do
  [[ $(tr -d '\r' <stream.txt | grep -c '^Sequential write :') -ge 2 ]] && break
  sleep 0.05
done
kill -TERM "$pid"
wait "$pid"
expect_equal "break status" 143 "$?"
expect_equal "break ending" break "$(jq -r '.ending.kind' r.json)"
expect_equal "runs at the break" 2 "$(jq '.runs | length' r.json)"
expect_equal "first run complete" "$passes" "$(jq '.runs[0].tests | length' r.json)"
jq -e --argjson passes "$passes" '(.runs[1].tests | length) >= 1 and (.runs[1].tests | length) < $passes and .runs[1].totals.overall == null' r.json >/dev/null ||
  fail "the broken run: $(jq -c '[.runs[1].tests[].name]' r.json)"
expect_equal "the write in both runs" 2 "$(jq '.tests[0].runs' r.json)"
rm -f "$test_file"

# --- Bad counts: one line on standard error, status 2, nothing drawn.
for words in "--runs 0" "--runs 1001" "--runs=x" "--warmup 101" "--runs 2 --runs 3" "--runs"; do
  # shellcheck disable=SC2086
  held /D:C $words </dev/null >out.txt 2>err.txt
  expect_equal "[$words] status" 2 "$?"
  expect_equal "[$words] standard output" "" "$(cat out.txt)"
  expect_equal "[$words] lines on standard error" 1 "$(wc -l <err.txt)"
  [[ -e $test_file ]] && fail "[$words]: a test file was made"
done

# --- On a terminal: the drive asked for once, the lone run's final screen.
if command -v tmux >/dev/null 2>&1; then
  source "$lib/tmux.bash"
  start_shell 80 25 VN_DRIVE_C="$work/c"
  T send-keys "clear; FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '2026-12-22 10:00:00' $VN_BIN /N:200 --runs 3; echo EXIT=\$?" Enter
  if wait_for_line '^Test which drive:     \?$'; then
    T send-keys c Enter
    if wait_for_line '^EXIT=0$'; then
      screen_now | head -n 22 | sed 's/ *$//' >final.txt
      cmp -s final.txt "$VN_SOURCE_DIR/test/e2e/expected/terminal_final_200.txt" ||
        fail "final screen differs: $(diff "$VN_SOURCE_DIR/test/e2e/expected/terminal_final_200.txt" final.txt | head -6 | tr '\n' '|')"
    else
      fail "the runs did not end (asked for the drive again?)"
    fi
  else
    fail "no drive prompt"
  fi
else
  skip_part "tmux is not installed: the terminal is left out"
fi

# --- Memory flat in the record count and the runs: with --latency and a
# report the peak stays within 8 MB of the report's own size, for many
# short runs and for few long ones (each run's histograms added into the
# report's as it ends, a run keeping its percentiles only).
if [[ -x /usr/bin/time ]]; then
  for args in "/N:200 --runs 300" "/N:50000 --runs 3"; do
    # shellcheck disable=SC2086
    peak=$(VN_DRIVE_C="$work/c" /usr/bin/time -f %M timeout 120 "$VN_BIN" /D:C $args --latency \
      --export-json flat.json </dev/null 2>&1 >/dev/null | tail -1)
    report_kb=$(($(stat -c %s flat.json) / 1024))
    echo "$args --latency: peak $peak KB, report $report_kb KB"
    ((peak < report_kb + 8192)) || fail "$args --latency: peak $peak KB, report $report_kb KB"
    [[ $(jq '[.runs[].tests[].latency_microseconds | select(has("buckets"))] | length' flat.json) == 0 ]] ||
      fail "$args: a run's latency kept its buckets"
    [[ $(jq '.tests[0].latency_microseconds.count == ([.runs[].tests[0].latency_microseconds.count] | add)' \
      flat.json) == true ]] || fail "$args: the report's test does not hold every run's operations"
  done
else
  skip_part "no /usr/bin/time: the peak memory of repeated runs is not measured"
fi

finish
