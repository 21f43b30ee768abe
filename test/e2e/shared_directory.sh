#!/usr/bin/env bash
# A run in a directory that other users share, as /tmp: root runs vn in a
# sticky world-writable directory (mode 1777) while a second local user
# (nobody, through setpriv, with a copy of vn it can reach) plants hard
# links and files of its own at the test file's name, before the run and
# in the gap between the sequential delete and the record file's creation,
# swaps the tested directory for a link, and points a report at a file of
# root's. Every such run ends before a byte is written to anything but the
# test file, and leaves the planted things as they were. Also: the test
# file's mode under umask 000, reports into devices, FIFOs, pipes and
# through links, a leftover removed outside every span, and the lock's
# gaps (a directory that cannot be read, flock refused, FUSE).
#
# Gaps inside the run are held open with strace's delay on the sequential
# delete (unlinkat), so the second user acts at a known moment rather than
# in a timing race. The sysctls fs.protected_hardlinks and
# fs.protected_regular are set where a case needs them and restored.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
[[ $(id -u) -eq 0 ]] || skip "not root: no second user to attack with"
command -v setpriv >/dev/null 2>&1 || skip "setpriv is not installed"
command -v strace >/dev/null 2>&1 || skip "strace is not installed"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
make_scratch
other_vn=$(copy_for_other_user)
test_file="TEST\$\$VN.SPD"
shared="$work/shared"
mkdir -m 1777 "$shared"

saved_hardlinks=$(sysctl -n fs.protected_hardlinks)
saved_regular=$(sysctl -n fs.protected_regular)
fuse_mount=""
restore() {
  sysctl -q -w fs.protected_hardlinks="$saved_hardlinks" fs.protected_regular="$saved_regular"
  [[ -n $fuse_mount ]] && fusermount -u "$fuse_mount" 2>/dev/null
  unmount_all
  rm -rf "$work"
}
trap restore EXIT

as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }

# ends_with NAME FILE PRINTF-TEXT: FILE ends with the text.
ends_with() {
  local want got
  want=$(printf "$3" | od -An -c | tr -s ' \n' ' ')
  got=$(tail -c "$(printf "$3" | wc -c)" "$2" | od -An -c | tr -s ' \n' ' ')
  expect_equal "$1" "$want" "$got"
}
refused='team\r\n\a'   # the trap's ending for 70: the bell after the title, no message

# held_run DIRECTORY SWITCHES...: vn as root on DIRECTORY, output in
# run.out and its opens (with the files they reached) in held.trace, with
# the test file's first cut (just after it is made) held for
# half a second, so that it is seen, and the sequential group's delete for
# two seconds.
held_run() {
  local directory=$1
  shift
  VN_DRIVE_C="$directory" timeout 60 strace -f --seccomp-bpf -y -o "$work/held.trace" \
    -e trace=ftruncate,unlink,unlinkat,openat -e inject=ftruncate:delay_exit=500000:when=1 \
    -e inject=unlink,unlinkat:delay_exit=2000000:when=1 "$VN_BIN" /D:C "$@" </dev/null >"$work/run.out"
}

# As the second user, in the background: once the test file in DIRECTORY
# has been made and deleted, runs COMMAND... (a shell line).
after_the_delete() {
  local directory=$1
  shift
  as_other bash -c '
    for ((i = 0; i < 1000; i++)); do [[ -e "$1/$2" ]] && break; sleep 0.01; done
    for ((i = 0; i < 1000; i++)); do [[ -e "$1/$2" ]] || { eval "$3"; exit; }; sleep 0.01; done
    exit 1' planter "$directory" "$test_file" "$*" &
  planter=$!
}

