#!/usr/bin/env bash
# The reports a user asks for with --export-json, --export-csv,
# --export-markdown and --export-html, read from outside with jq: whole
# runs with the wall clock held still and the monotonic clock running, the
# counts against strace, the stream and the calls of the timed loops
# unchanged by the exports, bad options refused before anything is drawn,
# an earlier report replaced whole, "-" after the stream, a break, and (as
# root, on a full tmpfs) an error and a report that cannot be written.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
command -v faketime >/dev/null 2>&1 || skip "faketime is not installed"
make_scratch
mkdir -p "$work/c"
cd "$work/c"
test_file="TEST\$\$VN.SPD"

# The wall clock held at 10:00:00.00 UTC, the monotonic clock running.
held() {
  TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' \
    timeout 60 "$VN_BIN" "$@"
}

# The figures of a report agree with each other: rates from the records,
# bytes and seconds; each group's total spans its tests; the overall time
# spans both groups.
consistency='
  def off(a; b): ((a - b) | if . < 0 then -. else . end) > 1e-9 * ([a, b, 1e-300] | map(if . < 0 then -. else . end) | max);
  (.tests[] | select(off(.records_per_second; .records / .seconds)) | "\(.name): records_per_second"),
  (.tests[] | select(off(.mib_per_second; .bytes / 1048576 / .seconds)) | "\(.name): mib_per_second"),
  (.tests[] | select(off(.microseconds_per_record; .seconds * 1e6 / .records)) | "\(.name): microseconds_per_record"),
  (.tests[] | select(.calls != .reads + .writes + .positionings) | "\(.name): calls"),
  (if .totals.sequential and .totals.sequential.seconds < ([.tests[] | select(.group == "sequential") | .seconds] | add)
   then "sequential total below its tests" else empty end),
  (if .totals.random and .totals.random.seconds < ([.tests[] | select(.group == "random") | .seconds] | add)
   then "random total below its tests" else empty end),
  (if .totals.overall.seconds < ((.totals.sequential.seconds // 0) + (.totals.random.seconds // 0))
   then "overall below the groups" else empty end)'

# --- A run per mode, held still: every shown time 0, every measured one
# above 0, the records each pass's order gives for 25, and the stream byte
# for byte that of the same run without exports.
# The passes' names and groups come from the report of a whole run; the
# records of each, in run order, for 25: step by 10 touches 1, 11 and 21;
# the crescendo reads 12 pairs, the butterfly 11; the random pass reads and
# writes 25 times.
held /D:C /N:25 --export-json "$work/names.json" </dev/null >/dev/null
all_passes=$(jq -c '[.tests[] | {name, group}]' "$work/names.json")
records_25=$(jq -c '[to_entries[] | {key: .value.name, value: [25, 25, 25, 25, 3, 3, 24, 22, 50][.key]}]
  | from_entries' <<<"$all_passes")
expect_equal "passes of a whole run" "$(pass_table | cut -d"|" -f1,2)" "$(jq -r '.[] | "\(.name)|\(.group)"' <<<"$all_passes")"
for mode in "" /S /R; do
  name="mode ${mode:-default}"
  held /D:C /N:25 $mode </dev/null >"$work/plain.txt"
  held /D:C /N:25 $mode --export-json "$work/r.json" --export-csv="$work/r.csv" \
    --export-markdown "$work/r.md" --export-html "$work/r.html" </dev/null >"$work/with.txt"
  expect_equal "$name status" 0 "$?"
  cmp -s "$work/plain.txt" "$work/with.txt" || fail "$name: the stream differs with exports"
  case $mode in
    /S) group=sequential letter=S ;;
    /R) group=random letter=R ;;
    *) group="" letter=B ;;
  esac
  expect_equal "$name tests" \
    "$(jq -c --arg group "$group" '[.[] | select($group == "" or .group == $group) | .name]' <<<"$all_passes")" \
    "$(jq -c '[.tests[].name]' "$work/r.json")"
  size=$(tr -d '\r' <"$work/plain.txt" | awk '/^Size: / { getline; print $1; exit }')
  jq_problems "$name" "$work/r.json" '
    (.tests[] | select(.seconds_shown != 0) | "\(.name): seconds_shown \(.seconds_shown)"),
    (.tests[] | select(.seconds <= 0) | "\(.name): seconds \(.seconds)"),
    (.tests[] | select(.records != $records[.name]) | "\(.name): \(.records) records"),
    # The write'"'"'s last line goes out after its span, with the size query.
    (.tests | map(select(.group == "sequential")) | to_entries[]
      | select(.value.bytes != $size - (if .key == 0 then $size / .value.records else 0 end))
      | "\(.value.name): \(.value.bytes) bytes, size \($size)"),
    (.totals | to_entries[] | select(.value != null and (.value.seconds_shown != 0 or .value.seconds <= 0)) | "total \(.key)"),
    (if .started != "2026-12-22T10:00:00+00:00" or .ended != .started then "times \(.started) \(.ended)" else empty end),
    (if .settings != {drive: "C", record_count: 25, sample_size: 32, record_length: 34, test_mode: $mode,
                      cold: false, write_through: false, latency: false, runs: 1, warmup: 0}
     then "settings \(.settings)" else empty end),
    (if .ending != {kind: "complete"} then "ending \(.ending)" else empty end),
    (if .drive.letter != "C" or .drive.directory != $dir or (.drive.free_bytes | type) != "number"
     then "drive \(.drive)" else empty end),
    '"$consistency" \
    --argjson records "$records_25" --argjson size "${size:-0}" --arg mode "$letter" \
    --arg dir "$(realpath "$work/c")"
  # CSV and Markdown carry the same tests: name, records, bytes and calls.
  from_json=$(jq -r '.tests[] | [.name, .records, .bytes, .calls] | join(",")' "$work/r.json")
  from_csv=$(tr -d '\r' <"$work/r.csv" | awk -F, 'NR > 1 && $2 != "total" { print $1 "," $5 "," $6 "," $7 }')
  expect_equal "$name CSV rows" "$from_json" "$from_csv"
  expect_equal "$name CSV totals" "$(jq -r '.totals | to_entries[] | select(.value) | .key' "$work/r.json")" \
    "$(tr -d '\r' <"$work/r.csv" | awk -F, '$2 == "total" { print $1 }')"
  from_md=$(awk -F' [|] ' '/^[|] [A-Z]/ && !/[*][*]/ { print substr($1, 3) "," $4 }' "$work/r.md")
  expect_equal "$name Markdown rows" "$(jq -r '.tests[] | "\(.name),\(.records)"' "$work/r.json")" "$from_md"
  grep -q '^<!DOCTYPE html>' "$work/r.html" || fail "$name: no HTML page"
  [[ -e $test_file ]] && fail "$name: the test file was left behind"
