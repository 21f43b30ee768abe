#!/usr/bin/env bash
# The HTML report in a real browser (headless Chromium): the page as
# rendered holds every test's table row and bar, the bars' lengths are in
# the ratio of the tests' MiB/s from the JSON report of the same run, and a
# screenshot at 1280 x 800 is made (report_screenshot.png in the build
# folder) for a person to look at.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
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
chrome --dump-dom "file://$work/r.html" >"$work/dom.html" || fail "the browser did not render the page"

# name<TAB>width of each bar in the rendered page, and the rows' names.
grep -o '<rect [^>]*>' "$work/dom.html" |
  sed -E 's/.*data-test="([^"]*)".*/\1/; t; d' >"$work/bar_names.txt"
grep -o '<rect [^>]*>' "$work/dom.html" | sed -E 's/.* width="([0-9.]+)".*/\1/' >"$work/bar_widths.txt"
paste "$work/bar_names.txt" "$work/bar_widths.txt" >"$work/bars.txt"
grep -o '<tr data-test="[^"]*"' "$work/dom.html" | sed 's/<tr data-test="//; s/"$//' >"$work/rows.txt"
jq -r '.tests[].name' "$work/r.json" >"$work/names.txt"
expect_equal "tests in the report" 9 "$(wc -l <"$work/names.txt")"
expect_equal "table rows" "$(cat "$work/names.txt")" "$(cat "$work/rows.txt")"
expect_equal "bars" "$(cat "$work/names.txt")" "$(cat "$work/bar_names.txt")"
# Each bar against the fastest: its share of the longest bar is its share
# of the highest rate.
problems=$(jq -r --rawfile bars "$work/bars.txt" '
  ($bars | split("\n") | map(select(length > 0) | split("\t") | {key: .[0], value: (.[1] | tonumber)})
   | from_entries) as $width
  | ([.tests[].mib_per_second] | max) as $top
  | ([$width[]] | max) as $longest
  | .tests[]
  | (.mib_per_second / $top - $width[.name] / $longest) as $gap
  | select(($gap | if . < 0 then -. else . end) > 1e-4)
  | "\(.name): bar \($width[.name]) of \($longest), rate \(.mib_per_second) of \($top)"' "$work/r.json")
[[ -z $problems ]] || fail "bar lengths: $problems"

rm -f "$shot"
chrome --screenshot="$shot" "file://$work/r.html" >/dev/null || fail "no screenshot"
# The PNG's header gives its width and height.
size=$(od -An -tu1 -j16 -N8 "$shot" 2>/dev/null | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
expect_equal "screenshot size" 1280x800 "$size"
echo "screenshot: $shot"

finish
