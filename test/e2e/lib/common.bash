# Shared helpers of the whole-program tests. Source it from a test script.
set -u
: "${VN_BIN:?VN_BIN names the vn binary under test}"
: "${VN_SOURCE_DIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# expect_equal NAME WANT GOT
expect_equal() {
  if [[ "$2" != "$3" ]]; then
    fail "$1: wanted [$2], got [$3]"
  fi
}

# Makes a fresh scratch directory in $work, removed at exit.
make_scratch() {
  work=$(mktemp -d /tmp/vn-e2e-XXXXXX)
  trap 'rm -rf "$work"' EXIT
}

finish() {
  if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
