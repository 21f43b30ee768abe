#!/usr/bin/env bash
# The fleet playbook against this machine under several inventory names, with
# the switches and the reports folder set in the inventory: one host per
# group setting, one with switches of its own, and three that fail (a missing
# directory, an unmapped drive, an unknown option). The reports come home
# to a folder relative to the working directory, the summary has a row per
# host and test and says why each failure failed, a stale report of a failed
# host is gone, and the playbook ends with a failure. Beside the summary, vn
# compares the reports that came home, each column headed with the host's
# name: on the controller, and in a third play on a host. A second run, whose
# only host cannot be reached, still writes its summary. The playbook
# installs the package system-wide, so this runs only as root in CI, on a
# machine thrown away afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v ansible-playbook >/dev/null 2>&1 || skip "ansible-playbook is not installed"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
[[ $(id -u) -eq 0 && "${CI:-}" == "true" ]] ||
  skip "the playbook installs the package system-wide: as root in CI only"
make_scratch

installed_before=false
dpkg-query -W -f='${Status}' vantrel 2>/dev/null | grep -q 'ok installed' && installed_before=true
deb=$("$VN_SOURCE_DIR/scripts/build-package" "${VN_TOOLS_DIR:-$work}/package") ||
  { fail "build-package failed"; finish; }

mkdir -p "$work/alpha" "$work/beta" "$work/delta" "$work/epsilon" "$work/cwd/out"
cat >"$work/inventory" <<INVENTORY
alpha ansible_connection=local vn_directory=$work/alpha
beta ansible_connection=local vn_directory=$work/beta vn_switches=/S
gamma ansible_connection=local vn_directory=$work/missing
delta ansible_connection=local vn_directory=$work/delta vn_switches=/D:E
epsilon ansible_connection=local vn_directory=$work/epsilon vn_switches=--bogus
[all:vars]
vn_switches="/N:50 /F:10"
vn_reports=out
INVENTORY
# Reports of an earlier run, for hosts that bring none home this time.
echo '{"stale": true}' | tee "$work/cwd/out/gamma.json" >"$work/cwd/out/epsilon.json"

# playbook INVENTORY LOG: the playbook from $work/cwd; its status.
playbook() {
  (cd "$work/cwd" && ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 ANSIBLE_NOCOLOR=1 \
    ansible-playbook -i "$1" "$VN_SOURCE_DIR/deploy/fleet.yml" -e "vn_package=$deb" >"$2" 2>&1)
}
playbook "$work/inventory" "$work/ansible.log"
status=$?
[[ $status -ne 0 ]] || fail "the playbook ended with 0 although three hosts failed"
# The recap names the failed hosts, and only those.
for host in alpha:0 beta:0 gamma:1 delta:1 epsilon:1; do
  grep -Eq "^${host%:*} +:.* failed=${host#*:} " "$work/ansible.log" ||
    fail "recap of ${host%:*}: wanted failed=${host#*:}: $(grep -E "^${host%:*} +:" "$work/ansible.log")"
done
[[ -e "$VN_SOURCE_DIR/deploy/out" ]] && fail "the reports went beside the playbook"

# The passes' names, from the report of a short run of the program built.
mkdir -p "$work/names"
VN_DRIVE_C="$work/names" "$VN_BIN" /D:C /N:3 --export-json "$work/names/r.json" </dev/null >/dev/null
all=$(jq -c '[.tests[].name]' "$work/names/r.json")
sequential=$(jq -c '[.tests[] | select(.group == "sequential") | .name]' "$work/names/r.json")
# host, tests, settings: the switches of the group, and a host's own in
# their place.
for row in "alpha|$all|50 10 B" "beta|$sequential|10000 32 S"; do
  IFS='|' read -r host names settings <<<"$row"
  report="$work/cwd/out/$host.json"
  [[ -f "$report" ]] || { fail "no report for $host"; continue; }
  expect_equal "$host ending" complete "$(jq -r .ending.kind "$report")"
  expect_equal "$host settings" "$settings" \
    "$(jq -r '"\(.settings.record_count) \(.settings.sample_size) \(.settings.test_mode)"' "$report")"
  expect_equal "$host directory" "$work/$host" "$(jq -r .drive.directory "$report")"
  expect_equal "$host tests" "$(jq -c . <<<"$names")" "$(jq -c '[.tests[].name]' "$report")"
  [[ -e "$work/$host/TEST\$\$VN.SPD" ]] && fail "$host left its test file"
done
expect_equal "delta's report" "error 76" "$(jq -r '"\(.ending.kind) \(.ending.number)"' "$work/cwd/out/delta.json" 2>&1)"
for host in gamma epsilon; do
  [[ -e "$work/cwd/out/$host.json" ]] && fail "a report stays for $host, which brought none home"
