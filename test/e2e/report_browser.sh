#!/usr/bin/env bash
# The HTML report in a real browser (headless Chromium): the page as
# rendered holds every test's table row and bar, the bars' lengths are the
# tests' MiB/s from the JSON report of the same run on the chart's axis, and
# a screenshot at 1280 x 800 is made (report_screenshot.png in the build
# folder) for a person to look at. With --latency the percentile chart has
# a rising line per test whose marks sit where the JSON's percentiles fall
# on the chart's axes (report_percentiles.png, 1280 x 1000), and the table's
# records per second, p90 and p99.9 are the JSON's. Then the pages at a
# phone's, a laptop's and a wide screen's size.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/page_layout.bash"
browser=$(command -v chromium-headless-shell || command -v chromium || true)
[[ -n $browser ]] || skip "no headless Chromium (chromium-headless-shell or chromium)"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
make_scratch
mkdir -p "$work/c"
shot="${VN_TOOLS_DIR:-$work}/report_screenshot.png"

VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:2000 --export-html "$work/r.html" \
  --export-json "$work/r.json" </dev/null >/dev/null
expect_equal "run status" 0 "$?"

# Chromium as root needs --no-sandbox; a profile of its own keeps it out
# of the user's.
chrome() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" --window-size=1280,800 "$@" 2>>"$work/browser.log"
}

