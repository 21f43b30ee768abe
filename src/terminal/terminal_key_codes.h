// How keys read from a terminal become the console's key texts: one
// character for a key with a character code (Enter 13, Backspace 8), or code
// 0 and the key's scan code for function and cursor keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Key codes this program binds with define_key for keys that terminfo
// describes only through extended capabilities. Far above the codes the
// curses library hands out itself.
inline constexpr int kCursesCtrlLeft = 0x7000;
inline constexpr int kCursesCtrlRight = 0x7001;
inline constexpr int kCursesCtrlEnd = 0x7002;

// A key from wget_wch: `is_key_code` when it returned KEY_CODE_YES (then
// `code` is a KEY_ value or one of the codes above), otherwise `code` is the
// typed character. Unknown key codes, and typed characters that code page
// 437 lacks (a euro sign), give code 0 and scan code 0, so that they still
// end a wait for any key; KEY_RESIZE and KEY_MOUSE give "".
std::string console_key_from_curses(bool is_key_code, std::uint32_t code);

// Alt with a typed character, which terminals send as ESC and then the
// character: code 0 and the scan code of the letter or digit key (Alt+X is
// 0, 45), or code 0 and scan code 0 for any other character.
std::string console_key_from_alt(std::uint32_t character);

// The length of the complete escape sequence at the start of `bytes` (which
// starts with ESC), or 0 when more bytes are needed to tell. ESC and one
// character is one key (Alt and the character); ESC before a CSI or SS3
// sequence is one key with it; ESC before an ESC that starts no sequence
// is a key of its own.
std::size_t escape_sequence_length(std::string_view bytes);

// The key text for an escape sequence: ESC alone is 27; ESC and a character
// as console_key_from_alt; a known function or cursor key its scan code (an
// ESC before it dropped); any other sequence code 0 and scan code 0.
std::string console_key_from_sequence(std::string_view sequence);
