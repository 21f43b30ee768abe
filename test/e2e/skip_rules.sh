#!/usr/bin/env bash
# The shared library's ways of leaving out what a machine lacks a tool or a
# right for: outside CI a skip is status 77 (or 1 once a check has failed)
# and the rest of the test goes on after a skipped part; with CI=true each
# of them is a failure, so that a CI machine that lost strace or root does
# not pass by skipping.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
lib="$VN_SOURCE_DIR/test/e2e/lib/common.bash"

# outcome CI STEPS: the status and the last line of a script that sources
# the library and runs STEPS, with CI set to CI ("" for unset).
outcome() {
  local ci=$1 steps=$2 out status
  out=$(env -u CI ${ci:+CI=$ci} bash -c "source '$lib'; $steps; echo went on; finish" 2>&1)
  status=$?
  echo "$status ${out##*$'\n'}"
}

while IFS='|' read -r ci steps want; do
  expect_equal "CI=${ci:-unset}: $steps" "$want" "$(outcome "$ci" "$steps")"
done <<'CASES'
|skip "no strace"|77 SKIP: no strace
|skip_rest "not root"|77 SKIP: not root
|fail early; skip_rest "not root"|1 1 check(s) failed
|skip_part "no tmux"|0 all checks passed
false|skip "no strace"|77 SKIP: no strace
true|skip "no strace"|1 FAIL: no strace (CI=true: every tool and right a test needs must be there)
true|skip_rest "not root"|1 FAIL: not root (CI=true: every tool and right a test needs must be there)
true|skip_part "no tmux"|1 1 check(s) failed
CASES

# A skipped part outside CI says so and the rest of the test still runs.
said=$(env -u CI bash -c "source '$lib'; skip_part 'no tmux'; echo went on; finish" 2>&1)
[[ $said == *"SKIP: no tmux"*"went on"* ]] || fail "skip_part outside CI: $said"

finish
