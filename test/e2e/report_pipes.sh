#!/usr/bin/env bash
# Reports on standard output ("-") read by a program: each format piped
# through its reader (jq, Python's csv module, Python's HTML parser, and the
# Markdown table's rows counted), all four in one run one after another in
# the order given, with the run's stream on standard error; --quiet with
# nothing but the reports and the status, and refused without /D:; the
# table of --compare beside a report on standard output; on a terminal, the
# screen and the drive prompt on standard error while standard output is a
# file.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
make_scratch
mkdir -p "$work/c"
test_file="TEST\$\$VN.SPD"
for tool in jq python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

vn() { VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" "$@" </dev/null; }
readers="$work/readers.py"
cat >"$readers" <<'EOF'
# Reads the reports on standard input in the formats named as arguments, one
# after another, and prints a line per report: its format and the names of
# its rows (tests and totals), joined by commas.
import csv, html.parser, io, json, sys

class Page(html.parser.HTMLParser):
    VOID = {"meta", "br", "hr", "img", "input", "link", "col", "path", "rect", "line", "circle",
            "polyline", "stop"}
    def __init__(self):
        super().__init__()
        self.open, self.cells, self.rows, self.row = [], None, [], None
    def handle_starttag(self, tag, attrs):
        if tag not in self.VOID: self.open.append(tag)
        if tag == "tr": self.row = []
        if tag in ("td", "th") and self.row is not None: self.cells = ""
    def handle_startendtag(self, tag, attrs): pass
    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            raise SystemExit(f"html: </{tag}> closes {self.open[-1:] or 'nothing'}")
        self.open.pop()
        if tag in ("td", "th") and self.row is not None:
            self.row.append(self.cells.strip()); self.cells = None
        if tag == "tr" and self.row:
            self.rows.append(self.row); self.row = None
    def handle_data(self, data):
        if self.cells is not None: self.cells += data

def read_json(text):
    report, end = json.JSONDecoder().raw_decode(text)
    names = [t["name"] for t in report["tests"]] + [k for k, v in report["totals"].items() if v]
    return names, text[end:].lstrip("\n")

def read_html(text):
    if not text.startswith("<!DOCTYPE html>"): raise SystemExit("html: no <!DOCTYPE html> first")
    end = text.index("</html>\n") + len("</html>\n")
    page = Page(); page.feed(text[:end]); page.close()
    if page.open: raise SystemExit(f"html: left open {page.open}")
    table = [r for r in page.rows if r and r[0] != "test"]
    return [r[0] for r in table if len(r) > 1], text[end:]

def read_csv(text):
    end = text.find("\n\n")
    part, rest = (text, "") if end < 0 else (text[:end + 1], text[end + 2:])
    rows = list(csv.reader(io.StringIO(part, newline="")))
    if rows[0][0] != "name" or any(len(r) != len(rows[0]) for r in rows):
        raise SystemExit("csv: rows of different lengths, or no heading")
    return [r[0] for r in rows[1:]], rest

def read_markdown(text):
    lines = text.split("\n")
    if not lines[0].startswith("**Vantrel "): raise SystemExit("markdown: no heading line first")
    at = 2
    table = []
    while at < len(lines) and lines[at].startswith("|"):
        table.append(lines[at]); at += 1
    cells = {line.count("|") for line in table}
    if len(cells) != 1 or not table[1].startswith("|:-"):
        raise SystemExit("markdown: a table of rows of different lengths")
    # What follows the table up to the next report (its notes) belongs to it.
    while at < len(lines) and not lines[at].startswith(("{", "<!DOCTYPE", "name,", "**Vantrel")):
        at += 1
    return [row.split("|")[1].strip().strip("*") for row in table[2:]], "\n".join(lines[at:])

text = sys.stdin.read()
for form in sys.argv[1:]:
    names, text = {"json": read_json, "html": read_html, "csv": read_csv,
                   "markdown": read_markdown}[form](text)
    print(form + ": " + ",".join(names))
if text.strip(): raise SystemExit(f"after the reports: {text[:60]!r}")
EOF

# The nine tests and the three totals, as a run of the two groups names them.
vn /D:C /N:30 --export-json "$work/names.json" >/dev/null
names=$(jq -r '[.tests[].name] | join(",")' "$work/names.json")
[[ -n $names ]] || fail "no test names in a report"
totals_json="sequential,random,overall"
totals_rows="Sequential total,Random total,Overall"

# --- Each format alone through its reader, in a pipe.
for form in json csv markdown html; do
  vn /D:C /N:30 "--export-$form" - 2>"$work/$form.err" | python3 "$readers" "$form" >"$work/$form.read"
  statuses="${PIPESTATUS[*]}"
  expect_equal "$form: statuses of vn and the reader" "0 0" "$statuses"
  grep -q -- '----- Test complete -----' "$work/$form.err" || fail "$form: the stream is not on standard error"
done
expect_equal "json: the rows" "json: $names,$totals_json" "$(cat "$work/json.read")"
for form in csv markdown html; do
  [[ $form == csv ]] && want="$names,$totals_json" || want="$names,$totals_rows"
  expect_equal "$form: the rows" "$form: $want" "$(cat "$work/$form.read")"
done
vn /D:C /N:30 --export-json - 2>/dev/null | jq -e '.ending.kind == "complete"' >/dev/null ||
  fail "jq did not read the report on standard output"

# --- All four in one run: standard output holds them alone, in the order
# given; standard error the stream (byte for byte as it is without a report
# on standard output: report_exports).
vn /D:C /N:30 --export-markdown - --export-json - --export-html - --export-csv - \
  >"$work/all.out" 2>"$work/all.err"
expect_equal "four reports: status" 0 "$?"
python3 "$readers" markdown json html csv <"$work/all.out" | cut -d: -f1 | tr '\n' ' ' >"$work/all.read"
expect_equal "four reports in the order given" "markdown json html csv " "$(cat "$work/all.read")"
grep -q -- '----- Test complete -----' "$work/all.err" || fail "four reports: the stream is not on standard error"
grep -q 'format_version' "$work/all.err" && fail "four reports: a report on standard error"

# --- The drive prompt of a stream goes to standard error with the rest; the
# answer still comes from standard input.
printf 'C\n' | VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /N:30 --export-json - 2>"$work/prompt.err" >"$work/prompt.out"
expect_equal "prompt: the report" complete "$(jq -r .ending.kind "$work/prompt.out")"
grep -aq 'Test which drive:' "$work/prompt.err" || fail "prompt: not on standard error"

# --- An ending with a message and a bell: both on standard error, the
# report on standard output as well.
VN_DRIVE_C="$work/c" VN_DRIVE_Q="$work/none" timeout 20 "$VN_BIN" /D:Q /N:5 --export-json - \
  </dev/null >"$work/bad.out" 2>"$work/bad.err"
bad_status=$?
[[ $bad_status -ge 5 && $bad_status -le 76 ]] || fail "no drive: status $bad_status"
grep -q $'\a' "$work/bad.err" || fail "no drive: no bell on standard error"
grep -q $'\a' "$work/bad.out" && fail "no drive: a bell on standard output"
expect_equal "no drive: the report's ending" error "$(jq -r .ending.kind "$work/bad.out")"

# --- --quiet: no screen, no stream, no bell; only the reports and the status.
vn --quiet /D:C /N:30 --export-json - >"$work/quiet.out" 2>"$work/quiet.err"
expect_equal "quiet: status" 0 "$?"
[[ -s $work/quiet.err ]] && fail "quiet: standard error holds $(head -c 80 "$work/quiet.err" | od -c | head -2)"
expect_equal "quiet: the report" complete "$(jq -r .ending.kind "$work/quiet.out")"
vn --quiet /d:c /N:30 --export-csv "$work/quiet.csv" >"$work/quiet.out" 2>"$work/quiet.err"
expect_equal "quiet, report in a file: status" 0 "$?"
[[ -s $work/quiet.out || -s $work/quiet.err ]] && fail "quiet, report in a file: something was written"
[[ -s $work/quiet.csv ]] || fail "quiet: no report in the file"
# Every error ending under --quiet gives its one line on standard error,
# those the screen shows by a message as well as those it shows by the bell
# alone; without --quiet, standard error is as ever: the line for the bell
# alone, nothing beside a message. Each case runs both ways.
# NAME | STATUS | SHOWN (the screen's message, or "bell") | the line |
# the command, run by eval ($quiet is --quiet or empty; @ stands for $work)
# one_file_free COMMAND...: runs it (in a subshell) with the standard three
# files alone open and room for one more, which the drive's directory
# takes: the test file finds none.
one_file_free() {
  local fd
  for fd in "/proc/$BASHPID/fd"/*; do
    fd=${fd##*/}
    ((fd > 2)) && eval "exec $fd>&-"
  done
  ulimit -n 4
  exec "$@"
}
quiet_endings() {
  local name want shown line command quiet got
  while IFS='|' read -r name want shown line command; do
    line=${line//@/$work}
    for quiet in "" --quiet; do
      rm -f "$work/c/$test_file"
      eval "$command" </dev/null >"$work/quiet.out" 2>"$work/quiet.err"
      got=$?
      local case="${quiet:-not quiet}, $name"
      expect_equal "$case: status" "$want" "$got"
      if [[ -n $quiet ]]; then
        [[ -s $work/quiet.out ]] && fail "$case: something on standard output (a bell?)"
        expect_equal "$case: standard error" "$line" "$(cat "$work/quiet.err")"
      elif [[ $shown == bell ]]; then
        expect_equal "$case: standard error" "$line" "$(cat "$work/quiet.err")"
      else
        expect_equal "$case: standard error" "" "$(cat "$work/quiet.err")"
        grep -qF "$shown" "$work/quiet.out" || fail "$case: no [$shown] on the screen"
      fi
    done
  done
}
quiet_endings <<'EOF'
a missing directory (76)|76|Please specify a valid drive|vn: error 76 (Path not found): drive Q: the directory @/none: No such file or directory|VN_DRIVE_Q="$work/none" vn $quiet /D:Q /N:5
too many files open (67)|67|Too many files are now open|vn: error 67 (Too many files): opening C:\TEST$$VN.SPD: Too many open files|(one_file_free env VN_DRIVE_C="$work/c" "$VN_BIN" $quiet /D:C /N:3)
a record length of 0 (5)|5|bell|vn: error 5 (Illegal function call): a record length outside 1 to 32767|vn $quiet /D:C /F:-2
eleven slashes (9)|9|bell|vn: error 9 (Subscript out of range): 11 "/" on the command line (at most 10)|vn $quiet /D:C /S /S /S /S /S /S /S /S /S /S
EOF
if [[ $(id -u) -eq 0 ]] && mount_tmpfs "$work/full" size=64k && mount_tmpfs "$work/ro" ro,size=64k; then
  quiet_endings <<'EOF'
a full drive (61)|61|is full.  Please delete some files|vn: error 61 (Disk full): drive F is full (writing F:\TEST$$VN.SPD)|VN_DRIVE_F="$work/full" vn $quiet /D:F
a read-only drive (70)|70|bell|vn: error 70 (Permission denied): drive R is read-only|VN_DRIVE_R="$work/ro" vn $quiet /D:R /N:3
EOF
else
  skip_part "not root or no tmpfs: the full and read-only drives under --quiet are left out"
fi
# The usage screen's key waits end at once: nobody could press a key.
VN_DRIVE_C="$work/c" timeout 10 "$VN_BIN" --quiet /D:C /? >"$work/quiet.out" 2>&1
expect_equal "quiet usage screen: status" 0 "$?"
[[ -s $work/quiet.out ]] && fail "quiet usage screen: something was written"
# Without a drive among the switches there is nobody to answer the prompt.
while IFS= read -r words; do
  # shellcheck disable=SC2086  # the words are split on purpose
  vn --quiet $words >"$work/refused.out" 2>"$work/refused.err"
  expect_equal "quiet [$words]: status" 2 "$?"
  expect_equal "quiet [$words]: message" "vn: --quiet needs the drive given with /D: (no prompt can ask for it)" \
    "$(cat "$work/refused.err")"
  [[ -s $work/refused.out ]] && fail "quiet [$words]: something was written"
done <<'EOF'
/N:5
/D: /N:5
/S/D:C
C /D:C
EOF
[[ -e $work/c/$test_file ]] && fail "a refused --quiet made a test file"

# --- --compare with a report on standard output: the table on standard error.
vn /D:C /N:30 --export-json "$work/other.json" >/dev/null
timeout 20 "$VN_BIN" --compare "$work/names.json" "$work/other.json" --export-json - \
  >"$work/cmp.out" 2>"$work/cmp.err"
expect_equal "compare: status" 0 "$?"
expect_equal "compare: the comparison alone on standard output" 2 "$(jq '.reports | length' "$work/cmp.out")"
grep -q '^| test |' "$work/cmp.err" || fail "compare: the table is not on standard error"
# A reader that leaves early is no failure: twenty reports compared outgrow
# the pipe, and head goes after the first byte.
many=()
for ((i = 0; i < 20; i++)); do many+=("$work/names.json"); done
timeout 20 "$VN_BIN" --compare "${many[@]}" --export-html - --export-json - 2>"$work/cmp.err" | head -c 1 >/dev/null
expect_equal "compare to a reader that leaves early: status" 0 "${PIPESTATUS[0]}"
timeout 20 "$VN_BIN" --compare "${many[@]}" --export-html - --export-json - 2>/dev/null | wc -c >"$work/cmp.size"
(($(cat "$work/cmp.size") > 100000)) || fail "compare: $(cat "$work/cmp.size") bytes fit a pipe"
# The same with the table, outgrowing the pipe (a long host name in each
# heading), on standard error into that reader too.
jq --arg name "$(printf '%040000d' 0)" '.host = {name: $name}' "$work/names.json" >"$work/long-host.json"
timeout 20 "$VN_BIN" --compare "$work/names.json" "$work/long-host.json" "$work/long-host.json" --export-json - 2>&1 |
  head -c 1 >/dev/null
expect_equal "compare, the table to a reader that leaves early: status" 0 "${PIPESTATUS[0]}"
# A FIFO that nobody writes, named as a report: a break ends the wait by
# its signal, with no line of its own.
mkfifo "$work/silent.fifo"
"$VN_BIN" --compare "$work/names.json" "$work/silent.fifo" >/dev/null 2>"$work/cmp.err" &
pid=$!
sleep 0.5
expect_signal_ending "compare, a FIFO without a writer" "$pid" TERM
expect_equal "compare, a FIFO without a writer: standard error" "" "$(cat "$work/cmp.err")"

# --- On a terminal: with standard output a file, the screen is drawn on
# standard error, the drive prompt included; the file holds the report alone.
command -v tmux >/dev/null 2>&1 || skip_rest "tmux is not installed: the terminal cases"
source "$VN_SOURCE_DIR/test/e2e/lib/tmux.bash"
start_shell 80 25 VN_DRIVE_C="$work/c"
T send-keys "clear; $VN_BIN /N:30 --export-json - >$work/tty.out; echo EXIT=\$?" Enter
if wait_for_line '^ *Test which drive:'; then
  T send-keys C Enter
  wait_for_line '^EXIT=0$' || fail "terminal: the run did not end with 0"
  history_now | grep -q -- '----- Test complete -----' || fail "terminal: the screen was not drawn"
  expect_equal "terminal: the report alone on standard output" complete "$(jq -r .ending.kind "$work/tty.out")"
  LC_ALL=C grep -q $'\e' "$work/tty.out" && fail "terminal: escape sequences on standard output"
else
  fail "terminal: no drive prompt on the screen"
fi
T send-keys "clear; $VN_BIN --quiet /D:C /N:30; echo EXIT=\$?" Enter
wait_for_line '^EXIT=0$' || fail "terminal, quiet: the run did not end with 0"
expect_equal "terminal, quiet: the screen" "EXIT=0 READY\$" "$(screen_now | grep -v '^$' | tr '\n' ' ' | sed 's/ $//')"
finish
