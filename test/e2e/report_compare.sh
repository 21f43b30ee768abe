#!/usr/bin/env bash
# --compare over saved reports, from outside: two real runs (the second on
# a tmpfs when root) compared on standard output and in every export
# format, the ratios against the reports' own seconds, blank cells and the
# note for a report of other settings, the cache setting in the headings,
# and bad input refused with one line on standard error, status 2 and
# nothing written. The HTML page in headless Chromium: a bar per test and
# report at its rate on the chart's axis, whiskers for a report of several
# runs; four reports at a phone's, a laptop's and a wide screen's size.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/page_layout.bash"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
make_scratch
mkdir -p "$work/c" "$work/e" "$work/out"
if [[ $(id -u) -eq 0 ]] && mount_tmpfs "$work/e" size=32m; then
  echo "E is a tmpfs"
fi
cd "$work/out"

run_on() {
  local letter=$1
  shift
  env "VN_DRIVE_$letter=$work/${letter,,}" timeout 60 "$VN_BIN" "/D:$letter" /N:500 "$@" </dev/null >/dev/null
}
run_on C --export-json c.json
expect_equal "run on C" 0 "$?"
run_on E --export-json e.json
expect_equal "run on E" 0 "$?"

# --- Two reports on standard output: nothing else written, no test file.
timeout 20 "$VN_BIN" --compare c.json e.json >md.txt 2>err.txt
expect_equal "compare status" 0 "$?"
expect_equal "compare standard error" "" "$(cat err.txt)"
expect_equal "drives untouched" "" "$(ls -A "$work/c" "$work/e" | grep -v ':$' | grep -v '^$' | grep -v lost)"
expect_equal "first line" "Each report against c.json: 500 records of 34 bytes, sequential and random tests." \
  "$(head -1 md.txt)"
expect_equal "heading" "| test | C: $work/c, cache: default (c.json) | E: $work/e, cache: default (e.json) |" \
  "$(grep '^| test' md.txt)"
expect_equal "rows" "$(jq -r '.tests[].name' c.json; echo '**Sequential total**'; echo '**Random total**'; echo '**Overall**')" \
  "$(grep '^| [^t:]' md.txt | cut -d'|' -f2 | sed 's/^ //; s/ $//')"
# Each ratio from the two reports' seconds: c / e, "faster" when above 1.
while IFS=$'\t' read -r name ratio; do
  if awk -v r="$ratio" 'BEGIN { exit !(r >= 1) }'; then
    want=$(printf '%.2fx faster' "$ratio")
  else
    want=$(awk -v r="$ratio" 'BEGIN { printf "%.2fx slower", 1 / r }')
  fi
  got=$(grep -F "| $name |" md.txt | cut -d'|' -f4 | grep -oE '[0-9.]+x (faster|slower)')
  expect_equal "ratio of $name" "$want" "$got"
done < <(jq -r -s '[.[0].tests, .[1].tests] | transpose[] | "\(.[0].name)\t\(.[0].seconds / .[1].seconds)"' \
  c.json e.json)

# --- Every export format beside it; the Markdown file is standard output.
timeout 20 "$VN_BIN" --export-json cmp.json --compare c.json e.json c.json --export-csv cmp.csv \
  --export-html cmp.html --export-markdown cmp.md >md3.txt
expect_equal "exports status" 0 "$?"
cmp -s md3.txt cmp.md || fail "the Markdown file differs from standard output"
expect_equal "JSON reports" '["c.json","e.json","c.json"]' "$(jq -c '[.reports[].file]' cmp.json)"
expect_equal "JSON speedup of the same report" "[1]" \
  "$(jq -c '[.rows[].results[2].ratio.speedup] | unique' cmp.json)"
expect_equal "CSV rows" $((1 + ($(pass_count) + 3) * 3)) "$(wc -l <cmp.csv)"
grep -q '<svg' cmp.html || fail "no chart in the HTML"

# --- A report of other settings and one that lacks tests; cache settings.
run_on C /S /N:300 --export-json s.json
jq '.settings.cold = true | .settings.write_through = true' c.json >cold.json
timeout 20 "$VN_BIN" --compare c.json s.json cold.json >md2.txt
expect_equal "other settings status" 0 "$?"
grep -qxF "s.json differs from c.json in the record count and the tests: 300 records of 34 bytes, sequential tests only (c.json: 500 records of 34 bytes, sequential and random tests)." md2.txt ||
  fail "no note of the differing settings: $(head -3 md2.txt)"
grep -qF "| C: $work/c, cache: cold and write-through (cold.json) |" md2.txt || fail "no cache setting: $(grep '^| test' md2.txt)"
grep -F '| Stepping-by-1 |' md2.txt | grep -q '|  |' || fail "no blank cell: $(grep -F '| Stepping-by-1 |' md2.txt)"

