#!/usr/bin/env bash
# vn --compare ... --fail-slower PERCENT, the gate of a pipeline, from
# outside: reports of real runs with one test or total made slower; status
# 1 and one line per slower test on standard error after the table, 0
# otherwise; with several runs only where the ranges stand apart as well;
# the percentage with or without "%", anything else refused with status 2.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v jq >/dev/null 2>&1 || skip "jq is not installed"
make_scratch
mkdir -p "$work/c"
cd "$work"

VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:300 --export-json base.json </dev/null >/dev/null
expect_equal "one run" 0 "$?"
VN_DRIVE_C="$work/c" timeout 60 "$VN_BIN" /D:C /N:300 --runs 3 --export-json base3.json </dev/null >/dev/null
expect_equal "three runs" 0 "$?"
write=$(jq -r '.tests[0].name' base.json)

# Fixtures: the first test or the overall time of a report made slower.
jq '.tests[0].seconds *= 1.5' base.json >write50.json
jq '.totals.overall.seconds *= 3' base.json >overall200.json
jq '.tests[0].seconds *= 0.5' base.json >faster.json
# Three runs: the median 1.5 times, the ranges apart or overlapping.
jq '.tests[0] |= (.seconds_min = .seconds * 0.9 | .seconds_max = .seconds * 1.1)' base3.json >steady3.json
jq '.tests[0] |= (.seconds *= 1.5 | .seconds_min = .seconds * 0.9 | .seconds_max = .seconds * 1.1)' \
  base3.json >apart3.json
jq '.tests[0] |= (.seconds *= 1.5 | .seconds_min = .seconds * 0.5 | .seconds_max = .seconds * 1.2)' \
  base3.json >overlap3.json

# FILES|PERCENT|STATUS|LINES on standard error, ";" between them.
while IFS='|' read -r files percent want_status want_lines; do
  # shellcheck disable=SC2086  # the files are split on purpose
  timeout 20 "$VN_BIN" --compare $files --fail-slower "$percent" >out.txt 2>err.txt
  status=$?
  expect_equal "[$files $percent] status" "$want_status" "$status"
  expect_equal "[$files $percent] lines" "$want_lines" "$(paste -sd';' err.txt)"
  grep -q '^| test |' out.txt || fail "[$files $percent]: no table on standard output"
done <<EOF
base.json base.json|0|0|
base.json write50.json|10|1|vn: $write: write50.json 1.50x slower than base.json (more than 10%)
base.json write50.json|10%|1|vn: $write: write50.json 1.50x slower than base.json (more than 10%)
base.json write50.json|49.5|1|vn: $write: write50.json 1.50x slower than base.json (more than 49.5%)
base.json write50.json|60|0|
base.json faster.json|0|0|
base.json overall200.json|150|1|vn: Overall: overall200.json 3.00x slower than base.json (more than 150%)
base.json base.json write50.json overall200.json|20|1|vn: $write: write50.json 1.50x slower than base.json (more than 20%);vn: Overall: overall200.json 3.00x slower than base.json (more than 20%)
write50.json base.json|0|0|
steady3.json apart3.json|10|1|vn: $write: apart3.json 1.50x slower than steady3.json (more than 10%)
steady3.json overlap3.json|10|0|
EOF

# The lines come after the table: on a terminal or in one file, last.
timeout 20 "$VN_BIN" --compare base.json write50.json --fail-slower 10 >both.txt 2>&1
expect_equal "after the table" "vn: $write: write50.json 1.50x slower than base.json (more than 10%)" \
  "$(tail -1 both.txt)"
grep -q '^| \*\*Overall\*\* |' both.txt || fail "no table before the line"

# With the comparison's JSON on standard output, the table and the lines
# go to standard error, the lines last; the JSON stands alone.
timeout 20 "$VN_BIN" --compare base.json write50.json --fail-slower 10 --export-json - >cmp.json 2>err.txt
expect_equal "JSON on standard output: status" 1 "$?"
expect_equal "JSON on standard output" 2 "$(jq '.reports | length' cmp.json)"
expect_equal "JSON on standard output: the line last" \
  "vn: $write: write50.json 1.50x slower than base.json (more than 10%)" "$(tail -1 err.txt)"

# A percentage from 0 to 1000, with or without "%"; nothing else.
while IFS= read -r words; do
  # shellcheck disable=SC2086  # the words are split on purpose
  timeout 20 "$VN_BIN" --compare base.json write50.json $words >out.txt 2>err.txt
  expect_equal "[$words] status" 2 "$?"
  expect_equal "[$words] message" "vn: --fail-slower needs a percentage from 0 to 1000" "$(cat err.txt)"
  [[ -s out.txt ]] && fail "[$words]: something was written"
done <<'EOF'
--fail-slower
--fail-slower=
--fail-slower 1000.5
--fail-slower -5
--fail-slower 1e2
--fail-slower 10%%
--fail-slower %
--fail-slower 0x10
--fail-slower 1.2.3
--fail-slower=ten
EOF
timeout 20 "$VN_BIN" --compare base.json write50.json --fail-slower=1000% >/dev/null 2>err.txt
expect_equal "1000%: status" 0 "$?"
finish
