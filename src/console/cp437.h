// Code page 437: the character set of the screen cells.
#pragma once

#include <cstdint>

// The Unicode character of the glyph for `code` (code 0 is a blank).
char32_t cp437_to_unicode(std::uint8_t code);

// A printable ASCII character that looks like the glyph for `code`, for
// terminals that cannot show the glyph itself ('?' when nothing is close).
char cp437_ascii_standin(std::uint8_t code);

// The code whose glyph is `character`, or 0 when code page 437 has none.
// Printable ASCII maps to itself; control characters map to 0.
std::uint8_t cp437_from_unicode(char32_t character);

// True when the locale's character set is UTF-8, so glyphs can be shown.
bool locale_is_utf8();