done
# The UTC offset of the local time zone.
if [[ -e /usr/share/zoneinfo/Asia/Kolkata ]]; then
  TZ=Asia/Kolkata FAKETIME_DONT_FAKE_MONOTONIC=1 VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' \
    "$VN_BIN" /D:C /N:1 /S --export-json "$work/r.json" </dev/null >/dev/null
  expect_equal "started with an offset" '"2026-12-22T10:00:00+05:30"' "$(jq -c .started "$work/r.json")"
fi

# --- records, bytes and calls of each test against the test file's calls
# under strace, split into the tests: at each open, and within the one open
# of the stepping passes at each positioning to 0 followed by record 1's.
# Records are the lines moved, and for record files the 2-byte length
# transfers, one per record read or written (so no run here has a sample
# of 2 bytes). The line file's last line is written by the size query,
# after the write's span, just before its close: a line the write moved
# but no transfer of its own.
if command -v strace >/dev/null 2>&1 && strace -f -o /dev/null true 2>/dev/null; then
  lib="$VN_SOURCE_DIR/test/e2e/lib"
  traced_counts() {  # SWITCHES...: per test, "records bytes calls"
    held_strace=(strace -f -y -e trace=openat,read,write,lseek,close,unlink,ftruncate -o "$work/trace.txt")
    TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' \
      timeout 60 "${held_strace[@]}" "$VN_BIN" /D:C "$@" --export-json "$work/r.json" </dev/null >/dev/null
    awk -f "$lib/transfer_events.awk" "$work/trace.txt" | awk '
      { event[++n] = $0 }
      END {
        for (i = 1; i <= n; i++) {
          e = event[i]
          if (e == "close" && kind[tests] == "open-w" && event[i - 1] ~ /^w/) {
            calls[tests]--; bytes[tests] -= substr(event[i - 1], 2)
          }
          if (e ~ /^open/) { if (tests > 0 && calls[tests] == 0) tests--; tests++; kind[tests] = e; continue }
          if (e == "s0" && event[i + 1] == "s0" && calls[tests] > 0) { tests++; kind[tests] = kind[tests - 1] }
          if (e ~ /^[rws]/) calls[tests]++
          if (e ~ /^w/) { b = substr(e, 2); bytes[tests] += b; if (kind[tests] == "open-w" || e == "w2") records[tests]++ }
          if (e ~ /^r/) { split(substr(e, 2), p, "="); bytes[tests] += p[2]
                          if ((kind[tests] == "open-r" && p[2] > 0) || (kind[tests] == "open-rw" && p[1] == 2)) records[tests]++ }
        }
        if (calls[tests] == 0) tests--
        for (t = 1; t <= tests; t++) print records[t] + 0, bytes[t] + 0, calls[t] + 0
      }'
  }
  for switches in "/N:25" "/N:7 /F:0.4" "/N:12 /R"; do
    traced=$(traced_counts $switches)
    reported=$(jq -r '.tests[] | "\(.records) \(.bytes) \(.calls)"' "$work/r.json")
    expect_equal "$switches: records, bytes and calls against strace" "$traced" "$reported"
    [[ $(wc -l <<<"$traced") -ge 7 ]] || fail "$switches: the trace was split into $(wc -l <<<"$traced") tests"
  done

  # The calls from the first open of the test file to its last deletion,
  # the output's blocks included, are the same with every export on, but
  # for the readings around each test (lib/without_readings.awk).
  run_calls() {
    TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' \
      timeout 60 strace -f -y -o "$work/all.txt" "$VN_BIN" /D:C /N:300 "$@" </dev/null >/dev/null
    sed -E 's/^[0-9]+ +//; s/0x[0-9a-f]+/ADDRESS/g; s/[0-9]+</FD</g' "$work/all.txt" >"$work/calls.txt"
    local first last
    first=$(grep -n 'TEST\$\$VN\.SPD' "$work/calls.txt" | head -n 1 | cut -d: -f1)
    last=$(grep -n '^unlink.*TEST\$\$VN\.SPD' "$work/calls.txt" | tail -n 1 | cut -d: -f1)
    sed -n "${first:-1},${last:-0}p" "$work/calls.txt" | awk -f "$lib/without_readings.awk"
  }
  run_calls >"$work/calls_plain.txt"
  run_calls --export-json "$work/r.json" --export-csv "$work/r.csv" --export-markdown "$work/r.md" \
    --export-html "$work/r.html" >"$work/calls_with.txt"
  [[ $(wc -l <"$work/calls_plain.txt") -gt 3000 ]] || fail "the traced span holds too few calls"
  cmp -s "$work/calls_plain.txt" "$work/calls_with.txt" ||
    fail "calls differ with exports: $(diff "$work/calls_plain.txt" "$work/calls_with.txt" | head -4 | tr '\n' '|')"