# expect_bars_on_axis DOM JSON: each bar of the rendered page DOM has the
# length its rate in the JSON report gives on the axis the chart's svg
# states: linear from 0, or logarithmic between two powers of ten; the axis
# reaches the highest rate, and is logarithmic just when the rates span
# more than 100 times.
expect_bars_on_axis() {
  local dom=$1 json=$2 bars="$work/bars.txt" axis scale low high length problems
  grep -o '<rect [^>]*>' "$dom" | sed -E 's/.*data-test="([^"]*)".* width="([0-9.]+)".*/\1\t\2/' >"$bars"
  axis=$(grep -o '<svg [^>]*data-scale="[^"]*"[^>]*>' "$dom" |
    sed -E 's/.*data-scale="([a-z]+)" data-axis-mib-per-second="([^"]*)" data-axis-pixels="[^ ]* ([^"]*)".*/\1 \2 \3/')
  read -r scale low high length <<<"$axis"
  [[ -n ${length:-} ]] || fail "no axis on the bar chart"
  problems=$(jq -r --rawfile bars "$bars" --arg scale "$scale" --argjson low "$low" \
    --argjson high "$high" --argjson length "$length" '
    ($bars | split("\n") | map(select(length > 0) | split("\t") | {key: .[0], value: (.[1] | tonumber)})
     | from_entries) as $width
    | .tests[]
    | (.mib_per_second // 0) as $rate
    | (if $rate <= $low then 0
       elif $scale == "log" then $length * (($rate / $low) | log10) / (($high / $low) | log10)
       else $length * $rate / $high end) as $want
    | select(($want - $width[.name] | fabs) > 0.01)
    | "\(.name): bar \($width[.name]), rate \($rate) on a \($scale) axis \($low)-\($high) gives \($want)"' "$json")
  [[ -z $problems ]] || fail "bar lengths: $problems"
  expect_equal "axis scale" "$(jq -r '[.tests[].mib_per_second | select(. != null and . > 0)]
    | if max / min > 100 then "log" else "linear" end' "$json")" "$scale"
  jq -e --argjson high "$high" '[.tests[].mib_per_second // 0] | max <= $high' "$json" >/dev/null ||
    fail "the axis ends at $high, below the highest rate"
}

chrome --dump-dom "file://$work/r.html" >"$work/dom.html" || fail "the browser did not render the page"

# name<TAB>width of each bar in the rendered page, and the rows' names.
grep -o '<rect [^>]*>' "$work/dom.html" |
  sed -E 's/.*data-test="([^"]*)".*/\1/; t; d' >"$work/bar_names.txt"
grep -o '<rect [^>]*>' "$work/dom.html" | sed -E 's/.* width="([0-9.]+)".*/\1/' >"$work/bar_widths.txt"
paste "$work/bar_names.txt" "$work/bar_widths.txt" >"$work/bars.txt"
grep -o '<tr data-test="[^"]*"' "$work/dom.html" | sed 's/<tr data-test="//; s/"$//' >"$work/rows.txt"
jq -r '.tests[].name' "$work/r.json" >"$work/names.txt"
expect_equal "tests in the report" "$(pass_count)" "$(wc -l <"$work/names.txt")"
expect_equal "table rows" "$(cat "$work/names.txt")" "$(cat "$work/rows.txt")"
expect_equal "bars" "$(cat "$work/names.txt")" "$(cat "$work/bar_names.txt")"
expect_bars_on_axis "$work/dom.html" "$work/r.json"

rm -f "$shot"
chrome --screenshot="$shot" "file://$work/r.html" >/dev/null || fail "no screenshot"
# The PNG's header gives its width and height.
size=$(od -An -tu1 -j16 -N8 "$shot" 2>/dev/null | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
expect_equal "screenshot size" 1280x800 "$size"
echo "screenshot: $shot"

# --- The percentile chart of a run with --latency.
VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:2000 --latency --export-html "$work/l.html" \
  --export-json "$work/l.json" </dev/null >/dev/null
expect_equal "latency run status" 0 "$?"
chrome --dump-dom "file://$work/l.html" >"$work/ldom.html" || fail "the browser did not render the latency page"
expect_equal "a line per test" "$(jq -r '.tests[].name' "$work/l.json")" \
  "$(grep -o '<polyline [^>]*>' "$work/ldom.html" | sed -E 's/.*data-test="([^"]*)".*/\1/')"
# Each line goes right and up (SVG's y grows downwards).
grep -o '<polyline [^>]*>' "$work/ldom.html" | sed -E 's/.*data-test="([^"]*)".* points="([^"]*)".*/\1\t\2/' |
  awk -F'\t' '{ n = split($2, p, " "); x0 = -1; y0 = 1e9
                for (i = 1; i <= n; i++) { split(p[i], c, ","); if (c[1] + 0 < x0 || c[2] + 0 > y0 + 1e-6) { print $1; break }; x0 = c[1]; y0 = c[2] } }' \
  >"$work/falling.txt"
[[ -s $work/falling.txt ]] && fail "lines that fall back: $(tr '\n' ' ' <"$work/falling.txt")"
# The marks against the JSON: the chart's axes are on its svg element.
axes=$(grep -o '<svg [^>]*data-plot="[^"]*"[^>]*>' "$work/ldom.html" |
  sed -E 's/.*data-plot="([^"]*)" data-nines="([^"]*)" data-log-microseconds="([^"]*)".*/\1 \2 \3/')
read -r left top width height nines low high <<<"$axes"
[[ -n ${high:-} ]] || fail "no axes on the percentile chart"
grep -o '<circle [^>]*>' "$work/ldom.html" |
  sed -E 's/.*data-test="([^"]*)" data-percentile="([^"]*)" data-microseconds="[^"]*" cx="([^"]*)" cy="([^"]*)".*/\1\t\2\t\3\t\4/' \
  >"$work/marks.txt"
expect_equal "marks" $((4 * $(jq '.tests | length' "$work/l.json"))) "$(wc -l <"$work/marks.txt")"
problems=$(jq -r --rawfile marks "$work/marks.txt" --argjson left "$left" --argjson top "$top" \
  --argjson width "$width" --argjson height "$height" --argjson nines "$nines" \
  --argjson low "$low" --argjson high "$high" '
  (.tests | map({key: .name, value: .latency_microseconds}) | from_entries) as $latency
  | $marks | split("\n")[] | select(length > 0) | split("\t") as [$name, $p, $cx, $cy]
  | ({"50": "p50", "90": "p90", "99": "p99", "99.9": "p99_9"}[$p]) as $key
  | (pow(10; $low + ($top + $height - ($cy | tonumber)) / $height * ($high - $low))) as $shown
  | ((1 - ($p | tonumber) / 100) | log10 | -. / $nines * $width + $left) as $x
  | $latency[$name][$key] as $want
  | select(($shown - $want | fabs) > 0.01 * $want or ($x - ($cx | tonumber) | fabs) > 0.05)
  | "\($name) p\($p): drawn at \($shown) µs, x \($cx); the report says \($want), x \($x)"' "$work/l.json")
[[ -z $problems ]] || fail "percentile marks: $problems"
# The table as rendered: records per second, p90 and p99.9 in each test's
# row are the JSON's figures to their four digits.
perl -0ne '
  my ($head) = m{<thead>(.*?)</thead>}s or exit;
  my @names = map { (my $t = $_) =~ s/<[^>]*>//g; $t } $head =~ m{<th>(.*?)</th>}gs;
  my %at = map { $names[$_] => $_ } 0 .. $#names;
  while (m{<tr data-test="([^"]*)"[^>]*>(.*?)</tr>}gs) {
    my ($test, $row) = ($1, $2);
    my @cells = map { (my $t = $_) =~ s/<[^>]*>//g; $t } $row =~ m{<td>(.*?)</td>}gs;
    print join("\t", $test, map { $cells[$at{$_} // 999] // "none" } "records/s", "p90 µs", "p99.9 µs"), "\n";
  }' "$work/ldom.html" >"$work/cells.txt"
expect_equal "rows with the new columns" "$(jq '.tests | length' "$work/l.json")" "$(wc -l <"$work/cells.txt")"
problems=$(jq -r --rawfile cells "$work/cells.txt" '
  (.tests | map({key: .name, value: .}) | from_entries) as $test
  | $cells | split("\n")[] | select(length > 0) | split("\t") as [$name, $rate, $p90, $p999]
  | [["records/s", $rate, $test[$name].records_per_second],
     ["p90", $p90, $test[$name].latency_microseconds.p90],
     ["p99.9", $p999, $test[$name].latency_microseconds.p99_9]][]
  | . as [$what, $shown, $want]
  | select($want == null or ($shown | test("^[0-9.]+$") | not)
           or (($shown | tonumber) - $want | fabs) > 0.0006 * $want)
  | "\($name) \($what): the table shows \($shown), the report says \($want)"' "$work/l.json")
[[ $? -eq 0 && -z $problems ]] || fail "table cells: ${problems:-the check did not run}"
lshot="${VN_TOOLS_DIR:-$work}/report_percentiles.png"
rm -f "$lshot"
chrome --window-size=1280,1000 --screenshot="$lshot" "file://$work/l.html" >/dev/null || fail "no screenshot of the percentile chart"
echo "screenshot: $lshot"

# --- Other screens: the pages above and the widest table (several runs,
# --latency, written through, which on a disk gives a log axis) at a
# phone's, a laptop's and a wide screen's size.
VN_DRIVE_C="$work/c" timeout 120 "$VN_BIN" /D:C /N:500 --runs 2 --latency --write-through \
  --export-html "$work/w.html" --export-json "$work/w.json" </dev/null >/dev/null
expect_equal "written-through run status" 0 "$?"
chrome --dump-dom "file://$work/w.html" >"$work/wdom.html" || fail "the browser did not render the third page"
expect_bars_on_axis "$work/wdom.html" "$work/w.json"
grep -q '<meta name="viewport" content="width=device-width, initial-scale=1">' "$work/w.html" ||
  fail "no viewport in the page"
expect_good_layout "$work/r.html" report_screen
expect_good_layout "$work/l.html" report_latency_screen
expect_good_layout "$work/w.html" report_runs_screen
# Whole on a laptop's screen but for the widest table, which scrolls in its
# box there; whole on a wide screen.
for page in r l; do
  expect_equal "boxes that scroll in $page.html at 1280 px" "" "$(boxes_that_scroll "$work/$page.html" 1280x800)"
done
for page in r l w; do
  expect_equal "boxes that scroll in $page.html at 1920 px" "" "$(boxes_that_scroll "$work/$page.html" 1920x1080)"
done

finish
