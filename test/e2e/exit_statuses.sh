#!/usr/bin/env bash
# The exit status of every way the program ends, as a shell script meets
# it: 0 for a completed run, the usage screen, --help and --version; 2 for
# a bad option; the error's number; the death by its signal for a break; 1
# when standard output or a report could not be written (one line on
# standard error says which). The output itself is the same as ever; only
# the status tells, and for an error the screen shows by the bell alone,
# one line on standard error that says why. Full and read-only drives need root and tmpfs; without
# them those cases are left out.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
make_scratch
cd "$work"
mkdir c
test_file="TEST\$\$VN.SPD"
export VN_DRIVE_C="$work/c"
vn() { timeout -k 5 60 "$VN_BIN" "$@"; }

# The cases: a name, the status wanted, the standard error wanted (empty:
# nothing), and the command, run by eval with no input, its output in
# out.txt. "@" in the standard error stands for $work.
run_table() {
  local name want want_err command got err
  while IFS='|' read -r name want want_err command; do
    [[ -z $name || $name == '#'* ]] && continue
    rm -f "c/$test_file"
    eval "$command" </dev/null >out.txt 2>err.txt
    got=$?
    expect_equal "$name: status" "$want" "$got"
    err=$(cat err.txt)
    expect_equal "$name: standard error" "${want_err//@/$work}" "$err"
  done
}

no_space="could not write standard output: No space left on device"
run_table <<EOF
completed run|0||vn /D:C /N:3
usage screen|0||vn /N:3 /?
--version|0||vn --version
--help|0||vn --help
--version with a bad export option|0||vn --version --export-json /missing/x
--help with a bad export option|0||vn --help --export-json /missing/x
--help after an unknown option|0||vn --bogus --help /D:C
an unknown option|2|vn: unknown option --bogus|vn /D:C --bogus
an export into a missing directory|2|vn: --export-json: no directory /missing: No such file or directory|vn /D:C --export-json /missing/x
an unmapped drive (76)|76||env -u VN_DRIVE_E "$VN_BIN" /D:E /N:3
eleven slashes (9)|9|vn: error 9 (Subscript out of range): 11 "/" on the command line (at most 10)|vn /S /S /S /S /S /S /S /S /S /S /S
a record length of 0 (5)|5|vn: error 5 (Illegal function call): a record length outside 1 to 32767|vn /D:C /F:-2
a record too long for its length of 1 (59)|59|vn: error 59 (Bad record length): a record of 2 bytes in C:\\TEST\$\$VN.SPD does not fit its record length of 1|vn /D:C /F:-1 /R /N:3
a number too large for /N: (6)|6|vn: error 6 (Overflow): /N:1E39: the number is too large (at most 3.4E+38)|vn /D:C /N:1e39
a whole number asked for by % (13)|13|vn: error 13 (Type mismatch): /F:40000%: "%" asks for a whole number from -32768 to 32767|vn /D:C /F:40000%
an empty answer at the prompt (64)|64|vn: error 64 (Bad file name): no drive given at the prompt (use /D:)|printf '\n' | vn /N:3
no drive and no input (64)|64|vn: error 64 (Bad file name): no drive given and no input to ask for one (use /D:)|vn /N:3
a completed run into /dev/full|1|vn: $no_space|vn /D:C /N:3 >/dev/full
a run in error 76 into /dev/full|76|vn: $no_space|env -u VN_DRIVE_E "$VN_BIN" /D:E >/dev/full
--version into /dev/full|1|vn: $no_space|vn --version >/dev/full
--help into /dev/full|1|vn: $no_space|vn --help >/dev/full
a completed run into a pipe closed early|0||set -o pipefail; vn /D:C /N:100000 | head -c 10 >/dev/null
EOF
[[ -e c/$test_file ]] && fail "closed pipe: the test file was left"
grep -q 'could not write' err.txt && fail "closed pipe: $(cat err.txt)"

# --help is plain text: the switches, every "--" option of the table
# (vn_option_table), the drive variables and the statuses, with a pointer to
# the manual.
option_table=$("$VN_TOOLS_DIR/vn_option_table")
[[ -n $option_table ]] || fail "no table of options from vn_option_table"
vn --help >help.txt
while IFS='|' read -r name _ value_name _; do
  heading="$name${value_name:+ $value_name}"
  grep -qE -- "^  ${heading//./\\.}(  |\$)" help.txt || fail "--help: no [$heading]"
done <<<"$option_table"
for want in '/D:d' '/?' 'VN_DRIVE_x=DIR' 'Exit status:' '5 to 76' 'man vn'; do
  grep -qF -- "$want" help.txt || fail "--help: no [$want]"
done
LC_ALL=C grep -q '[^ -~]' help.txt && fail "--help: bytes that are not plain text"
awk 'length > 80 { bad = bad " " NR } END { if (bad) { print bad; exit 1 } }' help.txt >/dev/null ||
  fail "--help: lines longer than 80 columns"