# --- 1. A hard link at the test file's name to a file of root's ------------
sysctl -q -w fs.protected_hardlinks=0
printf 'precious\n' >"$shared/precious.txt"
as_other ln "$shared/precious.txt" "$shared/$test_file"
VN_DRIVE_C="$shared" timeout 30 "$VN_BIN" /D:C /S </dev/null >"$work/run.out"
expect_equal "hard link before the run: status" 70 "$?"
ends_with "hard link before the run" "$work/run.out" "$refused"
expect_equal "hard link before the run: the linked file" precious "$(cat "$shared/precious.txt")"
expect_equal "hard link before the run: its names" 2 "$(stat -c %h "$shared/precious.txt")"
rm -f "$shared/$test_file"

# Planted in the gap between the sequential delete and the creation.
after_the_delete "$shared" 'ln "$1/precious.txt" "$1/$2"'
held_run "$shared" /N:2000
expect_equal "hard link in the gap: status" 70 "$?"
wait "$planter" || fail "hard link in the gap: the second user planted nothing"
ends_with "hard link in the gap" "$work/run.out" '\a'
grep -q 'Writing Record' "$work/run.out" && fail "hard link in the gap: records were written"
expect_equal "hard link in the gap: the linked file" precious "$(cat "$shared/precious.txt")"
rm -f "$shared/$test_file"
sysctl -q -w fs.protected_hardlinks="$saved_hardlinks"

# --- 2. A test file of the second user's --------------------------------
for regular in 0 1; do
  sysctl -q -w fs.protected_regular=$regular
  as_other sh -c 'printf "mine\n" >"$1"' sh "$shared/$test_file"
  VN_DRIVE_C="$shared" timeout 30 "$VN_BIN" /D:C /S </dev/null >"$work/run.out"
  expect_equal "another's file, protected_regular=$regular: status" 70 "$?"
  ends_with "another's file, protected_regular=$regular" "$work/run.out" "$refused"
  expect_equal "another's file, protected_regular=$regular: kept" "mine nobody" \
    "$(cat "$shared/$test_file") $(stat -c %U "$shared/$test_file")"
  rm -f "$shared/$test_file"
done
sysctl -q -w fs.protected_regular="$saved_regular"

# Made under umask 000, the test file is still its user's alone.
(umask 000; exec env VN_DRIVE_C="$shared" timeout 60 "$VN_BIN" /D:C /S /N:100000000 </dev/null >/dev/null) &
long_run=$!
for ((i = 0; i < 1000; i++)); do [[ -e $shared/$test_file ]] && break; sleep 0.01; done
expect_equal "mode of the test file under umask 000" 600 "$(stat -c %a "$shared/$test_file")"
as_other sh -c 'printf x >>"$1"' sh "$shared/$test_file" 2>/dev/null &&
  fail "the second user wrote into the test file"
kill -TERM "$long_run" 2>/dev/null  # timeout hands it on to vn
wait "$long_run"
rm -f "$shared/$test_file"

# --- 3. The tested directory swapped for a link to a root-only one -------
mkdir -m 700 "$work/root-only"
as_other mkdir -m 777 "$shared/tested"
after_the_delete "$shared/tested" 'mv "$1" "$1.old" && ln -s '"'$work/root-only'"' "$1"'
held_run "$shared/tested" /N:2000
wait "$planter" || fail "directory swap: the second user swapped nothing"
ends_with "directory swap: the run" "$work/run.out" 'Test complete -----\r\n'
grep -F 'root-only' "$work/held.trace" | head -2 | grep . &&
  fail "directory swap: the run reached the root-only directory"
grep -F 'O_EXCL' "$work/held.trace" | tail -n 1 | grep -qF "tested.old/$test_file" ||
  fail "directory swap: the record file was not made in the directory tested"
expect_equal "directory swap: files in the root-only directory" "" "$(ls -A "$work/root-only")"
expect_equal "directory swap: files left in the tested directory" "" "$(ls -A "$shared/tested.old")"

