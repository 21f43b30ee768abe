#!/usr/bin/env bash
# The bare workload (bench/bare_run) that whole-run timings compare vn with
# makes the same calls on the test file as a default-mode run of vn: every
# open with its flags and the looks at the name and the descriptor around it,
# ftruncate, transfer with its size and result, positioning, size query,
# close and delete, in the same order. Both run
# with the clock held, so that the random pass draws the same records.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v strace >/dev/null 2>&1 || skip "strace is not installed"
command -v faketime >/dev/null 2>&1 || skip "faketime is not installed"
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
bare="${VN_TOOLS_DIR:?VN_TOOLS_DIR names the build folder}/bare_run"
[[ -x "$bare" ]] || skip "bare_run is not built"
make_scratch
mkdir "$work/c"
cd "$work"

# traced OUTPUT COMMAND...: the calls on the test file, without process ids,
# descriptor numbers and buffer addresses, and file status cut to the mode
# and size.
traced() {
  local out=$1
  shift
  VN_DRIVE_C="$work/c" timeout 60 faketime -f '2026-12-22 10:00:00' \
    strace -f -y -e trace=openat,read,write,lseek,ftruncate,fstat,newfstatat,statx,close,unlink,unlinkat \
    -o "$work/raw.txt" "$@" </dev/null >/dev/null
  grep -F 'TEST$$VN.SPD' "$work/raw.txt" |
    sed -E 's/^[0-9]+ +//; s/[0-9]+</FD</g; s/0x[0-9a-f]+/ADDRESS/g; s/(st_size=[0-9]+), [^}]*\}/\1}/; s/ +/ /g' >"$out"
}

# compare RECORDS SAMPLE_SIZE [VN_SAMPLE_SWITCH]: vn /N:RECORDS /F:SAMPLE_SIZE
# against the bare program on the same directory.
compare() {
  local records=$1 sample=$2 switch=${3:-$2}
  traced "$work/vn.txt" "$VN_BIN" /D:C /N:"$records" /F:"$switch"
  traced "$work/bare.txt" "$bare" "$records" "$sample" "$work/c"
  # A trace that caught nothing would compare equal: the run must have
  # deleted the file twice, last of all.
  expect_equal "N=$records F=$sample: deletes in vn's trace" 2 "$(grep -c '^unlink' "$work/vn.txt")"
  expect_equal "N=$records F=$sample: vn's last call" unlinkat "$(tail -n 1 "$work/vn.txt" | cut -d'(' -f1)"
  if ! cmp -s "$work/vn.txt" "$work/bare.txt"; then
    fail "N=$records F=$sample: calls differ (< vn, > bare): $(diff "$work/vn.txt" "$work/bare.txt" | head -6 | tr '\n' '|')"
  fi
  [[ -e "$work/c/TEST\$\$VN.SPD" ]] && fail "N=$records F=$sample: the test file was left behind"
}

compare 300 32    # the random pass's record numbers spread over the first 300
compare 301 100   # odd count: the crescendo skips the middle record
compare 7 0 0.4   # empty text (/F:0 would mean the default): 2-byte records, no text transfers
finish
