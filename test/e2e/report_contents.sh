#!/usr/bin/env bash
# What the reports say, read from outside: a drive whose directory's name
# holds line ends, markup and bytes that are not UTF-8 (as root also on a
# tmpfs whose source name holds them) gives well-formed UTF-8 reports in
# which that name is text on one line, and a JSON report that keeps its
# exact bytes; the page as a headless Chromium renders it; no rates for the
# passes that moved no record; the error's name for an ending that shows
# only the bell; the file system's own options; a record length of -1.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"
make_scratch
mkdir -p "$work/c"
cd "$work/c"
test_file="TEST\$\$VN.SPD"

# bytes_of: the exact bytes a percent-encoded line stands for, in hex.
bytes_of() {
  python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote_to_bytes(input()).hex())'
}
hex_of() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
is_utf8() { iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; }

# --- A drive directory named with two line ends, a Markdown heading, a
# table's pipes, HTML and two bytes that are not UTF-8.
name=$'md\n\n# Injected | <b>x \xff\xfe'
odd="$work/$name"
mkdir "$odd"
if [[ $(id -u) -eq 0 ]]; then
  # The same text as the mount's source, where the mount table holds it.
  mount -t tmpfs -o size=1m $'src\n# Source \xff' "$odd" 2>/dev/null && mounts+=("$odd")