# --- 4. Reports into devices, FIFOs, pipes and through links --------------
mkdir "$work/c"
vn() { VN_DRIVE_C="$work/c" timeout 30 "$VN_BIN" /D:C /N:10 "$@"; }
mknod "$work/null" c 1 3
vn --export-json "$work/null" </dev/null >/dev/null
expect_equal "report into a character device" "character special file" "$(stat -c %F "$work/null")"
# A link to standard output as /dev/stdout is, made here: a program that
# replaced the link would not replace the system's.
ln -s /proc/self/fd/1 "$work/stdout"
expect_equal "report to a link to standard output, a pipe" "overall,total" \
  "$(vn --export-csv "$work/stdout" </dev/null | tail -n 1 | cut -d, -f1,2)"
[[ -L $work/stdout ]] || fail "the link to standard output was replaced"
mkfifo "$work/fifo"
timeout 30 cat "$work/fifo" >"$work/fifo.out" &
reader=$!
vn --export-json "$work/fifo" </dev/null >/dev/null
wait "$reader"
expect_equal "report into a FIFO" complete "$(jq -r .ending.kind "$work/fifo.out")"
expect_equal "the FIFO" fifo "$(stat -c %F "$work/fifo")"
vn --export-json >(jq -r .ending.kind >"$work/jq.out") </dev/null >/dev/null
for ((i = 0; i < 100; i++)); do [[ -s $work/jq.out ]] && break; sleep 0.05; done
expect_equal "report into a process substitution" complete "$(cat "$work/jq.out")"

mkdir "$work/reports"
printf 'old\n' >"$work/reports/target.json"
chmod 600 "$work/reports/target.json"
ln -s reports/target.json "$work/link.json"
vn --export-json "$work/link.json" </dev/null >/dev/null
[[ -L $work/link.json ]] || fail "the report's link was replaced"
expect_equal "report through a link" complete "$(jq -r .ending.kind "$work/reports/target.json")"
expect_equal "mode of the report kept" 600 "$(stat -c %a "$work/reports/target.json")"
expect_equal "files beside the target" target.json "$(ls -A "$work/reports")"
long=$(printf 'r%.0s' {1..250})
vn --export-json "$work/reports/$long" </dev/null >/dev/null 2>"$work/err.txt"
expect_equal "report with a name of 250 characters" complete "$(jq -r .ending.kind "$work/reports/$long")"

# A report of root's in the sticky directory: the second user's run is
# refused before anything is drawn, not after the whole run.
printf 'root\n' >"$shared/r.json"
as_other mkdir "$shared/other-drive"
status=0
as_other env VN_DRIVE_C="$shared/other-drive" timeout 30 "$other_vn" /D:C /N:10 \
  --export-json "$shared/r.json" </dev/null >"$work/run.out" 2>"$work/err.txt" || status=$?
expect_equal "another's report in a sticky directory: status" 2 "$status"
expect_equal "another's report in a sticky directory" \
  "vn: --export-json: cannot replace $shared/r.json: Operation not permitted" "$(cat "$work/err.txt")"
[[ -s $work/run.out ]] && fail "another's report in a sticky directory: something was drawn"
expect_equal "another's report in a sticky directory: kept" root "$(cat "$shared/r.json")"

# --- 5. A leftover goes before the start readings --------------------------
# The run's first opening meets a new, empty file, so no test times the
# old one's truncation; and the leftover's removal, held for two seconds,
# shows in no test and in no total.
head -c 64M /dev/zero >"$work/c/$test_file"
VN_DRIVE_C="$work/c" timeout 60 strace -f --seccomp-bpf -y -o "$work/leftover.trace" \
  -e trace=unlinkat,newfstatat -e inject=unlinkat:delay_enter=2000000:when=1 \
  "$VN_BIN" /D:C /N:1000 --export-json "$work/leftover.json" </dev/null >/dev/null
expect_equal "leftover: the size the first opening meets" "st_size=0," \
  "$(grep -F "$test_file>, \"\"" "$work/leftover.trace" | head -n 1 | grep -o 'st_size=[0-9]*,')"
