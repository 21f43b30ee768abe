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

struct ConsoleKey {
  std::string text;      // "" when the key gives nothing
  bool refused = false;  // a typed character without a code page 437 code
};

// A key from wget_wch: `is_key_code` when it returned KEY_CODE_YES (then
// `code` is a KEY_ value or one of the codes above), otherwise `code` is the
// typed character. Unknown key codes give code 0 and scan code 0, so that
// they still end a wait for any key; KEY_RESIZE and KEY_MOUSE give "".
ConsoleKey console_key_from_curses(bool is_key_code, std::uint32_t code);

// The length of the complete escape sequence at the start of `bytes` (which
// starts with ESC), or 0 when more bytes are needed to tell.
std::size_t escape_sequence_length(std::string_view bytes);

// The key text for an escape sequence: ESC alone is 27; a known function or
// cursor key its scan code; any other sequence code 0 and scan code 0.
std::string console_key_from_sequence(std::string_view sequence);
