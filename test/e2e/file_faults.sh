#!/usr/bin/env bash
# Real faults under the file services: a full drive, a read-only drive and
# a symbolic link planted at the test file's name. The mounts need root;
# without root, or when mounting fails, only the link checks run and the
# test counts as skipped.
set -euo pipefail

probe="${VN_TOOLS_DIR:?}/vn_file_probe"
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

mount_tmpfs() {  # mount_tmpfs DIR OPTIONS
  mkdir -p "$1"
  mount -t tmpfs -o "$2" vn-test "$1" 2>/dev/null || return 1
  mounts+=("$1")
}

if [[ $(id -u) -ne 0 ]]; then
  echo "not root: full and read-only drives skipped"
  exit $(( failures > 0 ? 1 : 77 ))
fi
if ! mount_tmpfs "$scratch/full" size=64k; then
  echo "cannot mount tmpfs: full and read-only drives skipped"
  exit $(( failures > 0 ? 1 : 77 ))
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
