#!/usr/bin/env bash
# Whole runs with the output redirected and the clock held still: the exact
# bytes of the stream for each mode, and the test file gone afterwards.
# run_sequential_2.txt was worked out by hand from the screen layout; the
# others were checked line by line (the random pass's record numbers against
# an independent model of the generator, see run_transfers.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v faketime >/dev/null 2>&1 || skip "faketime is not installed"
make_scratch
expected="$VN_SOURCE_DIR/test/e2e/expected"

# 10:00:00.00 exactly, for every reading of the run.
held_run() {
  VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' timeout 20 "$VN_BIN" "$@"
}

mkdir -p "$work/c"
cd "$work/c"
check_run() {
  local fixture=$1 input=$2
  shift 2
  printf '%b' "$input" | held_run "$@" >"$work/out.txt"
  expect_equal "$fixture status" 0 "$?"
  cmp -s "$work/out.txt" "$expected/$fixture" ||
    fail "$fixture: bytes differ ($(cmp "$work/out.txt" "$expected/$fixture" 2>&1))"
  [[ -e "$work/c/TEST\$\$VN.SPD" ]] && fail "$fixture: the test file was left behind"
  rm -f "$work/c/TEST\$\$VN.SPD"
}

check_run run_sequential_2.txt "" /D:C /N:2 /S
check_run run_default_12.txt "" /D:C /N:12
check_run run_random_5.txt "" /D:C /N:5 /R
check_run run_fraction_7.5.txt "" /D:c /n:7.5 /f:3 /b
# A refused answer ("Redo from start"), then an accepted one.
check_run run_prompt.txt 'E,F\nC\n' /N:2 /S

# A file left by an earlier run is emptied and replaced.
printf 'old content that is longer than the new file' >"$work/c/TEST\$\$VN.SPD"
check_run run_default_12.txt "" /D:C /N:12

finish