# --- Bad input: one line on standard error naming the file and the reason,
# status 2, nothing on standard output, no export file.
mkdir -p adir
echo '{"format": "vantrel-report", "format_version": 1' >cut.json
echo '{"tests": []}' >other.json
jq '.format_version = 2' c.json >newer.json
printf 'not json\n' >text.json
while IFS='|' read -r words want; do
  rm -f bad.html
  # shellcheck disable=SC2086
  timeout 20 "$VN_BIN" $words --export-html bad.html >bad_out.txt 2>bad_err.txt
  status=$?
  expect_equal "[$words] status" 2 "$status"
  expect_equal "[$words] standard output" "" "$(cat bad_out.txt)"
  expect_equal "[$words] lines on standard error" 1 "$(wc -l <bad_err.txt)"
  [[ $(cat bad_err.txt) == $want* ]] || fail "[$words]: wanted [$want...], got [$(cat bad_err.txt)]"
  [[ -z $(ls -A | grep bad.html) ]] || fail "[$words]: the export or its temporary file was left: $(ls -A | grep bad.html)"
done <<'CASES'
--compare c.json gone.json|vn: --compare: cannot read gone.json: No such file or directory
--compare c.json adir|vn: --compare: cannot read adir: Is a directory
--compare text.json c.json|vn: --compare: text.json is not JSON (parse error at line 1, column 2
--compare c.json cut.json|vn: --compare: cut.json is not JSON (parse error at line 2, column 1
--compare c.json other.json|vn: --compare: other.json is not a Vantrel report
--compare c.json newer.json|vn: --compare: newer.json has format_version 2; this vn reads up to 1
--compare c.json|vn: --compare: only c.json named; it compares two reports or more
--compare|vn: --compare: no report named; it compares two or more
/D:C --compare c.json e.json|vn: --compare runs no test: leave out /D:C
--compare c.json --compare e.json|vn: --compare is given more than once
--compare c.json --cold e.json|vn: --compare runs no test: leave out --cold
CASES

# An export that would replace a report compared, named as it is or
# through a link: refused before anything is written, the report kept.
cp c.json mine.json
ln -sf mine.json mine-link.json
while IFS='|' read -r export want; do
  before=$(sha1sum <mine.json)
  # shellcheck disable=SC2086
  timeout 20 "$VN_BIN" --compare mine.json e.json $export >out.txt 2>err.txt
  expect_equal "[$export] status" 2 "$?"
  expect_equal "[$export] line" "$want" "$(cat err.txt)"
  expect_equal "[$export] standard output" "" "$(cat out.txt)"
  expect_equal "[$export] the report compared" "$before" "$(sha1sum <mine.json)"
  [[ -z $(ls -A | grep '^\.mine') ]] || fail "[$export]: a temporary file was left"
done <<'CASES'
--export-json mine.json|vn: --export-json: mine.json is one of the reports compared
--export-csv other.csv --export-markdown mine-link.json|vn: --export-markdown: mine.json is one of the reports compared
CASES

# --- Big input in bounded memory (peak RSS by /usr/bin/time): a file over
# the size cap refused before it is read; a list or a nesting under it
# refused as soon as it shows; a report of a thousand runs compared.
if [[ -x /usr/bin/time ]]; then
  # compare_peak NAME STATUS MESSAGE LIMIT_KB FILE [MORE...]: c.json and
  # the files compared; one line, the status, and the peak below LIMIT_KB.
  compare_peak() {
    local name=$1 want_status=$2 want=$3 limit=$4 file=$5 status peak
    shift 4
    /usr/bin/time -o peak.txt -f %M timeout 60 "$VN_BIN" --compare c.json "$@" >big_out.txt 2>big_err.txt
    status=$?
    peak=$(tail -1 peak.txt)
    expect_equal "$name: status" "$want_status" "$status"
    [[ $want_status -eq 0 ]] || expect_equal "$name: standard error" "$want" "$(cat big_err.txt)"
    ((peak < limit)) || fail "$name: peak of $peak KB, over $limit KB"
    echo "$name: $(stat -c %s "$file") bytes, peak $peak KB"
  }
  { printf '['; yes 1 | head -c 199999998 | tr '\n' ,; printf '1]'; } >list200.json
  compare_peak "a 200 MB list" 2 "vn: --compare: cannot read list200.json: larger than 64 MiB" \
    20000 list200.json
  head -c 60000000 list200.json >list60.json
  compare_peak "a 60 MB list" 2 "vn: --compare: list60.json is not a Vantrel report" \
    200000 list60.json
  rm -f list200.json list60.json
  python3 -c 'import sys; n = 3000000; sys.stdout.write("{\"a\":" * n + "1" + "}" * n)' >nested.json
  compare_peak "20 MB of nested objects" 2 \
    "vn: --compare: nested.json is not a Vantrel report: nested deeper than 64 levels" 80000 nested.json
  # Reports of 60 MB whose bulk is one text the comparison would keep and
  # write into every heading and row: the first refused is named, and
  # nothing is exported.
  python3 - <<'PY'
import json
report = json.load(open("c.json"))
for name, path in (("directory", ("drive", "directory")), ("host", ("host", "name")),
                   ("test", ("tests", 0, "name"))):
    changed = json.loads(json.dumps(report))
    changed.setdefault("host", {})
    where = changed
    for step in path[:-1]:
        where = where[step]
    where[path[-1]] = "/" + "x" * 60000000
    json.dump(changed, open("long-" + name + ".json", "w"))
PY
  rm -f long.csv
  compare_peak "three 60 MB reports of long texts" 2 \
    "vn: --compare: long-directory.json is not a Vantrel report: drive.directory is longer than 4096 bytes" \
    250000 long-directory.json long-host.json long-test.json --export-csv long.csv
  [[ -e long.csv ]] && fail "three reports of long texts: the CSV was written"
  # A host name is cut for its heading instead: compared, the output small.
  compare_peak "a 60 MB host name" 0 "" 250000 long-host.json
  (($(stat -c %s big_out.txt) < 100000)) || fail "a 60 MB host name: $(stat -c %s big_out.txt) bytes out"
  compare_peak "a 60 MB test name" 2 \
    "vn: --compare: long-test.json is not a Vantrel report: tests[0].name is longer than 4096 bytes" \
    250000 long-test.json
  rm -f long-*.json
  jq -c '.runs = [range(1000) as $i | {tests: .tests, totals: .totals}]' c.json >thousand.json
  compare_peak "a report of 1000 runs" 0 "" 80000 thousand.json
  grep -q '1000 runs' big_out.txt || fail "a report of 1000 runs: $(head -5 big_out.txt)"
else
  skip_part "no /usr/bin/time: the peak memory of a comparison is not measured"
fi

# --- The page in a real browser.
browser=$(command -v chromium-headless-shell || command -v chromium || true)
if [[ -z $browser ]]; then
  skip_part "no headless Chromium: the page is not rendered"
  finish
fi
# Five runs in the first report: spreads and whiskers.
jq '.runs = [{}, {}, {}, {}, {}]
    | .tests |= map(. + {runs: 5, seconds_min: (.seconds * 0.8), seconds_max: (.seconds * 1.5),
                         seconds_stddev: (.seconds * 0.2)})' c.json >runs.json
timeout 20 "$VN_BIN" --compare runs.json e.json --export-html page.html --export-json page.json >/dev/null ||
  fail "compare for the page"
chrome() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" --window-size=1280,800 "$@" 2>>"$work/browser.log"
}
chrome --dump-dom "file://$work/out/page.html" >dom.html || fail "the browser did not render the page"
# test<TAB>report<TAB>width of each bar as rendered.
grep -o '<rect [^>]*>' dom.html |
  sed -E 's/.*data-test="([^"]*)" data-report="([0-9]+)".* width="([0-9.]+)".*/\1\t\2\t\3/' >bars.txt
expect_equal "bars" $(($(pass_count) * 2)) "$(wc -l <bars.txt)"
# Each bar's width is its rate on the axis the chart's svg states (linear
# from 0, or logarithmic between two powers of ten), an axis that reaches
# the highest figure the chart shows: a rate, or the top of a whisker.
read -r scale low high length < <(grep -o '<svg [^>]*data-scale="[^"]*"[^>]*>' dom.html |
  sed -E 's/.*data-scale="([a-z]+)" data-axis-mib-per-second="([^"]*)" data-axis-pixels="[^ ]* ([^"]*)".*/\1 \2 \3/')
[[ -n ${length:-} ]] || fail "no axis on the chart"
jq -e --argjson high "$high" '[.rows[] | select(.total | not) | .results[] | select(. != null)
  | .mib_per_second, (if .runs > 1 then .mib_per_second * .seconds / .seconds_min else empty end)]
  | max <= $high' page.json >/dev/null || fail "the axis ends at $high, below the highest figure"
