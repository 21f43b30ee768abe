#!/usr/bin/env bash
# The manual page renders without a warning from groff or mandoc, and names
# the version the program prints.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
command -v groff >/dev/null 2>&1 || skip "groff is not installed"
command -v mandoc >/dev/null 2>&1 || skip "mandoc is not installed"
page="$VN_SOURCE_DIR/man/vn.1"

# lint NAME COMMAND...: the command must pass and say nothing.
lint() {
  local name=$1 said
  shift
  if ! said=$("$@" 2>&1) || [[ -n "$said" ]]; then
    fail "$name: ${said:-failed without a message}"
  fi
}
lint "groff -man -ww -z" groff -man -ww -z "$page"
lint "mandoc -T lint" mandoc -T lint "$page"

# "Vantrel v2.6" from the program, "Vantrel 2.6" in the page's title line.
version=$("$VN_BIN" --version)
title=$(sed -n 's/^\.TH VN 1 [0-9-]* "\(Vantrel [^"]*\)".*/\1/p' "$page")
expect_equal "version in the title line" "${version/ v/ }" "$title"

finish