fi
on_tmpfs=$([[ ${#mounts[@]} -gt 0 ]] && echo yes || echo no)
VN_DRIVE_E="$odd" timeout 60 "$VN_BIN" /D:E /N:1 --export-json "$work/odd.json" \
  --export-markdown "$work/odd.md" --export-html "$work/odd.html" --export-csv "$work/odd.csv" \
  </dev/null >"$work/out.txt"
tr -d '\r' <"$work/out.txt" | grep -q -- '----- Test complete -----' || fail "odd directory: the run did not complete"
for report in odd.json odd.md odd.html odd.csv; do
  is_utf8 "$work/$report" || fail "$report is not UTF-8"
done

# The JSON: the directory with U+FFFD, its exact bytes in directory_bytes.
expect_equal "directory's bytes" "$(hex_of "$(realpath "$odd")")" \
  "$(jq -r .drive.directory_bytes "$work/odd.json" | bytes_of)"
expect_equal "directory as UTF-8" "$(realpath "$work")/md"$'\n\n'"# Injected | <b>x "$'\uFFFD\uFFFD' \
  "$(jq -r .drive.directory "$work/odd.json")"
if [[ $on_tmpfs == yes ]]; then
  expect_equal "mount source's bytes" "$(hex_of $'src\n# Source \xff')" \
    "$(jq -r .drive.mount_source_bytes "$work/odd.json" | bytes_of)"
  expect_equal "mount point's bytes" "$(hex_of "$(realpath "$odd")")" \
    "$(jq -r .drive.mount_point_bytes "$work/odd.json" | bytes_of)"
  expect_equal "tmpfs options" "rw,relatime" "$(jq -r .drive.mount_options "$work/odd.json" | sed 's/,inode64//')"
  [[ $(jq -r .drive.mount_super_options "$work/odd.json") == *size=1024k* ]] ||
    fail "tmpfs super options: $(jq -c .drive.mount_super_options "$work/odd.json")"
else
  skip_part "not root or no tmpfs: the mount source with a line end is left out"
fi

# The Markdown: the name stays in the first line, escaped; no heading, no
# table row of its own; the table follows as for any other directory.
grep -an '^#' "$work/odd.md" && fail "the Markdown has a heading"
[[ $(head -n 1 "$work/odd.md") == *'md\\n\\n\# Injected \| \<b\>x \\xff\\xfe,'* ]] ||
  fail "Markdown's first line: $(head -n 1 "$work/odd.md")"
# A row per pass and per total, below the heading and its rule.
expect_equal "Markdown lines" $(($(pass_count) + 7)) "$(wc -l <"$work/odd.md")"
expect_equal "Markdown table rows" $(($(pass_count) + 5)) "$(grep -c '^|' "$work/odd.md")"
# "1 record"; the crescendo and butterfly reads of one record move none
# and have no rates: blank cells, null in the JSON, empty CSV fields.
[[ $(head -n 1 "$work/odd.md") == *"; 1 record of 34 bytes,"* ]] || fail "Markdown: not \"1 record\""
expect_equal "no-record rows without rates" 2 \
  "$(grep -cE '^\| (Crescendo|Butterfly) Read \| 0 \| [0-9.]+ \| 0 \|  \|  \|  \| [^|]* \| [^|]* \| [^|]* \|$' "$work/odd.md")"
expect_equal "no-record rates" '[[0,null,null,null],[0,null,null,null]]' \
  "$(jq -c '[.tests[] | select(.records == 0) | [.records, .records_per_second, .mib_per_second, .microseconds_per_record]]' "$work/odd.json")"
expect_equal "no-record CSV rates" $'Crescendo Read,,,\nButterfly Read,,,' \
  "$(tr -d '\r' <"$work/odd.csv" | awk -F, '$5 == 0 { print $1 "," $11 "," $12 "," $13 }')"

# The HTML: rendered by a real browser, the name is the text of its fact,
# on one line, and the page holds no element but its own.
browser=$(command -v chromium-headless-shell || command -v chromium || true)
if [[ -n $browser ]]; then
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
    --dump-dom "file://$work/odd.html" >"$work/dom.html" 2>>"$work/browser.log" ||
    fail "the browser did not render the page"
  [[ $(grep -o '<dt>Directory</dt><dd>[^<]*</dd>' "$work/dom.html") == \
     "<dt>Directory</dt><dd>$(realpath "$work")"'/md\n\n# Injected | &lt;b&gt;x \xff\xfe</dd>' ]] ||
    fail "the page's directory: $(grep -o '<dt>Directory</dt><dd>.*' "$work/dom.html" | head -n 2)"
  # The bar chart's ticks depend on the two runs' rates: left out.
  tags() { sed -E 's|<line class="grid"[^>]*>(</line>)?||g; s|<text class="tick"[^>]*>[^<]*</text>||g' "$1" | grep -o '<[a-z0-9]*' | sort | uniq -c; }
  VN_DRIVE_E="$work/c" timeout 60 "$VN_BIN" /D:E /N:1 --export-html "$work/plain.html" </dev/null >/dev/null
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
    --dump-dom "file://$work/plain.html" >"$work/plain_dom.html" 2>>"$work/browser.log"
  expect_equal "the page's elements" "$(tags "$work/plain_dom.html")" "$(tags "$work/dom.html")"
else
  skip_part "no headless Chromium: the rendered page is not looked at"
fi

# --- The drive's own and its file system's options, as the mount table
# lists them for the directory.
VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:1 /S --export-json "$work/c.json" </dev/null >/dev/null
if command -v findmnt >/dev/null 2>&1; then
  expect_equal "mount and file system options" \
    "$(findmnt -n -o VFS-OPTIONS -T "$work/c") $(findmnt -n -o FS-OPTIONS -T "$work/c")" \
    "$(jq -r '"\(.drive.mount_options) \(.drive.mount_super_options)"' "$work/c.json")"
else
  skip_part "findmnt is not installed: the mount options are not compared"
fi

# --- An ending that shows only the bell (eleven "/": error 9): the name
# and the cause.
VN_DRIVE_C="$work/c" timeout 10 "$VN_BIN" /S /S /S /S /S /S /S /S /S /S /S --export-json "$work/e9.json" \
  </dev/null >"$work/out.txt"
expect_equal "bell-only ending" '{"kind":"error","number":9,"message":"","name":"Subscript out of range","cause":"11 \"/\" on the command line (at most 10)"}' \
  "$(jq -c .ending "$work/e9.json")"

# --- /F:-3 makes the record length -1: refused at the first opening as
# /F:-2's 0 is (error 5, the bell after the title), no test file.
for switch in /F:-2 /F:-3; do
  VN_DRIVE_C="$work/c" timeout 10 "$VN_BIN" /D:C /N:2 $switch --export-json "$work/f.json" </dev/null >"$work/out.txt"
  expect_equal "$switch: the end of the stream" "$(printf 'team\r\n\a' | od -An -c)" "$(tail -c 7 "$work/out.txt" | od -An -c)"
  [[ -e $test_file ]] && fail "$switch made a test file"
  expect_equal "$switch: the report" '[[],{"kind":"error","number":5,"message":"","name":"Illegal function call","cause":"a record length outside 1 to 32767"}]' \
    "$(jq -c '[.tests, .ending]' "$work/f.json")"
done
expect_equal "/F:-3: the record length shown" "-1 " "$(tr -d '\r' <"$work/out.txt" | sed -n '/^Sample Record Size/{n;p}')"

finish
