#!/usr/bin/env bash
# --timeline from outside: every test's timeline in the JSON report holds
# each of its operations once, in 1 µs slices doubled as needed so that a
# long enough test fills half to all of the 256; the times are null in an
# empty slice and the bytes add up to the test's; without the option the
# report has no timeline. --export-timeline-csv gives the same slices a row
# each. The page in headless Chromium has a chart per test at 1280 and at
# 390 px (report_timeline_1280.png, report_timeline_390.png in the build
# folder). --compare of four reports marks the one that is slow, and the
# bad options are refused with one line and status 2.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
make_scratch
mkdir -p "$work/c"
cd "$work" || exit 1
test_file="$work/c/TEST\$\$VN.SPD"

VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:20000 --timeline --latency --export-json t.json \
  --export-timeline-csv t.csv --export-html t.html </dev/null >/dev/null
expect_equal "run status" 0 "$?"
jq_problems "timeline" t.json '
  .tests[] | .name as $name | .timeline as $t
  | if $t == null then "\($name): no timeline" else
    ($t.slices | length) as $n | ($t.slice_microseconds) as $w
    | [ (if ([$t.slices[].operations] | add) != .records then "\($name): \([$t.slices[].operations] | add) operations in the slices, \(.records) records" else empty end),
        (if ([$t.slices[].bytes] | add) > .bytes then "\($name): more bytes in the slices than the test moved" else empty end),
        # The width is a power of two, and the slices reach the end of the test.
        (if ($w | log2 | floor) != ($w | log2) then "\($name): width \($w)" else empty end),
        (if $n * $w < (.seconds * 1e6 | floor) then "\($name): \($n) slices of \($w) µs for \(.seconds) s" else empty end),
        (if .seconds * 1e6 >= 128 and ($n < 128 or $n > 256) then "\($name): \($n) slices" else empty end),
        ($t.slices | to_entries[] | .value as $s
         | if $s.start_microseconds != .key * $w then "\($name): slice \(.key) starts at \($s.start_microseconds)"
           elif ($s.operations == 0) != ($s.max_microseconds == null) or ($s.operations == 0) != ($s.mean_microseconds == null)
           then "\($name): slice \(.key): \($s.operations) operations, max \($s.max_microseconds)"
           elif $s.max_microseconds != null and $s.mean_microseconds > $s.max_microseconds then "\($name): mean above max"
           else empty end),
        # Each operation'"'"'s own time (the slices'"'"' sum) agrees with the
        # monotonic clock'"'"'s time up to the last one (the histogram'"'"'s sum).
        (.latency_microseconds as $l | ([$t.slices[] | select(.operations > 0) | .mean_microseconds * .operations] | add) as $s
         | if (($s - $l.mean * $l.count) | fabs) > $l.mean * $l.count * 0.005
           then "\($name): the operations took \($s) µs, the histogram'"'"'s sum is \($l.mean * $l.count) µs" else empty end),
        # The greatest time of all slices is the histogram'"'"'s greatest.
        (([$t.slices[].max_microseconds | select(. != null)] | max) as $max
         | if (($max - .latency_microseconds.max) | fabs) > 0.002 then "\($name): max \($max), latency max \(.latency_microseconds.max)" else empty end)
      ] end'
# One CSV row per slice, in the JSON's order.
expect_equal "CSV rows" "$(jq '[.tests[].timeline.slices | length] | add + 1' t.json)" "$(wc -l <t.csv)"
expect_equal "CSV header" "test,slice_microseconds,start_microseconds,operations,bytes,mean_microseconds,max_microseconds" \
  "$(head -1 t.csv | tr -d '\r')"
expect_equal "CSV against the JSON" \
  "$(jq -r '.tests[] | .name as $n | .timeline as $t | $t.slices[] | "\($n),\($t.slice_microseconds),\(.start_microseconds),\(.operations),\(.bytes)"' t.json)" \
  "$(tail -n +2 t.csv | cut -d, -f1-5)"

VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:200 --export-json plain.json </dev/null >/dev/null
expect_equal "a report without --timeline" "[]" "$(jq -c '[.tests[] | select(has("timeline"))]' plain.json)"
# --timeline alone times every operation as well, for the timelines only.
VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:200 --timeline --export-json alone.json </dev/null >/dev/null
expect_equal "timelines without --latency" "" \
  "$(jq -r '.tests[] | select(([.timeline.slices[]?.operations] | add // 0) == 0 or .latency_microseconds != null) | .name' alone.json)"
# A timeline changes nothing in a comparison: the report with it and the same
# report without it compare alike, in every export.
mkdir -p with without
cp t.json with/t.json
jq 'del(.tests[].timeline)' t.json >without/t.json
for side in with without; do
  (cd $side && timeout 20 "$VN_BIN" --compare t.json ../plain.json --export-json cmp.json --export-html cmp.html >cmp.md) ||
    fail "the report $side its timeline was not compared"
done
for file in cmp.md cmp.json cmp.html; do
  cmp -s with/$file without/$file || fail "$file differs with the timeline: $(diff with/$file without/$file | head -5)"
done

# --- The page: a chart per test in the browser, at both widths.
browser=$(command -v chromium-headless-shell || command -v chromium || true)
if [[ -n $browser ]]; then
  for width in 1280 390; do
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
      --user-data-dir="$work/profile" --window-size=$width,900 --dump-dom "file://$work/t.html" \
      >dom.html 2>>browser.log || fail "the browser did not render the page at $width px"
    expect_equal "charts at $width px" "$(jq -r '.tests[] | "\(.name) \(.timeline.slices | length)"' t.json)" \
      "$(grep -o '<svg [^>]*data-slices="[^"]*"' dom.html | sed -E 's/.*data-test="([^"]*)" data-slices="([^"]*)"/\1 \2/')"
    shot="${VN_TOOLS_DIR:-$work}/report_timeline_$width.png"
    rm -f "$shot"
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
      --user-data-dir="$work/profile" --window-size=$width,2400 --screenshot="$shot" \
      "file://$work/t.html" >/dev/null 2>>browser.log || fail "no screenshot at $width px"
    echo "screenshot: $shot"
  done
elif [[ "${CI:-}" == "true" ]]; then
  fail "no headless Chromium"
fi

# --- Four reports compared: the one made four times slower is the outlier.
# One real run named by --host-name; the others are its copies, so that only
# the one made slow differs from the median, however the disk behaved.
VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:200 /S --host-name alpha --export-json alpha.json </dev/null >/dev/null
expect_equal "host name in the report" alpha "$(jq -r .host.name alpha.json)"
for host in beta gamma; do
  jq --arg h $host '.host.name = $h' alpha.json >$host.json
done
jq '.host.name = "slow" | .tests[0].seconds *= 4' alpha.json >slow.json
timeout 20 "$VN_BIN" --compare alpha.json beta.json gamma.json slow.json --export-json cmp.json >cmp.md
expect_equal "compare status" 0 "$?"
expect_equal "headings" "| test | alpha | beta | gamma | slow |" "$(grep '^| test ' cmp.md)"
grep -q '^Against the median of the 4 reports, beyond 1.5x either way: slow in Sequential write (4.00x)\.$' cmp.md ||
  fail "no note of the outlier: $(grep '^Against' cmp.md)"
expect_equal "outliers in the JSON" '[false,false,false,true]' "$(jq -c '[.rows[0].results[].median.outlier]' cmp.json)"
timeout 20 "$VN_BIN" --compare alpha.json beta.json gamma.json slow.json --outlier-ratio 100 >wide.md
grep -q '^Against the median of the 4 reports, beyond 100x either way: none\.$' wide.md || fail "a wide threshold marked some"

# --- Twenty reports on one page: at 1280 and at 390 px nothing but the
# table's box and the chart's box is wider than the window, every host heads
# a column and names its bars, and the one made slow is marked in the chart.
if [[ -n $browser ]]; then
  many=()
  for i in $(seq -w 1 20); do
    jq --arg h "db$i.example.org" --argjson f "$([[ $i == 13 ]] && echo 3 || echo "1.$i")" \
      '.host.name = $h | .tests |= map(.seconds *= $f)' alpha.json >"db$i.json"
    many+=("db$i.json")
  done
  timeout 20 "$VN_BIN" --compare "${many[@]}" --export-html many.html >/dev/null ||
    fail "twenty reports were not compared"
  # The page's own width, written into it once laid out.
  sed 's|</body>|<script>document.body.dataset.width = document.documentElement.scrollWidth;</script></body>|' \
    many.html >many_measured.html
  for width in 1280 390; do
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
      --user-data-dir="$work/profile" --window-size=$width,900 --dump-dom "file://$work/many_measured.html" \
      >many_dom.html 2>>browser.log || fail "the browser did not render twenty reports at $width px"
    page=$(grep -o 'data-width="[0-9]*"' many_dom.html | tr -dc 0-9)
    [[ -n $page && $page -le $width ]] || fail "twenty reports at $width px: the page is ${page:-?} px wide"
    expect_equal "headings of twenty at $width px" 20 "$(grep -o '<th class="report"[^>]*>db[0-9]*\.example\.org</th>' many_dom.html | wc -l)"
    expect_equal "bars named at $width px" 20 \
      "$(grep -o '<text class="small"[^>]*>db[0-9]*\.example\.org [^<]*</text>' many_dom.html | sed -n '1,20p' | wc -l)"
    grep -q '>db13\.example\.org [0-9.]*, outlier</text>' many_dom.html || fail "db13 is not marked in the chart at $width px"
  done
  shot="${VN_TOOLS_DIR:-$work}/report_compare_twenty_390.png"
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" --window-size=390,1400 --screenshot="$shot" \
    "file://$work/many.html" >/dev/null 2>>browser.log || fail "no screenshot of twenty reports"
  echo "screenshot: $shot"
fi

expect_bad_options <<'CASES'
--export-timeline-csv t2.csv|vn: --export-timeline-csv needs --timeline
--timeline --timeline|vn: --timeline is given more than once
--host-name|vn: --host-name needs a name
--outlier-ratio 2|vn: --outlier-ratio goes with --compare
CASES
while IFS='|' read -r words want; do
  # shellcheck disable=SC2086
  timeout 20 "$VN_BIN" --compare alpha.json beta.json $words >bad_out.txt 2>bad_err.txt
  expect_equal "[$words] status" 2 "$?"
  expect_equal "[$words] message" "$want" "$(cat bad_err.txt)"
  [[ -s bad_out.txt ]] && fail "[$words]: something was written"
done <<'CASES'
--outlier-ratio 0.5|vn: --outlier-ratio needs a number from 1 to 100
--outlier-ratio 101|vn: --outlier-ratio needs a number from 1 to 100
--outlier-ratio=fast|vn: --outlier-ratio needs a number from 1 to 100
--outlier-ratio|vn: --outlier-ratio needs a number from 1 to 100
--timeline|vn: --compare runs no test: leave out --timeline
--export-timeline-csv x.csv|vn: --compare runs no test: leave out --export-timeline-csv
CASES
finish