else
  skip_part "strace cannot trace here: the counts against strace are left out"
fi

# --- Bad options: one line on standard error naming the option, status 2,
# nothing drawn, no test file.
mkdir "$work/dir"
expect_bad_options <<EOF
--export-json $work/gone/r.json|vn: --export-json: no directory $work/gone: No such file or directory
--export-csv|vn: --export-csv needs a file name (or - for standard output)
--export-markdown $work/dir|vn: --export-markdown: $work/dir is a directory
--export-html=a --export-html=b|vn: --export-html is given more than once
--exports|vn: unknown option --exports
EOF

# --- An earlier report is replaced whole: a second name of the old file
# keeps the old bytes, the report's name holds the new report, and no
# temporary file is left beside it.
mkdir "$work/reports"
printf 'an earlier report\n' >"$work/reports/r.json"
ln "$work/reports/r.json" "$work/reports/old"
held /D:C /N:3 --export-json "$work/reports/r.json" </dev/null >/dev/null
expect_equal "earlier report kept under its other name" "an earlier report" "$(cat "$work/reports/old")"
expect_equal "new report" complete "$(jq -r .ending.kind "$work/reports/r.json")"
expect_equal "files beside the report" "old r.json" "$(ls "$work/reports" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"

# --- "-": standard output holds the report alone; the stream, byte for byte
# what standard output holds without it, goes to standard error.
held /D:C /N:5 --export-json - </dev/null >"$work/report.txt" 2>"$work/beside.txt"
held /D:C /N:5 </dev/null >"$work/plain.txt"
cmp -s "$work/beside.txt" "$work/plain.txt" || fail "-: standard error is not the stream, unchanged"
expect_equal "-: the report alone" "$(pass_count)" "$(jq '.tests | length' "$work/report.txt")"

