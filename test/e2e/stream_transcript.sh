#!/usr/bin/env bash
# The program with its output redirected: the exact bytes it writes, its exit
# status, and that no input state can make it hang.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
make_scratch
cd "$work"
expected="$VN_SOURCE_DIR/test/e2e/expected/usage_stream.txt"

# The usage screen, a key for each wait.
printf 'ab' | timeout 10 "$VN_BIN" /? >out.txt
expect_equal "usage status" 0 "$?"
cmp -s out.txt "$expected" || fail "usage screen bytes differ: $(cmp out.txt "$expected")"


# A closed standard input ends the waits too.
timeout 10 "$VN_BIN" /? <&- >closed.txt
expect_equal "closed input status" 0 "$?"
cmp -s closed.txt "$expected" || fail "usage screen with closed input differs"

# --version writes one line before anything else.
expect_equal "version" "Vantrel v2.6" "$(timeout 10 "$VN_BIN" /S --version /?)"

# Eleven slashes: error 9 in the trap, which only rings the bell.
timeout 10 "$VN_BIN" /S /S /S /S /S /S /S /S /S /S /S </dev/null >nine.txt
expect_equal "error 9 status" 9 "$?"
expect_equal "error 9 output" "07" "$(od -An -tx1 nine.txt | tr -d ' \n')"

# /N:1E39 overflows the single-precision field: error 6, bell only.
timeout 10 "$VN_BIN" /N:1E39 </dev/null >six.txt
expect_equal "overflow output" "07" "$(od -An -tx1 six.txt | tr -d ' \n')"

# Output into a pipe that closes early: no SIGPIPE death, status 0.
set -o pipefail
timeout 10 "$VN_BIN" /? </dev/null | head -c 10 >/dev/null
expect_equal "closed pipe status" 0 "${PIPESTATUS[0]}"

# Output into a pipe that does not block and whose reader comes late: the
# program waits for room each time the pipe is full, and every byte
# arrives, the same as into a file. The clock is held, so that both runs
# write the same bytes.
slow_pipe=${VN_TOOLS_DIR:?VN_TOOLS_DIR is not set}/vn_slow_pipe
if command -v faketime >/dev/null 2>&1; then
  mkdir -p "$work/c"
  held=(env VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' "$VN_BIN" /D:C /N:20000)
  timeout 60 "${held[@]}" </dev/null >file.txt
  timeout 60 "$slow_pipe" 1000 "${held[@]}" </dev/null >pipe.txt
  expect_equal "non-blocking pipe status" 0 "$?"
  if ! cmp -s pipe.txt file.txt; then
    fail "non-blocking pipe: $(wc -c <pipe.txt) bytes, $(wc -c <file.txt) into a file"
  fi
  [[ -e "$work/c/TEST\$\$VN.SPD" ]] && fail "non-blocking pipe: the test file was left behind"
else
  echo "faketime is not installed: non-blocking output not checked"
fi

finish
