#!/usr/bin/env bash
# Reports in a directory that other users share: root names a report in a
# sticky world-writable directory where a second local user (nobody,
# through setpriv) has planted links, a FIFO or files, with the system's
# own protections off; each planted case is refused before the run with
# its target's bytes, mode and owner as they were, and what root owns
# itself still takes the report; what another user plants during the run
# is not replaced either. Then the signals while reports are
# written: a break while a FIFO waits for its reader, while a report's
# fsync is held, while a report to standard output is blocked, and the
# *Break* that reaches a reader who starts reading right after the signal.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
[[ $(id -u) -eq 0 ]] || skip "not root: no second user to plant with"
command -v setpriv >/dev/null 2>&1 || skip "setpriv is not installed"
command -v strace >/dev/null 2>&1 || skip "strace is not installed"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
late_reader=${VN_TOOLS_DIR:?VN_TOOLS_DIR is not set}/vn_late_reader
make_scratch
shared="$work/shared"
mkdir -m 1777 "$shared"
mkdir "$work/c"
chmod 711 "$work"
mkdir -m 700 "$work/secret"
printf 'secret\n' >"$work/secret/victim"
chmod 600 "$work/secret/victim"

saved=$(sysctl -n fs.protected_symlinks fs.protected_fifos fs.protected_regular | tr '\n' ' ')
restore() {
  read -r symlinks fifos regular <<<"$saved"
  sysctl -q -w fs.protected_symlinks="$symlinks" fs.protected_fifos="$fifos" fs.protected_regular="$regular"
  unmount_all
  rm -rf "$work"
}
trap restore EXIT
# The program's own rules, not the kernel's, are under test.
sysctl -q -w fs.protected_symlinks=0 fs.protected_fifos=0 fs.protected_regular=0

as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
other_vn=$(copy_for_other_user)
vn() { VN_DRIVE_C="$work/c" timeout 20 "$VN_BIN" /D:C /N:10 "$@"; }

# state FILE: its type, mode, owner and bytes (a digest), links not followed.
state() {
  local what
  what=$(stat -c '%F %a %U' "$1" 2>/dev/null) || { echo "none"; return; }
  [[ -f $1 && ! -L $1 ]] && what+=" $(sha1sum <"$1" | cut -c1-12)"
  echo "$what"
}