expect_equal "leftover: a span of a second or more" false \
  "$(jq '[.tests[].seconds, .totals[].seconds] | max >= 1' "$work/leftover.json")"
[[ -e $work/c/$test_file ]] && fail "leftover: the test file stayed"

# --- 6. The lock's gaps ----------------------------------------------------
# hold_first DIRECTORY COMMAND...: starts COMMAND (a run on DIRECTORY) in
# the background and stops its vn once the test file is there.
hold_first() {
  local directory=$1
  shift
  "$@" </dev/null >"$work/first.out" &
  first=$!
  for ((i = 0; i < 1000; i++)); do [[ -e $directory/$test_file ]] && break; sleep 0.01; done
  [[ -e $directory/$test_file ]] || fail "$directory: the first run made no test file"
  first_vn=$(descendant "$first" vn) || first_vn=$first
  hold_still "$first_vn"
}
release_first() {
  kill -CONT "$first_vn"
  wait "$first"
  ends_with "$1: the first run" "$work/first.out" 'Test complete -----\r\n'
}

# A directory the second user may write but not read: the test file's lock
# stands in for the directory's.
mkdir -m 333 "$work/write-only"
chown 65534:65534 "$work/write-only"
hold_first "$work/write-only" env VN_DRIVE_C="$work/write-only" setpriv --reuid=65534 \
  --regid=65534 --clear-groups timeout 120 "$other_vn" /D:C /N:300000 --export-json "$shared/first.json"
size=$(stat -c %s "$work/write-only/$test_file")
as_other env VN_DRIVE_C="$work/write-only" timeout 30 "$other_vn" /D:C /N:10 </dev/null >"$work/run.out"
ends_with "write-only directory: second run" "$work/run.out" "$refused"
expect_equal "write-only directory: the first's file" "$size" "$(stat -c %s "$work/write-only/$test_file")"
release_first "write-only directory"
expect_equal "write-only directory: guard" '"test file lock (EACCES)"' "$(jq .drive.guard "$shared/first.json")"

# flock refused (as NFS without its lock service does).
inject=(strace -f --seccomp-bpf -o /dev/null -e trace=flock -e inject=flock:error=ENOLCK)
hold_first "$work/c" env VN_DRIVE_C="$work/c" timeout 120 "${inject[@]}" "$VN_BIN" /D:C /N:300000 \
  --export-json "$work/first.json"
VN_DRIVE_C="$work/c" timeout 30 "${inject[@]}" "$VN_BIN" /D:C /N:10 </dev/null >"$work/run.out"
ends_with "flock refused: second run" "$work/run.out" "$refused"
release_first "flock refused"
expect_equal "flock refused: guard" '"test file lock (ENOLCK)"' "$(jq .drive.guard "$work/first.json")"

# A FUSE mount: its lock cannot keep out a run on the directory behind it;
# the run says so.
if command -v bindfs >/dev/null 2>&1 && [[ -c /dev/fuse ]] && mkdir "$work/real" "$work/fuse" &&
   bindfs "$work/real" "$work/fuse" 2>/dev/null; then
  fuse_mount="$work/fuse"
  VN_DRIVE_C="$work/fuse" timeout 30 "$VN_BIN" /D:C /N:10 --export-json "$work/fuse.json" \
    </dev/null >"$work/run.out" 2>"$work/err.txt"
  expect_equal "FUSE: the line" \
    "vn: drive C is a FUSE mount: a second run that reaches its directory by another path is not refused" \
    "$(cat "$work/err.txt")"
  expect_equal "FUSE: guard" '"directory lock, this mount only (FUSE)"' "$(jq .drive.guard "$work/fuse.json")"
  ends_with "FUSE: the run" "$work/run.out" 'Test complete -----\r\n'
else
  echo "no FUSE mount here (bindfs, /dev/fuse): that case is left out"
fi

finish
