#!/usr/bin/env bash
# The manual page, the one full reference, names every option of the
# program's table (vn_option_table) and no other: each option has its own
# heading in the manual and stands in its synopsis.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
page="$VN_SOURCE_DIR/man/vn.1"
table=$("$VN_TOOLS_DIR/vn_option_table" | cut -d'|' -f1 | LC_ALL=C sort)
[[ -n $table ]] || fail "no table of options from vn_option_table"

# The headings of the manual's entries (.TP, then .B or .BI) that are
# options, their first word with the roff escapes undone.
headings=$(awk 'heading && /^\.BI? \\-\\-/ { print $2 } { heading = /^\.TP/ }' "$page" |
  sed 's/\\-/-/g' | LC_ALL=C sort)
expect_equal "options with a heading in the manual" "$table" "$headings"

synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$page" | sed 's/\\-/-/g')
while IFS= read -r name; do
  grep -qE -- "(^|[ []|^\.RB \[ )$name( |\]|$)" <<<"$synopsis" || fail "the manual's synopsis lacks $name"
done <<<"$table"

finish