# Every option of the table refused as its row says: given twice (unless it
# may repeat), without its value or with one out of bounds, with a value
# where it takes none, beside --compare when only a run takes it, without
# --compare when only a comparison does, without the option it needs;
# status 2, one line.
option_refusals() {
  local name value value_name lowest highest use repeatable needs good what
  while IFS='|' read -r name value value_name lowest highest use repeatable needs; do
    case $value in
      none) good="" ;;
      file) good=" /dev/null" ;;
      name) good=" box" ;;
      count | number) good=" $lowest" ;;
      percent) good=" $highest%" ;;
      files) good=" a.json b.json" ;;
    esac
    [[ $repeatable == no ]] &&
      echo "$name twice|2|vn: $name is given more than once|vn /D:C /N:3 $name$good $name$good"
    echo "$name misspelt|2|vn: unknown option ${name}x|vn /D:C /N:3 ${name}x"
    case $value in
      none) echo "$name with a value|2|vn: unknown option $name=1|vn /D:C /N:3 $name=1" ;;
      file) echo "$name without its file|2|vn: $name needs a file name (or - for standard output)|vn /D:C /N:3 $name" ;;
      count)
        echo "$name past its bounds|2|vn: $name needs a whole number from $lowest to $highest|vn /D:C /N:3 $name=$((highest + 1))"
        echo "$name without its number|2|vn: $name needs a whole number from $lowest to $highest|vn /D:C /N:3 $name" ;;
      name) echo "$name without its name|2|vn: $name needs a name|vn /D:C /N:3 $name=" ;;
      number | percent)
        [[ $value == number ]] && what="a number" || what="a percentage"
        echo "$name past its bounds|2|vn: $name needs $what from $lowest to $highest|vn /D:C /N:3 $name $((highest + 1))"
        echo "$name below its bounds|2|vn: $name needs $what from $lowest to $highest|vn /D:C /N:3 $name -1"
        echo "$name not a number|2|vn: $name needs $what from $lowest to $highest|vn /D:C /N:3 $name 5x" ;;
    esac
    [[ $use == run ]] &&
      echo "$name beside --compare|2|vn: --compare runs no test: leave out $name|vn --compare a.json b.json $name$good"
    [[ $use == compare ]] &&
      echo "$name without --compare|2|vn: $name goes with --compare|vn /D:C /N:3 $name$good"
    [[ -n $needs ]] &&
      echo "$name without $needs|2|vn: $name needs $needs|vn /D:C /N:3 $name$good"
  done <<<"$option_table"
}
run_table < <(option_refusals)
[[ -e c/$test_file ]] && fail "a refused option made a test file"

# A shell loop over drives stops at the first that fails, as does a script
# under set -e.
loop=$(for d in C E Q; do env -u VN_DRIVE_E "$VN_BIN" /D:$d /N:3 </dev/null >/dev/null || break; echo "after $d"; done)
expect_equal "for d in C E Q: vn /D:\$d || break" "after C" "$loop"
bash -e -c '"$0" /D:E /N:3 >/dev/null; echo went on' "$VN_BIN" </dev/null >out.txt
expect_equal "set -e: status" 76 "$?"
expect_equal "set -e: the script stopped" "" "$(cat out.txt)"

# Waits up to 10 s for the test file to reach $1 bytes.
wait_for_test_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    [[ $(stat -c %s "c/$test_file" 2>/dev/null || echo 0) -ge $1 ]] && return 0
    sleep 0.05
  done
  return 1
}
# Starts vn in the background, $pid its own process, with SIGINT and
# SIGQUIT at their defaults (a script's background job would ignore them,
# and the program keeps that).
vn_background() {
  env --default-signal=INT,QUIT "$VN_BIN" "$@" &
  pid=$!
}

# --- A break by a signal: the process ends by it, so the shell sees
# 128 + its number; the test file stays. Ctrl+\ (SIGQUIT) leaves no core
# file, even where core files are allowed.
core_dir="$work/cores"
mkdir "$core_dir"
for signal in INT TERM HUP QUIT; do
  rm -f "c/$test_file"
  (cd "$core_dir" && ulimit -c unlimited 2>/dev/null
   env --default-signal=INT,QUIT "$VN_BIN" /D:C /N:100000000 </dev/null >"$work/out.txt" 2>"$work/err.txt") &
  pid=$!
  wait_for_test_file 34 || fail "SIG$signal: no test file"
  kill -"$signal" "$(pgrep -P "$pid" -x vn || echo "$pid")"
  wait "$pid"
  status=$?
  expect_equal "SIG$signal: status" $((128 + $(kill -l "$signal"))) "$status"
  [[ $(tail -c 7 out.txt) == "*Break*" ]] || fail "SIG$signal: the stream does not end with *Break*"
  [[ -s err.txt ]] && fail "SIG$signal: standard error [$(cat err.txt)]"
  [[ -e c/$test_file ]] || fail "SIG$signal: the test file is gone"