while IFS=$'\t' read -r test report width; do
  want=$(jq -r --arg t "$test" --argjson r "$report" --arg scale "$scale" --argjson low "$low" \
    --argjson high "$high" --argjson length "$length" '
    .rows[] | select(.name == $t) | .results[$r - 1].mib_per_second
    | if . <= $low then 0 elif $scale == "log" then $length * ((. / $low) | log10) / (($high / $low) | log10)
      else $length * . / $high end' page.json)
  awk -v a="$width" -v b="$want" 'BEGIN { exit !((a - b) ^ 2 < 0.01) }' ||
    fail "bar of $test in report $report: width $width, rate gives $want on a $scale axis"
done <bars.txt
expect_equal "whiskers" "$(pass_count)" "$(grep -c '<line class="whisker" data-test=' dom.html)"
shot="${VN_TOOLS_DIR:-$work}/comparison_screenshot.png"
rm -f "$shot"
chrome --screenshot="$shot" "file://$work/out/page.html" >/dev/null || fail "no screenshot"
[[ -s $shot ]] && echo "screenshot: $shot"

# --- Four reports on other screens: the table scrolls in its box or wraps
# its headings, on a phone and up to a wide screen.
timeout 20 "$VN_BIN" --compare runs.json e.json s.json cold.json --export-html four.html >/dev/null ||
  fail "compare four for the page"
grep -q '<meta name="viewport" content="width=device-width, initial-scale=1">' four.html ||
  fail "no viewport in the page"
expect_good_layout "$work/out/four.html" comparison_screen
expect_equal "boxes that scroll with four reports at 1920 px" "" \
  "$(boxes_that_scroll "$work/out/four.html" 1920x1080)"

finish