done

summary="$work/cwd/out/summary.md"
if [[ -f "$summary" ]]; then
  expect_equal "summary header" "| host | test | seconds | MiB/s | ending |" "$(sed -n 1p "$summary")"
  for row in "alpha|$all" "beta|$sequential"; do
    IFS='|' read -r host names <<<"$row"
    # Every test once, in run order, with a time and a rate.
    got=$(awk -F' \\| ' -v h="| $host" '$1 == h { print $2 }' "$summary" | jq -R . | jq -sc .)
    expect_equal "$host rows" "$(jq -c . <<<"$names")" "$got"
    awk -F' \\| ' -v h="| $host" '$1 == h && !($3 ~ /^[0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/ && $4 ~ /^[0-9.]+$|^-$/ && $5 == "complete |") { bad = 1 } END { exit bad }' \
      "$summary" || fail "$host rows lack a time, a rate or the ending: $(grep "^| $host " "$summary")"
  done
  # Each failure with its cause: the directory as a path, the error's
  # message from the report (vn's status may follow it), vn's own line on
  # standard error.
  expect_equal "gamma's row" "| gamma | (no report) | | | failed at 'Stop without the directory': no directory $work/missing |" \
    "$(grep '^| gamma ' "$summary")"
  [[ "$(grep '^| delta ' "$summary")" == "| delta | (no test finished) | | | error 76: Please specify a valid drive"* ]] ||
    fail "delta's row: $(grep '^| delta ' "$summary")"
  expect_equal "epsilon's row" "| epsilon | (no report) | | | exit status 2; vn: unknown option --bogus |" \
    "$(grep '^| epsilon ' "$summary")"
else
  fail "no summary.md"
fi

# The comparison of the three reports that came home (delta's holds no
# test), by the controller's vn: the Markdown headed with the hosts' names,
# the note of the outliers, and the page.
compare="$work/cwd/out/compare.md"
if [[ -f "$compare" ]]; then
  expect_equal "comparison heading" "| test | alpha | beta | delta |" "$(grep '^| test ' "$compare")"
  grep -q '^Against the median of the 3 reports, beyond 1.5x either way: ' "$compare" ||
    fail "no outlier note: $(cat "$compare")"
  grep -q '^| Sequential write | [0-9.]* s, .*x the median' "$compare" ||
    fail "no ratio to the median: $(grep '^| Sequential write' "$compare")"
  grep -q '<th class="report"[^>]*>beta</th>' "$work/cwd/out/compare.html" ||
    fail "the page has no column for beta"
else
  fail "no compare.md beside the summary: $(ls "$work/cwd/out")"
fi
[[ -e "$work/cwd/out/gamma.json" ]] && fail "gamma's report came back"

# On a host instead of the controller, with a threshold of its own: the
# reports are copied to alpha and the comparison fetched from there.
cat >"$work/two" <<INVENTORY
alpha ansible_connection=local vn_directory=$work/alpha
beta ansible_connection=local vn_directory=$work/beta
[all:vars]
vn_switches="/S /N:50"
vn_reports=two
vn_compare_on_controller=false
vn_outlier_ratio=2
INVENTORY
playbook "$work/two" "$work/two.log" || fail "the two-host play failed: $(tail -20 "$work/two.log")"
grep -q "TASK \[Compare there\]" "$work/two.log" || fail "the comparison was not made on a host"
expect_equal "two-host heading" "| test | alpha | beta |" "$(grep '^| test ' "$work/cwd/two/compare.md" 2>&1)"
[[ -f "$work/cwd/two/compare.html" ]] || fail "no compare.html from the host"

# A play whose every host is unreachable still writes its summary, in the
# default folder under the working directory.
echo "zeta ansible_connection=ssh ansible_host=127.0.0.1 ansible_port=1" >"$work/unreachable"
playbook "$work/unreachable" "$work/unreachable.log"
status=$?
[[ $status -ne 0 ]] || fail "the playbook ended with 0 although its only host was unreachable"
[[ "$(grep '^| zeta ' "$work/cwd/reports/summary.md" 2>&1)" == "| zeta | (no report) | | | failed at '"* ]] ||
  fail "the unreachable host is not in the summary: $(cat "$work/cwd/reports/summary.md" 2>&1)"

if ! $installed_before; then
  apt-get -y -o DPkg::Lock::Timeout=300 remove vantrel >"$work/apt.log" 2>&1 ||
    fail "apt-get remove: $(cat "$work/apt.log")"
fi
finish