done
[[ -n $(ls "$core_dir") ]] && fail "Ctrl+\\ left a core file: $(ls "$core_dir")"

# --- A break while the output is blocked (a reader that reads nothing, the
# pipe full): the run ends within a second by the signal, the test file
# left, the output that could not be written dropped.
# blocked_in_write PID: true once PID sleeps in a write to its standard output.
blocked_in_write() {
  local i
  for ((i = 0; i < 100; i++)); do
    [[ $(cut -d' ' -f1,2 "/proc/$1/syscall" 2>/dev/null) == "1 0x1" ]] && return 0
    sleep 0.1
  done
  return 1
}
mkfifo pipe
for signal in TERM INT HUP; do
  rm -f "c/$test_file"
  sleep 60 <pipe &
  reader=$!
  vn_background /D:C /N:100000000 </dev/null >pipe 2>err.txt
  if blocked_in_write "$pid"; then
    expect_signal_ending "SIG$signal with the output blocked" "$pid" "$signal"
    [[ -e c/$test_file ]] || fail "SIG$signal with the output blocked: the test file is gone"
    [[ -s err.txt ]] && fail "SIG$signal with the output blocked: standard error [$(cat err.txt)]"
  else
    fail "SIG$signal: the run never blocked on its output"
    kill -KILL "$pid"
  fi
  kill "$reader"
  wait "$reader" 2>/dev/null
done

# --- The sequential read meets a run of bytes 0 (the test file grown to
# 20 GB while the run writes it): a break still ends the run at once.
# read_position PID: the offset of PID's descriptor on the test file.
read_position() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    if [[ $(readlink "$fd") == *"/$test_file" ]]; then
      awk '/^pos:/ { print $2 }' "/proc/$1/fdinfo/${fd##*/}"
      return
    fi
  done
  echo 0
}
rm -f "c/$test_file"
vn_background /D:C /S /N:200000 </dev/null >out.txt
wait_for_test_file 34 || fail "bytes 0: no test file"
truncate -s 20G "c/$test_file"
for ((i = 0; i < 200; i++)); do
  (($(read_position "$pid") > 200000 * 34 + 1000000)) && break
  sleep 0.05
done
kill -TERM "$pid"
ends_within 1 "$pid" || fail "bytes 0: still running 1 s after SIGTERM, read at $(read_position "$pid")"
kill -KILL "$pid" 2>/dev/null
wait "$pid"
expect_equal "bytes 0: status" 143 "$?"
[[ $(tail -c 7 out.txt) == "*Break*" ]] || fail "bytes 0: the stream does not end with *Break*"

# --- A line longer than the longest text the program keeps (100000 bytes
# without a CR written into the file beyond its last line): error 14, the
# bell alone and the line that says why, the test file left.
rm -f "c/$test_file"
vn_background /D:C /S /N:200000 </dev/null >out.txt 2>err.txt
wait_for_test_file 34 || fail "long line: no test file"
head -c 100000 /dev/zero | tr '\0' x | dd of="c/$test_file" bs=64k seek=$((200000 * 34)) oflag=seek_bytes conv=notrunc status=none
ends_within 30 "$pid" || { fail "long line: still running"; kill -KILL "$pid"; }
wait "$pid"
expect_equal "long line: status" 14 "$?"
expect_equal "long line: ending" "$(printf 'Record:   200000 \r\n\a' | od -An -c)" "$(tail -c 20 out.txt | od -An -c)"
[[ -e c/$test_file ]] || fail "long line: the test file is gone"
expect_equal "long line: standard error" \
  "vn: error 14 (Out of string space): a line of C:\\$test_file is longer than 32767 bytes" "$(cat err.txt)"

# --- A second run on a drive that a run is testing: 70, the first run left
# alone.
rm -f "c/$test_file"
vn_background /D:C /N:100000000 </dev/null >/dev/null
wait_for_test_file 34 || fail "busy drive: no test file"
vn /D:C /N:3 --export-json busy.json </dev/null >out.txt 2>err.txt
expect_equal "busy drive (70): status" 70 "$?"
busy="drive C is being tested by another run of vn (pid $pid)"
expect_equal "busy drive: standard error" "vn: error 70 (Permission denied): $busy" "$(cat err.txt)"
expect_equal "busy drive: the report's cause" "$busy" "$(jq -r .ending.cause busy.json)"
expect_equal "busy drive: the stream ends with the bell" "$(printf '\a' | od -An -c)" "$(tail -c 1 out.txt | od -An -c)"
kill -0 "$pid" 2>/dev/null || fail "busy drive: the first run ended"
kill -TERM "$pid"
wait "$pid"

