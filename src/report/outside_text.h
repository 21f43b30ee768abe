// Text that comes from outside the program (a directory name, the mount
// table, a device's model, the command line) made fit for a report: such
// text may hold any bytes, line ends and control characters included, and
// need not be UTF-8.
#pragma once

#include <string>
#include <string_view>

// True when `text` is well-formed UTF-8: no stray or missing continuation
// bytes, no overlong form, no surrogate, nothing above U+10FFFF.
bool is_utf8(std::string_view text);

// `text` as well-formed UTF-8: each byte that does not belong to a
// well-formed sequence becomes U+FFFD; everything else is kept as it is.
std::string utf8_or_replacement(std::string_view text);

// `text` for a person to read, on one line: as utf8_or_replacement, and no
// character that would move the text or turn it around. The C0 controls
// and DEL are shown as their control pictures (a line feed as U+240A, a tab
// as U+2409); the C1 controls, the line and paragraph separators and the
// bidirectional marks, embeddings, overrides and isolates as U+FFFD.
std::string printable_text(std::string_view text);

// `text`'s exact bytes: printable ASCII as it is but "%", every other byte
// (a blank, a control, any byte from 0x80) as "%" and two upper-case hex
// digits ("/tmp/a b\xff" gives "/tmp/a%20b%FF"), as a URL's path is
// written, so that any percent-decoder gives the bytes back.
std::string percent_encoded(std::string_view text);