# --- The planted cases: refused, the target as it was -------------------
# NAME | PLANTER (other or root) | PLANT (a shell line; $s is the shared
# directory, $w the scratch one) | FILE named | TARGET watched | the line
while IFS='|' read -r name planter plant file target want; do
  export s="$shared" w="$work"
  if [[ $planter == other ]]; then as_other bash -c "$plant"; else bash -c "$plant"; fi
  file=${file//\$shared/$shared}
  target=${target//\$shared/$shared}
  target=${target//\$work/$work}
  want=${want//\$shared/$shared}
  before=$(state "$target")
  vn --export-json "$file" </dev/null >"$work/out.txt" 2>"$work/err.txt"
  expect_equal "$name: status" 2 "$?"
  expect_equal "$name: line" "$want" "$(cat "$work/err.txt")"
  [[ -s $work/out.txt ]] && fail "$name: something was drawn"
  expect_equal "$name: the target" "$before" "$(state "$target")"
  expect_equal "$name: left in the shared directory" "" "$(find "$shared" -name '.*')"
  rm -rf "${shared:?}"/*
done <<'EOF'
another's link to a root file|other|ln -s $w/secret/victim $s/r.json|$shared/r.json|$work/secret/victim|vn: --export-json: cannot follow $shared/r.json: another user's link in a sticky directory
another's dangling link|other|ln -s $w/secret/new.json $s/r.json|$shared/r.json|$work/secret/new.json|vn: --export-json: cannot follow $shared/r.json: another user's link in a sticky directory
another's link to a device|other|ln -s /dev/null $s/r.json|$shared/r.json|/dev/null|vn: --export-json: cannot follow $shared/r.json: another user's link in a sticky directory
another's link on the way|other|ln -s $w/secret $s/dir|$shared/dir/victim|$work/secret/victim|vn: --export-json: cannot follow $shared/dir: another user's link in a sticky directory
another's FIFO|other|mkfifo -m 666 $s/r.json|$shared/r.json|$shared/r.json|vn: --export-json: cannot write $shared/r.json: another user's FIFO in a sticky directory
another's file with set-id bits|other|printf mine >$s/r.json; chmod 6777 $s/r.json|$shared/r.json|$shared/r.json|vn: --export-json: cannot replace $shared/r.json: another user's file in a sticky directory
another's file behind root's link|root|setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'printf mine >$s/theirs.json'; ln -s theirs.json $s/r.json|$shared/r.json|$shared/theirs.json|vn: --export-json: cannot replace $shared/theirs.json: another user's file in a sticky directory
EOF

# A user other than root running vn meets the same line for a file a third
# user planted, though the kernel would refuse the replacing anyway.
mkdir -m 755 "$work/nc"
chown 65534:65534 "$work/nc"
setpriv --reuid=1000 --regid=1000 --clear-groups sh -c "printf theirs >$shared/third.json; chmod 666 $shared/third.json"
before=$(state "$shared/third.json")
VN_DRIVE_C="$work/nc" as_other timeout 20 "$other_vn" /D:C /N:10 --export-json "$shared/third.json" \
  </dev/null >"$work/out.txt" 2>"$work/err.txt"
expect_equal "a third user's file, vn not root: status" 2 "$?"
expect_equal "a third user's file, vn not root: line" \
  "vn: --export-json: cannot replace $shared/third.json: another user's file in a sticky directory" "$(cat "$work/err.txt")"
expect_equal "a third user's file, vn not root: the target" "$before" "$(state "$shared/third.json")"
rm -f "$shared/third.json"

# --- Planted during the run -------------------------------------------------
# The name was free at the check; something is put there while the report's
# fsync is held, after the check and before the rename. Another user's file,
# FIFO or link is not replaced (the report is not written: one line, status
# 1, the temporary file removed); root's own file is replaced as before.
# NAME | PLANTER | PLANT ($s the shared directory, $w the scratch one) |
# STATUS | the line
while IFS='|' read -r name planter plant want_status want; do
  export s="$shared" w="$work"
  want=${want//\$shared/$shared}
  VN_DRIVE_C="$work/c" strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=1000000 \
    "$VN_BIN" /D:C /N:10 --export-json "$shared/r.json" </dev/null >/dev/null 2>"$work/err.txt" &
  tracer=$!
  for ((i = 0; i < 200; i++)); do
    [[ -n $(find "$shared" -maxdepth 1 -name '.r.json.*' -size +0) ]] && break
    sleep 0.05
  done
  [[ -e $shared/r.json || -L $shared/r.json ]] && fail "$name: the name was taken before the plant"
  if [[ $planter == other ]]; then as_other bash -c "$plant"; else bash -c "$plant"; fi
  before=$(state "$shared/r.json")
  wait "$tracer"
  expect_equal "$name: status" "$want_status" "$?"
  expect_equal "$name: line" "$want" "$(cat "$work/err.txt")"
  if [[ $want_status == 0 ]]; then
    expect_equal "$name: the report" "complete root" \
      "$(jq -r .ending.kind "$shared/r.json") $(stat -c %U "$shared/r.json")"
  else
    expect_equal "$name: what was planted" "$before" "$(state "$shared/r.json")"
  fi
  expect_equal "$name: left in the shared directory" "" "$(find "$shared" -name '.*')"
  expect_equal "$name: the root file behind" "$(printf 'secret\n' | sha1sum | cut -c1-12)" \
    "$(sha1sum <"$work/secret/victim" | cut -c1-12)"
  rm -rf "${shared:?}"/*
done <<'EOF'
another's file|other|printf mine >$s/r.json; chmod 666 $s/r.json|1|vn: --export-json: could not write $shared/r.json: cannot replace $shared/r.json: another user's file put there in a sticky directory
another's FIFO|other|mkfifo -m 666 $s/r.json|1|vn: --export-json: could not write $shared/r.json: cannot replace $shared/r.json: another user's FIFO put there in a sticky directory
another's link to a root file|other|ln -s $w/secret/victim $s/r.json|1|vn: --export-json: could not write $shared/r.json: cannot replace $shared/r.json: another user's link put there in a sticky directory
root's own file|root|printf old >$s/r.json|0|
EOF

# --- What root owns takes the report --------------------------------------
# A link of root's, and one of the directory's owner where that is
# another user, are followed; the target keeps its mode and its link.
mkdir -m 700 "$work/own"
printf 'old\n' >"$work/own/target.json"
chmod 640 "$work/own/target.json"
ln -s "$work/own/target.json" "$shared/mine.json"
vn --export-json "$shared/mine.json" </dev/null >/dev/null
expect_equal "root's own link: the target" "complete 640 root" \
  "$(jq -r .ending.kind "$work/own/target.json") $(stat -c '%a %U' "$work/own/target.json")"
[[ -L $shared/mine.json ]] || fail "root's own link: the link was replaced"
mkdir -m 1777 "$work/theirs"
chown 65534:65534 "$work/theirs"
as_other ln -s "$work/own/target.json" "$work/theirs/r.json"
rm "$work/own/target.json"
vn --export-json "$work/theirs/r.json" </dev/null >/dev/null
expect_equal "the directory owner's link: the target" "complete" "$(jq -r .ending.kind "$work/own/target.json")"

# A file of root's with set-id bits: the report keeps the permission bits only.
printf 'old\n' >"$shared/setid.json"
chmod 6755 "$shared/setid.json"
vn --export-json "$shared/setid.json" </dev/null >/dev/null
expect_equal "root's set-id file: the report" "complete regular file 755 root" \
  "$(jq -r .ending.kind "$shared/setid.json") $(stat -c '%F %a %U' "$shared/setid.json")"

# Root's own FIFO in the shared directory, /dev/null, /dev/stdout to a pipe.
mkfifo "$shared/fifo"
timeout 30 cat "$shared/fifo" >"$work/fifo.out" &
reader=$!
vn --export-json "$shared/fifo" </dev/null >/dev/null
expect_equal "root's FIFO: status" 0 "$?"
wait "$reader"
expect_equal "root's FIFO: the report" "complete fifo" \
  "$(jq -r .ending.kind "$work/fifo.out") $(stat -c %F "$shared/fifo" | cut -d' ' -f1)"
before=$(stat -c '%F %a %U %t,%T' /dev/null)
vn --export-json /dev/null </dev/null >/dev/null
expect_equal "/dev/null: status" 0 "$?"
expect_equal "/dev/null: as it was" "$before" "$(stat -c '%F %a %U %t,%T' /dev/null)"
ln -s /dev/null "$shared/null.json"
vn --export-json "$shared/null.json" </dev/null >/dev/null
expect_equal "root's own link to /dev/null: status" 0 "$?"
expect_equal "root's own link to /dev/null: /dev/null as it was" "$before" "$(stat -c '%F %a %U %t,%T' /dev/null)"
[[ -L $shared/null.json ]] || fail "root's own link to /dev/null: the link was replaced"
vn --export-json >(jq -r .ending.kind >"$work/jq.out") </dev/null >/dev/null
expect_equal ">(jq .): status" 0 "$?"
for ((i = 0; i < 100; i++)); do [[ -s $work/jq.out ]] && break; sleep 0.05; done
expect_equal ">(jq .): the report" complete "$(cat "$work/jq.out")"
expect_equal "/dev/stdout to a pipe" "overall,total" \
  "$(vn --export-csv /dev/stdout </dev/null | tail -n 1 | cut -d, -f1,2)"
vn --export-json /dev/stdout </dev/null | head -c 100 >/dev/null
expect_equal "/dev/stdout to a reader that leaves early: status" 0 "${PIPESTATUS[0]}"

# --- A break while a FIFO waits for its reader -----------------------------
# After a run and in a comparison alike: the report before it is written,
# the one after it left as it was, and nothing is left behind; the program
# ends by the signal at once.
mkfifo "$work/wait.fifo"
vn --export-json "$work/saved.json" </dev/null >/dev/null
for what in run comparison; do
  if [[ $what == run ]]; then
    words=(/D:C /N:10) last=overall
  else
    words=(--compare "$work/saved.json" "$work/saved.json") last=Overall
  fi
  for signal in TERM INT HUP QUIT; do
    printf 'old\n' >"$work/after.md"
    rm -f "$work/before.csv" "$work/err.txt"
    VN_DRIVE_C="$work/c" env --default-signal=INT,QUIT "$VN_BIN" "${words[@]}" --export-csv "$work/before.csv" \
      --export-json "$work/wait.fifo" --export-markdown "$work/after.md" </dev/null >/dev/null 2>"$work/err.txt" &
    pid=$!
    case="SIG$signal while a FIFO waits ($what)"
    for ((i = 0; i < 200; i++)); do [[ -s $work/err.txt ]] && break; sleep 0.05; done
    expect_equal "$case: the line" "vn: waiting for a reader of $work/wait.fifo" "$(cat "$work/err.txt")"
    sleep 0.2
    expect_signal_ending "$case" "$pid" "$signal"
    expect_equal "$case: the report before" "$last" "$(tail -n 1 "$work/before.csv" | cut -d, -f1)"
    expect_equal "$case: the report after" old "$(cat "$work/after.md")"
    expect_equal "$case: files left" "" "$(find "$work" -maxdepth 1 -name '.*')"
  done
done

# --- A break while a report's fsync is held --------------------------------
# The report was made before the signal: it is given up, FILE left as it was.
printf 'old\n' >"$work/held.json"
VN_DRIVE_C="$work/c" strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=1500000 \
  "$VN_BIN" /D:C /N:10 --export-json "$work/held.json" </dev/null >/dev/null 2>"$work/err.txt" &
tracer=$!
for ((i = 0; i < 200; i++)); do
  temporary=$(find "$work" -maxdepth 1 -name '.held.json.*' -size +0 | head -n 1)
  [[ -n $temporary ]] && break
  sleep 0.05
done
[[ -n $temporary ]] || fail "fsync held: no temporary file was written"
traced=$(descendant "$tracer" vn)
kill -TERM "$traced"
wait "$tracer"
expect_equal "SIGTERM while fsync is held: status" 143 "$?"
expect_equal "SIGTERM while fsync is held: the report" old "$(cat "$work/held.json")"
expect_equal "SIGTERM while fsync is held: standard error" "" "$(cat "$work/err.txt")"
expect_equal "SIGTERM while fsync is held: files left" "" "$(find "$work" -maxdepth 1 -name '.*')"

# --- A report to a blocked standard output --------------------------------
# The stream fits the pipe, the report does not: the run ends by the
# signal within a second, with no line for the cut report.
VN_DRIVE_C="$work/c" "$late_reader" 15 2000 "$VN_BIN" /D:C /N:10 --export-json - </dev/null \
  >"$work/out.txt" 2>"$work/err.txt"
expect_equal "SIGTERM with the report blocked: status" 143 "$?"
grep -q "^ended after [0-9]* ms$" "$work/err.txt" || fail "SIGTERM with the report blocked: $(cat "$work/err.txt")"
expect_equal "SIGTERM with the report blocked: within a second" yes \
  "$(awk '/^ended after [0-9]+ ms$/ { print ($3 < 1000 ? "yes" : $3 " ms") }' "$work/err.txt")"

# --- The *Break* reaches a reader who starts right after the signal --------
for signal in INT TERM; do
  VN_DRIVE_C="$work/c" "$late_reader" "$(kill -l "$signal")" 0 "$VN_BIN" /D:C /N:100000000 </dev/null \
    >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  expect_equal "SIG$signal, a late reader: status" $((128 + $(kill -l "$signal"))) "$status"
  expect_equal "SIG$signal, a late reader: the end of the stream" '*Break*' "$(tail -c 7 "$work/out.txt")"
  rm -f "$work/c/TEST\$\$VN.SPD"
done
# Nobody reads: the run still ends within a second.
VN_DRIVE_C="$work/c" "$late_reader" 2 3000 "$VN_BIN" /D:C /N:100000000 </dev/null >"$work/out.txt" 2>"$work/err.txt"
expect_equal "SIGINT, nobody reads: status" 130 "$?"
expect_equal "SIGINT, nobody reads: within a second" yes \
  "$(awk '/^ended after [0-9]+ ms$/ { print ($3 < 1000 ? "yes" : $3 " ms") } /reading/ { print "no" }' "$work/err.txt")"

finish
