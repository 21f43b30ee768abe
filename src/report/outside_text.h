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

// `text` for a person to read, on one line, in well-formed UTF-8, every
// byte of it still to be seen: a backslash is doubled; a line feed, a
// carriage return and a tab are written "\n", "\r" and "\t", any other C0
// control, DEL and each byte that is not UTF-8 as "\x" and two hex digits;
// the C1 controls, the line and paragraph separators and the bidirectional
// marks, embeddings, overrides and isolates, which would move or turn the
// text around them, as "\u" and four hex digits: the escapes of a shell's
// $'...'. A directory named /tmp/a, a line feed, b and the byte 0xFF shows
// as /tmp/a\nb\xff.
std::string printable_text(std::string_view text);

// `text`'s exact bytes: printable ASCII as it is but "%", every other byte
// (a blank, a control, any byte from 0x80) as "%" and two upper-case hex
// digits ("/tmp/a b\xff" gives "/tmp/a%20b%FF"), as a URL's path is
// written, so that any percent-decoder gives the bytes back.
std::string percent_encoded(std::string_view text);
