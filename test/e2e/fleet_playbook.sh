#!/usr/bin/env bash
# The fleet playbook against this machine under three inventory names: two
# that run in directories of their own and one whose directory is missing.
# Both runs' reports come home and the summary has a row per host and test;
# the failing host is named in it and stops neither of the others. The
# playbook installs the package system-wide, so this runs only as root in
# CI, on a machine thrown away afterwards.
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

mkdir -p "$work/alpha" "$work/beta"
cat >"$work/inventory" <<INVENTORY
alpha ansible_connection=local vn_directory=$work/alpha
beta ansible_connection=local vn_directory=$work/beta
gamma ansible_connection=local vn_directory=$work/missing
INVENTORY

ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 ANSIBLE_NOCOLOR=1 \
  ansible-playbook -i "$work/inventory" "$VN_SOURCE_DIR/deploy/fleet.yml" \
  -e "vn_package=$deb" -e "vn_reports=$work/reports" -e '{"vn_switches": "/N:50 /F:10"}' \
  >"$work/ansible.log" 2>&1
status=$?
expect_equal "playbook status" 0 "$status"
[[ $status -eq 0 ]] || cat "$work/ansible.log"

names='["Sequential write","Sequential read","Random file Creation","Stepping-by-1","Stepping-by-10","Write-by-10","Crescendo Read","Butterfly Read","Random Read/Write"]'
for host in alpha beta; do
  report="$work/reports/$host.json"
  [[ -f "$report" ]] || { fail "no report for $host"; continue; }
  expect_equal "$host format" vantrel-report "$(jq -r .format "$report")"
  expect_equal "$host ending" complete "$(jq -r .ending.kind "$report")"
  expect_equal "$host settings" "50 10" "$(jq -r '"\(.settings.record_count) \(.settings.sample_size)"' "$report")"
  expect_equal "$host directory" "$work/$host" "$(jq -r .drive.directory "$report")"
  expect_equal "$host tests" "$(jq -c . <<<"$names")" "$(jq -c '[.tests[].name]' "$report")"
  [[ -e "$work/$host/TEST\$\$VN.SPD" ]] && fail "$host left its test file"
done
[[ -e "$work/reports/gamma.json" ]] && fail "a report came home for the failing host"

summary="$work/reports/summary.md"
if [[ -f "$summary" ]]; then
  expect_equal "summary header" "| host | test | seconds | MiB/s | ending |" "$(sed -n 1p "$summary")"
  for host in alpha beta; do
    # Every test once, in run order, with a time and a rate.
    got=$(awk -F' \\| ' -v h="| $host" '$1 == h { print $2 }' "$summary" | jq -R . | jq -sc .)
    expect_equal "$host rows" "$(jq -c . <<<"$names")" "$got"
    awk -F' \\| ' -v h="| $host" '$1 == h && !($3 ~ /^[0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/ && $4 ~ /^[0-9.]+$|^-$/ && $5 == "complete |") { bad = 1 } END { exit bad }' \
      "$summary" || fail "$host rows lack a time, a rate or the ending: $(grep "^| $host " "$summary")"
  done
  grep -q "^| gamma | (no report) | | | failed at 'Run vn': " "$summary" ||
    fail "the failing host is not named in the summary: $(grep '^| gamma' "$summary")"
else
  fail "no summary.md"
fi

if ! $installed_before; then
  apt-get -y -o DPkg::Lock::Timeout=300 remove vantrel >"$work/apt.log" 2>&1 ||
    fail "apt-get remove: $(cat "$work/apt.log")"
fi
finish
