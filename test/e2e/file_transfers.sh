#!/usr/bin/env bash
# The system calls that line and record operations make on the test file:
# one call per transfer, of exactly the record length, and nothing more.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"

probe="${VN_TOOLS_DIR:?}/vn_file_probe"
command -v strace >/dev/null || skip "strace is not installed"
strace -o /dev/null true 2>/dev/null || skip "strace cannot trace here"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The calls on TEST$$VN.SPD, one per line, in a short form:
# "lstat" (a look at the name itself), "open FLAGS", "fstat" (a look at the
# descriptor), "write ASKED=GOT", "read ASKED=GOT", "lseek OFFSET",
# "ftruncate LENGTH", "close"; any other call by name ("unlinkat").
calls_on_test_file() {
  grep -F 'TEST$$VN.SPD' "$1" | sed -E 's/^[0-9]+ +//' | awk '
    {
      name = $0; sub(/\(.*/, "", name)
      result = $0; sub(/.*\) += /, "", result); sub(/<.*/, "", result)
      args = $0; sub(/^[a-z0-9_]+\(/, "", args); sub(/\) += .*/, "", args)
      n = split(args, a, ", ")
      if (name == "openat") print "open " a[3]
      else if (name == "read" || name == "write") print name " " a[n] "=" result
      else if (name == "lseek") print "lseek " a[2] " " a[3]
      else if (name == "ftruncate") print "ftruncate " a[2]
      else if (name == "lstat" || args ~ /AT_SYMLINK_NOFOLLOW/) print "lstat"
      else if (name == "newfstatat" || name == "fstat" || name == "statx") print "fstat"
      else print name
    }'
}

# An open: a look at the name, the open, a look at the descriptor.
opened() {
  echo "lstat"
  echo "open $1"
  echo "fstat"
}

# The calls expected of vn_file_probe T transfers COUNT SAMPLE_SIZE.
expected_calls() {
  local count=$1 sample=$2 length=$(( $2 + 2 )) i
  opened "O_WRONLY|O_CREAT|O_EXCL|O_NONBLOCK|O_NOFOLLOW|O_CLOEXEC"
  (( count > 0 )) && echo "ftruncate 0"
  for (( i = 1; i <= count; i++ )); do echo "write $length=$length"; done
  (( count == 0 )) && echo "ftruncate 0"
  echo "fstat"
  echo "close"
  opened "O_RDONLY|O_NONBLOCK|O_NOFOLLOW|O_CLOEXEC"
  for (( i = 1; i <= count; i++ )); do echo "read $length=$length"; done
  echo "read $length=0"
  echo "close"
  echo "unlinkat"
  opened "O_RDWR|O_CREAT|O_EXCL|O_NONBLOCK|O_NOFOLLOW|O_CLOEXEC"
  for (( i = 1; i <= count; i++ )); do
    echo "lseek $(( (i - 1) * length )) SEEK_SET"
    echo "write 2=2"
    (( sample > 0 )) && echo "write $sample=$sample"
  done
  for (( i = 1; i <= count; i++ )); do
    echo "lseek $(( (i - 1) * length )) SEEK_SET"
    echo "read 2=2"
    (( sample > 0 )) && echo "read $sample=$sample"
  done
  echo "fstat"
  echo "close"
  echo "unlinkat"
}

failures=0
# count, sample size: the defaults' shape, the largest record, empty texts,
# and no lines at all.
for shape in "5 32" "2 32765" "3 0" "0 32"; do
  read -r count sample <<<"$shape"
  log="$scratch/strace-$count-$sample.log"
  # LeakSanitizer cannot work under ptrace (sanitizer builds).
  out=$(ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        VN_DRIVE_T="$scratch" strace -f -y -s 0 -e trace=desc,file -o "$log" \
        "$probe" T transfers "$count" "$sample")
  if [[ "$out" != ok ]]; then
    echo "FAIL transfers $shape: probe said: $out"; failures=$((failures + 1)); continue
  fi
  if ! diff -u <(expected_calls "$count" "$sample") \
               <(calls_on_test_file "$log") >"$scratch/diff"; then
    echo "FAIL transfers $shape: calls on the test file differ:"
    cat "$scratch/diff"
    failures=$((failures + 1))
  else
    echo "ok   transfers $shape"
  fi
done
exit $(( failures > 0 ))
