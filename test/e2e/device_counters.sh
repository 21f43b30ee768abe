#!/usr/bin/env bash
# Which block devices a report's device counters come from (drive.devices)
# on real file systems: none on a tmpfs; the loop device under ext4, and
# under an overlay whose upper directory is on that ext4; every device of a
# btrfs file system on two loop devices, whose device number is an
# anonymous one. The tests' counters are checked against the devices'
# own, read from outside before and after the run. Needs root, a tmpfs,
# loop devices, mkfs.ext4 and mkfs.btrfs (btrfs-progs).
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
[[ $(id -u) -eq 0 ]] || skip "not root: no mounts"
make_scratch
loops=()
cleanup() {
  unmount_all
  local loop
  for loop in "${loops[@]}"; do losetup -d "$loop" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# new_loop SIZE: a loop device on a fresh sparse file, in $loop and kept
# for the cleanup (so not run in a subshell).
new_loop() {
  local image
  image=$(mktemp "$work/disk-XXXXXX.img")
  truncate -s "$1" "$image"
  loop=$(losetup --find --show "$image") || return 1
  loops+=("$loop")
}

# writes_of DEVICE...: the write requests the devices completed so far.
writes_of() {
  local device sum=0
  for device in "$@"; do
    read -r _ _ _ _ writes _ <"/sys/block/${device#/dev/}/stat"
    sum=$((sum + writes))
  done
  echo "$sum"
}

# run_on DIRECTORY NAME: a written-through run of 1000 records on the
# directory, its report in NAME.json.
run_on() {
  VN_DRIVE_X="$1" timeout 120 "$VN_BIN" /D:X /N:1000 --write-through --export-json "$work/$2.json" \
    </dev/null >/dev/null
  expect_equal "$2: status" 0 "$?"
}

# expect_counted NAME LOOP...: the report names the loop devices, and its
# tests' writes, at least one per record written through in the creation,
# are no more than the devices completed over the whole run.
expect_counted() {
  local name=$1 before=$2
  shift 2
  local after devices
  after=$(writes_of "$@")
  devices=$(printf '%s\n' "${@#/dev/}" | jq -R . | jq -sc sort)
  jq_problems "$name" "$work/$name.json" '
    (if .drive.devices != $devices then "drive.devices \(.drive.devices), not \($devices)" else empty end),
    (.tests[] | select(.device_io == null) | "\(.name): no device counters"),
    (.tests[] | select(.name == "Random file Creation" and .device_io.writes < .records)
      | "\(.name): \(.device_io.writes) device writes for \(.records) records written through"),
    ([.tests[].device_io.writes] | add | if . > $outside then
       "the tests count \(.) writes, the devices completed \($outside) over the run" else empty end)' \
    --argjson devices "$devices" --argjson outside "$((after - before))"
}

# --- A tmpfs: no block device behind it.
if mount_tmpfs "$work/t" size=16m; then
  run_on "$work/t" tmpfs
  jq_problems tmpfs "$work/tmpfs.json" '
    (if .drive.devices != null then "drive.devices \(.drive.devices)" else empty end),
    (.tests[] | select(.device_io != null) | "\(.name): device_io \(.device_io)")'
else
  skip_part "cannot mount a tmpfs: the tmpfs is left out"
fi

command -v losetup >/dev/null 2>&1 || skip_rest "no losetup: the loop devices are left out"

# --- ext4 on a loop device: the mount's own device number names it.
if ! command -v mkfs.ext4 >/dev/null 2>&1; then
  skip_part "no mkfs.ext4: ext4 is left out"
elif new_loop 64M; then
  mkdir "$work/e"
  if mkfs.ext4 -q -F "$loop" && mount "$loop" "$work/e"; then
    mounts+=("$work/e")
    before=$(writes_of "$loop")
    run_on "$work/e" ext4
    expect_counted ext4 "$before" "$loop"
    # An overlay (as a container's root is) writes its files to the upper
    # directory, here on the ext4: that loop device is counted.
    mkdir -p "$work/lower" "$work/e/upper" "$work/e/overlay-work" "$work/o"
    if mount -t overlay overlay -o "lowerdir=$work/lower,upperdir=$work/e/upper,workdir=$work/e/overlay-work" \
      "$work/o"; then
      before=$(writes_of "$loop")
      run_on "$work/o" overlay
      expect_counted overlay "$before" "$loop"
      umount "$work/o"
    else
      skip_part "cannot mount an overlay: the overlay is left out"
    fi
  else
    fail "cannot make ext4 on $loop"
  fi
else
  skip_part "no loop device: ext4 is left out"
fi

# --- btrfs on two loop devices, mounted by the second: the file system's
# devices from /sys/fs/btrfs, both counted.
if ! command -v mkfs.btrfs >/dev/null 2>&1; then
  skip_part "no mkfs.btrfs (btrfs-progs): btrfs is left out"
elif new_loop 256M && first=$loop && new_loop 256M && second=$loop; then
  mkdir "$work/b"
  if mkfs.btrfs -q -f -d single -m raid1 "$first" "$second" >/dev/null && mount "$second" "$work/b"; then
    mounts+=("$work/b")
    expect_equal "btrfs: an anonymous device number" "0" "$(stat -c %Hd "$work/b")"
    before=$(writes_of "$first" "$second")
    run_on "$work/b" btrfs
    expect_counted btrfs "$before" "$first" "$second"
  else
    fail "cannot make btrfs on $first and $second"
  fi
else
  skip_part "no loop devices: btrfs is left out"
fi

finish