# --- Out of memory (ulimit -v), from the least address space the program
# starts in at all to where a run of three with --latency and its report
# fit: each limit ends with status 0 and the report, or status 1 and "vn:
# Out of memory" on standard error (the start-up's own "Out of memory" on
# standard output below the run's needs); never an abort, never a run's
# error, never a temporary report file left. On the stream and on a
# terminal (script), and for a comparison.
# out_of_memory_case NAME REPORT: checks the case whose status is in
# $status, its standard output in oom_out.txt and error in oom_err.txt.
out_of_memory_case() {
  local name=$1 report=$2 err out
  err=$(cat oom_err.txt)
  out=$(tr -d '\r' <oom_out.txt)
  case "$status|$err" in
    "0|") grep -q '"format": "vantrel-' "$report" || fail "$name: status 0 without a report"
      ((fitted++)) ;;
    "1|vn: Out of memory") [[ -e $report ]] && fail "$name: a report after Out of memory"; ((told++)) ;;
    "1|") [[ $out == *"Out of memory"* ]] || fail "$name: status 1, nothing said"; ((started++)) ;;
    *) fail "$name: status $status, standard error [$err]" ;;
  esac
  [[ -n $(ls -A | grep '^\.r\.') ]] && fail "$name: a temporary file was left: $(ls -A | grep '^\.r\.')"
  rm -f r.json .r.*
}
# out_of_memory_over NAME STEP RUNNER: RUNNER KB at each limit from the
# floor up to 6 MB above it, in steps of STEP KB; each case checked, and
# the limits must reach from "vn: Out of memory" to a report.
out_of_memory_over() {
  local name=$1 step=$2 runner=$3 kb
  fitted=0 told=0 started=0
  for kb in $(seq "$floor" "$step" $((floor + 6000))); do
    "$runner" "$kb"
    status=$?
    out_of_memory_case "$name, ulimit -v $kb" r.json
  done
  echo "out of memory $name from $floor KB: $started at start-up, $told told, $fitted fitted"
  ((told > 0 && fitted > 0)) || fail "$name: the limits did not reach from out of memory to a report"
}
run_on_stream() {
  (ulimit -v "$1" && exec "$VN_BIN" /D:C /N:1000 --runs 3 --latency --export-json r.json) \
    </dev/null >oom_out.txt 2>oom_err.txt
}
run_on_terminal() {
  script -qec "ulimit -v $1 && exec '$VN_BIN' /D:C /N:1000 --runs 3 --latency --export-json r.json 2>oom_err.txt" \
    /dev/null </dev/null >oom_out.txt
}
compare_saved() {
  (ulimit -v "$1" && exec "$VN_BIN" --compare saved.json saved.json --export-json r.json) \
    </dev/null >oom_out.txt 2>oom_err.txt
}
floor=
for kb in $(seq 2000 250 64000); do
  if (ulimit -v "$kb" && "$VN_BIN" --version) >/dev/null 2>&1; then floor=$kb; break; fi
done
if [[ -z $floor ]]; then
  echo "the program needs more address space than 64 MB to start (a sanitizer build?): out of memory left out"
else
  out_of_memory_over "on the stream" 100 run_on_stream
  if command -v script >/dev/null 2>&1; then
    out_of_memory_over "on a terminal" 200 run_on_terminal
  else
    skip_part "no script: out of memory on a terminal not tested"
  fi
  "$VN_BIN" /D:C /N:1000 --runs 3 --latency --export-json saved.json </dev/null >/dev/null
  out_of_memory_over "in a comparison" 200 compare_saved
fi

if [[ $(id -u) -ne 0 ]]; then
  skip_rest "not root: full and read-only drives left out"
fi
if ! mount_tmpfs "$work/full" size=64k || ! mount_tmpfs "$work/ro" ro,size=64k ||
  ! mount_tmpfs "$work/reports" size=64k; then
  skip_rest "cannot mount tmpfs: full and read-only drives left out"
fi
# The reports' tmpfs filled up: its directory can be written in, as the
# check before the run sees, but a report does not fit.
head -c 1M /dev/zero >"$work/reports/filler" 2>/dev/null
report_full="vn: --export-json: could not write @/reports/r.json: No space left on device"
run_table <<EOF
a full drive (61)|61||VN_DRIVE_F="$work/full" vn /D:F
a read-only drive (70)|70|vn: error 70 (Permission denied): drive R is read-only|VN_DRIVE_R="$work/ro" vn /D:R /N:3
a completed run whose report cannot be written|1|$report_full|vn /D:C /N:3 --export-json "$work/reports/r.json"
a run in error 76 whose report cannot be written|76|$report_full|env -u VN_DRIVE_E "$VN_BIN" /D:E --export-json "$work/reports/r.json"
EOF

finish
