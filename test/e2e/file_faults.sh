#!/usr/bin/env bash
# Real faults under the file services: a full drive, a read-only drive, and
# a symbolic link, a FIFO or a directory planted at the test file's name.
# The mounts need root; without root, or when mounting fails, only the
# checks of what lies at the name run and the test counts as skipped.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"

probe="${VN_TOOLS_DIR:?}/vn_file_probe"
vn="${VN_BIN:?}"
scratch=$(mktemp -d)
mounts=()
cleanup() {
  local m
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [[ "$2" == "$3" ]]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected '$2', got '$3'"; failures=$((failures + 1))
  fi
}

# A link at the test file's name is refused in every mode and never
# followed; deleting removes the link, not its target.
links="$scratch/links"
mkdir "$links"
printf 'keep me\n' >"$links/target"
ln -s target "$links/TEST\$\$VN.SPD"
ln -s missing "$links/DANGLING"
for mode in input output random; do
  check "link refused for $mode" "error 75" "$(VN_DRIVE_L="$links" "$probe" L open $mode)"
done
check "link target untouched" "keep me" "$(cat "$links/target")"
check "delete through a link" "ok" "$(VN_DRIVE_L="$links" "$probe" L delete)"
check "link removed" "absent" "$([[ -L "$links/TEST\$\$VN.SPD" ]] && echo present || echo absent)"
check "link target kept" "keep me" "$(cat "$links/target")"
# A dangling link is not created through either.
ln -s "$links/created-through-link" "$links/TEST\$\$VN.SPD"
check "dangling link refused" "error 75" "$(VN_DRIVE_L="$links" "$probe" L open output)"
check "nothing created through it" "absent" "$([[ -e "$links/created-through-link" ]] && echo present || echo absent)"

# A FIFO or a directory at the name is refused in every mode, at once (a
# FIFO would otherwise hold the open until a peer came), and stays as it is.
things="$scratch/things"
mkdir "$things"
test_file="$things/TEST\$\$VN.SPD"
mkfifo "$test_file"
for mode in input output random; do
  check "FIFO refused for $mode" "error 75" "$(VN_DRIVE_T="$things" timeout -k 5 10 "$probe" T open $mode || echo "status $?")"
done
check "FIFO kept" "fifo" "$([[ -p $test_file ]] && echo fifo || echo gone)"
# A reader waiting at the FIFO is neither woken nor given an end of file:
# the first writer after the opens reaches it.
start_waiting_reader() {  # sets $peer; returns once the reader sleeps in its open
  local i reader
  timeout -k 5 10 cat "$test_file" >"$scratch/peer.out" &
  peer=$!
  for (( i = 0; i < 500; i++ )); do
    reader=$(pgrep -P "$peer" || true)
    [[ -n $reader && $(awk '{ print $3 }' "/proc/$reader/stat" 2>/dev/null) == S ]] && return
    sleep 0.01
  done
}
start_waiting_reader
for mode in input output random; do
  check "FIFO with a waiting reader refused for $mode" "error 75" "$(VN_DRIVE_T="$things" timeout -k 5 10 "$probe" T open $mode || echo "status $?")"
done
check "waiting reader still waiting" "waiting" "$(kill -0 $peer 2>/dev/null && echo waiting || echo ended)"
timeout -k 2 5 bash -c 'printf ping >"$1"' _ "$test_file" || true
wait $peer || true
check "waiting reader's message" "ping" "$(cat "$scratch/peer.out")"
rm "$test_file"
mkdir "$test_file"
: >"$test_file/KEEP"
for mode in input output random; do
  check "directory refused for $mode" "error 75" "$(VN_DRIVE_T="$things" timeout -k 5 10 "$probe" T open $mode || echo "status $?")"
done
check "directory kept" "KEEP" "$(ls "$test_file" 2>&1)"
rm -r "$test_file"
# An unmapped drive does not hide a refused length (5): the drive is looked
# up only when the file is opened.
check "unmapped drive, length -2" "error 5" "$(env -u VN_DRIVE_Q "$probe" Q open output -2)"
check "unmapped drive, length 34" "error 76" "$(env -u VN_DRIVE_Q "$probe" Q open output)"