# --- A break during a quiet pass: the tests that finished, none after.
rm -f "$test_file"
# A script's background job starts with SIGINT ignored, which vn keeps.
VN_DRIVE_C="$work/c" env --default-signal=INT "$VN_BIN" /D:C /N:300000 /R \
  --export-json "$work/break.json" </dev/null >/dev/null &
pid=$!
wait_for_size "$test_file" $((300000 * 34)) 20
# The file is whole with the creation's last write; the pass ends just after.
sleep 0.5
kill -INT "$pid"
wait "$pid"
expect_equal "break status" 130 "$?"
jq_problems "break" "$work/break.json" '
  (if .ending != {kind: "break"} then "ending \(.ending)" else empty end),
  ([.tests[].name] as $names | if ($names | length) < 1 or ($names | length) >= ($random | length)
     or $names != $random[0:($names | length)] then "tests \($names)" else empty end),
  (if .totals.random != null or .totals.overall != null then "totals \(.totals)" else empty end),
  (.tests[] | select(.records == 0 or .calls == 0) | "\(.name): nothing counted")' \
  --argjson random "$(jq -c '[.[] | select(.group == "random") | .name]' <<<"$all_passes")"
[[ -e $test_file ]] || fail "break: the test file is gone"
rm -f "$test_file"

if [[ $(id -u) -ne 0 ]]; then
  skip_part "not root: the full and read-only drives are left out"
  finish
fi
if ! mount_tmpfs "$work/full" size=64k || ! mount_tmpfs "$work/ro" ro,size=64k ||
   ! mount_tmpfs "$work/filled" size=64k; then
  skip_part "cannot mount tmpfs: the full and read-only drives are left out"
  finish
fi

# --- A full drive: the report says the run ended in error 61 with the
# trap's text, after no test. The partial test file goes, so a report for
# the same drive is then written.
printf 'earlier\n' >"$work/full/r.csv"
VN_DRIVE_F="$work/full" timeout 30 "$VN_BIN" /D:F --export-json "$work/error.json" \
  --export-csv "$work/full/r.csv" </dev/null >/dev/null 2>"$work/err.txt"
expect_equal "full drive status" 61 "$?"
expect_equal "full drive ending" \
  '{"kind":"error","number":61,"message":"Drive:  F is full.  Please delete some files if you\nWish to continue - the temporary file this program creates is\napproximately  340000  bytes.","name":"Disk full","cause":"drive F is full (writing F:\\TEST$$VN.SPD)"}' \
  "$(jq -c .ending "$work/error.json")"
expect_equal "full drive tests" "[]" "$(jq -c .tests "$work/error.json")"
expect_equal "full drive facts" '["F","tmpfs"]' "$(jq -c '[.drive.letter, .drive.file_system]' "$work/error.json")"
expect_equal "report on the full drive: standard error" "" "$(cat "$work/err.txt")"
expect_equal "report on the full drive" name,group "$(head -n 1 "$work/full/r.csv" | cut -d, -f1,2)"
expect_equal "files on the full drive" "r.csv" "$(ls -A "$work/full" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"

# --- A report on a drive that is full already cannot be written: one line
# on standard error, the earlier report there kept whole, no temporary
# file, and status 1 for a run that completed.
printf 'earlier\n' >"$work/filled/r.csv"
head -c 1M /dev/zero >"$work/filled/filler" 2>/dev/null
VN_DRIVE_C="$work/c" timeout 30 "$VN_BIN" /D:C /N:10 --export-csv "$work/filled/r.csv" \
  </dev/null >/dev/null 2>"$work/err.txt"
expect_equal "report on a full drive: status" 1 "$?"
expect_equal "report on a full drive" \
  "vn: --export-csv: could not write $work/filled/r.csv: No space left on device" "$(cat "$work/err.txt")"
expect_equal "earlier report on a full drive" earlier "$(cat "$work/filled/r.csv")"
expect_equal "files on a full drive" "filler r.csv" "$(ls -A "$work/filled" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"

# --- A read-only directory for the report: refused before the run.
VN_DRIVE_C="$work/c" timeout 10 "$VN_BIN" /D:C --export-json "$work/ro/r.json" </dev/null >"$work/out.txt" 2>"$work/err.txt"
expect_equal "read-only report directory status" 2 "$?"
expect_equal "read-only report directory" \
  "vn: --export-json: cannot write in $work/ro: Read-only file system" "$(cat "$work/err.txt")"
[[ -s $work/out.txt ]] && fail "read-only report directory: something was drawn"

finish
