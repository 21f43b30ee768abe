#!/usr/bin/env bash
# bench/whole-run on small counts with the programs under test: a real vn
# passes its completion checks on both displays, and a vn that did less
# (fewer records, no random-access group, the test file left behind, no
# reports with --exports) is refused on the display where it ran, whatever
# its time.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v script >/dev/null 2>&1 || skip "script is not installed"
[[ -x /usr/bin/time ]] || skip "/usr/bin/time is not installed"
bare="${VN_TOOLS_DIR:?VN_TOOLS_DIR names the build folder}/bare_run"
[[ -x "$bare" ]] || skip "bare_run is not built"
make_scratch
whole_run="$VN_SOURCE_DIR/bench/whole-run"

# bench_with VN OPTIONS...: whole-run on the given vn, output in $work/out.txt;
# sets status.
bench_with() {
  local vn=$1
  shift
  VN_BENCH_VN="$vn" VN_BENCH_BARE="$bare" timeout 120 "$whole_run" --records 300 --rounds 1 \
    --dir "$work" "$@" >"$work/out.txt" 2>&1
  status=$?
}

# A real run: both displays measured; a failure can only be the time limit.
bench_with "$VN_BIN"
[[ $(grep -c 'median ratio' "$work/out.txt") == 2 ]] ||
  fail "real vn: no median for both displays: $(tr '\n' '|' <"$work/out.txt")"
if [[ $status != 0 ]] && ! grep -q 'above 1.03' "$work/out.txt"; then
  fail "real vn: status $status: $(tr '\n' '|' <"$work/out.txt")"
fi
grep -q 'pair 1: vn .* ratio' "$work/out.txt" || fail "real vn: the pair is not shown"
grep -Eq 'median ratio [0-9.]+ \([^)]*\) over 1 rounds \(least [0-9.]+, quartiles [0-9.]+ to [0-9.]+, greatest [0-9.]+\)' "$work/out.txt" ||
  fail "real vn: no spread beside the median: $(grep 'median ratio' "$work/out.txt")"

# make_vn NAME BODY: a stand-in for vn, a script that runs the real one.
make_vn() {
  printf '#!/usr/bin/env bash\nVN=%q\n%s\n' "$VN_BIN" "$2" >"$work/$1"
  chmod +x "$work/$1"
}
make_vn fewer 'args=(); for a in "$@"; do [[ $a == /N:* ]] && a="/N:$((${a#/N:} - 1))"; args+=("$a"); done; exec "$VN" "${args[@]}"'
make_vn sequential_only 'exec "$VN" "$@" /S'
make_vn leaves_file '"$VN" "$@"; : >"$VN_DRIVE_C/TEST\$\$VN.SPD"'

# refused STAND_IN DISPLAY REASON: whole-run fails, naming REASON.
refused() {
  bench_with "$work/$1" --display "$2"
  if [[ $status == 0 ]] || ! grep -q -- "$3" "$work/out.txt"; then
    fail "$1 on $2: wanted a failure naming '$3', got status $status: $(tr '\n' '|' <"$work/out.txt")"
  fi
  grep -q 'median ratio' "$work/out.txt" && fail "$1 on $2: a ratio was shown"
}

refused fewer stream 'did not show "Writing sample:   300 "'
refused fewer terminal 'did not show the size 10200 twice'
refused sequential_only stream 'did not show "Writing Record:  300 "'
refused sequential_only terminal 'did not show the size 10200 twice'
refused leaves_file terminal 'left the test file behind'

# With --exports each vn run writes the four reports; a vn that writes none
# is refused.
bench_with "$VN_BIN" --exports
[[ $(grep -c 'median ratio' "$work/out.txt") == 2 ]] ||
  fail "real vn with exports: no median for both displays: $(tr '\n' '|' <"$work/out.txt")"
make_vn no_reports 'args=(); for a in "$@"; do [[ $a == --export-* ]] && break; args+=("$a"); done; exec "$VN" "${args[@]}"'
bench_with "$work/no_reports" --exports --display stream
if [[ $status == 0 ]] || ! grep -q -- 'wrote no r.json' "$work/out.txt"; then
  fail "no_reports: wanted a failure naming the missing report, got status $status: $(tr '\n' '|' <"$work/out.txt")"
fi

[[ -n $(find "$work" -name 'TEST$$VN.SPD' -o -name '.vn-whole-run-*' | head -1) ]] &&
  fail "whole-run left its scratch directory or a test file behind"
finish