# The same from the whole program, which opens the test file for output
# first: the trap's message (or its bell alone for 5), the error's number
# as the status, promptly.
# Checked once the program runs the tests, which a plain directory shows.
ends_with() {  # ends_with FILE TEXT (printf escapes): "yes" or what it ends with
  local want got
  want=$(printf "$2" | od -An -c | tr -s ' \n' ' ')
  got=$(tail -c "$(printf "$2" | wc -c)" "$1" | od -An -c | tr -s ' \n' ' ')
  [[ "$want" == "$got" ]] && echo yes || echo "[$got]"
}
mkdir "$scratch/plain"
VN_DRIVE_E="$scratch/plain" timeout -k 5 60 "$vn" /D:E /S /N:3 </dev/null >"$scratch/out" || true
if grep -q 'Test complete' "$scratch/out"; then
  mkfifo "$test_file"
  status=0
  VN_DRIVE_E="$things" timeout -k 5 10 "$vn" /D:E /S /N:3 </dev/null >"$scratch/out" || status=$?
  check "run on a FIFO: status" 75 "$status"
  check "run on a FIFO: message" yes "$(ends_with "$scratch/out" '\aPlease specify a valid drive\r\n')"
  check "run on a FIFO: FIFO kept" "fifo" "$([[ -p $test_file ]] && echo fifo || echo gone)"
  start_waiting_reader
  status=0
  VN_DRIVE_E="$things" timeout -k 5 10 "$vn" /D:E /S /N:3 </dev/null >"$scratch/out" || status=$?
  check "run on a FIFO with a reader: message" yes "$(ends_with "$scratch/out" '\aPlease specify a valid drive\r\n')"
  check "run on a FIFO with a reader: reader still waiting" "waiting" "$(kill -0 $peer 2>/dev/null && echo waiting || echo ended)"
  timeout -k 2 5 bash -c 'printf ping >"$1"' _ "$test_file" || true
  wait $peer || true
  check "run on a FIFO with a reader: reader's message" "ping" "$(cat "$scratch/peer.out")"
  rm "$test_file"
  mkdir "$test_file"
  status=0
  VN_DRIVE_E="$things" timeout -k 5 10 "$vn" /D:E /S /N:3 </dev/null >"$scratch/out" || status=$?
  check "run on a directory: status" 75 "$status"
  check "run on a directory: message" yes "$(ends_with "$scratch/out" '\aPlease specify a valid drive\r\n')"
  check "run on a directory: directory kept" "dir" "$([[ -d $test_file ]] && echo dir || echo gone)"
  rm -r "$test_file"
  status=0
  env -u VN_DRIVE_Q timeout -k 5 10 "$vn" /D:Q /F:-2 </dev/null >"$scratch/out" || status=$?
  check "run on an unmapped drive with length -2: status" 5 "$status"
  check "run on an unmapped drive with length -2: bell alone" yes "$(ends_with "$scratch/out" '\r\n\a')"
else
  echo "the program does not run the tests yet: whole-program checks left out"
fi

mount_tmpfs() {  # mount_tmpfs DIR OPTIONS
  mkdir -p "$1"
  mount -t tmpfs -o "$2" vn-test "$1" 2>/dev/null || return 1
  mounts+=("$1")
}

if [[ $(id -u) -ne 0 ]]; then
  skip_rest "not root: full and read-only drives left out"
fi
if ! mount_tmpfs "$scratch/full" size=64k; then
  skip_rest "cannot mount tmpfs: full and read-only drives left out"
fi

# A full drive: the line write that overflows raises 61 with the channel
# already closed, and the file stays with the lines that fitted.
check "full drive" "error 61 channel closed" "$(VN_DRIVE_F="$scratch/full" "$probe" F fill 32)"
size=$(stat -c %s "$scratch/full/TEST\$\$VN.SPD" 2>/dev/null || echo missing)
check "file left on the full drive" "yes" "$([[ $size != missing ]] && (( size > 60000 && size <= 65536 )) && echo yes || echo "no ($size)")"
# No room for a new directory entry: creating the file is 67.
mount_tmpfs "$scratch/inodes" size=64k,nr_inodes=2 || { echo "FAIL cannot mount inode-limited tmpfs"; exit 1; }
: >"$scratch/inodes/filler"
check "no room for a new file" "error 67" "$(VN_DRIVE_I="$scratch/inodes" "$probe" I open output)"
check "nor for a new random file" "error 67" "$(VN_DRIVE_I="$scratch/inodes" "$probe" I open random)"

# A read-only drive: 70 for writing opens; a missing file for input is 53.
mount_tmpfs "$scratch/ro" ro,size=64k || { echo "FAIL cannot mount read-only tmpfs"; exit 1; }
check "read-only drive, output" "error 70" "$(VN_DRIVE_R="$scratch/ro" "$probe" R open output)"
check "read-only drive, random" "error 70" "$(VN_DRIVE_R="$scratch/ro" "$probe" R open random)"
check "read-only drive, input" "error 53" "$(VN_DRIVE_R="$scratch/ro" "$probe" R open input)"

exit $(( failures > 0 ))
