/*
 * Turns terminal input into key texts along two routes: key codes and characters that curses has
 * already decoded, and raw escape sequences cut from a caller's buffer. On the raw route,
 * escape_sequence_length first finds where the key at the front ends, and
 * console_key_from_sequence then expects exactly that piece. Alt with a character ends in
 * console_key_from_alt. No state is kept between calls.
 */
#include "terminal/terminal_key_codes.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "console/cp437.h"

namespace {

// The braces make a two-character string; built from a C string it would end at the leading zero.
std::string scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

// Scan codes of function keys F1 to F12 (DOS numbering).
int function_key_scan(int number) {
  // F1 gives 59 and F10 gives 68; F11 and F12 lie apart from that run.
  if (number <= 10) return 58 + number;
  return 122 + number;  // F11 133, F12 134
}

// F13 to F24 are Shift+F1 to F12 on xterm-like terminals, F25 to F36 Ctrl+F1 to F12.
int extra_function_key_scan(int number) {
  // F13 gives 84 and F22 gives 93. The eleventh and twelfth keys of each group again lie apart, so
  // F23 gives 135 and F35 gives 137.
  if (number >= 13 && number <= 22) return 84 + (number - 13);
  if (number == 23 || number == 24) return 135 + (number - 23);
  if (number >= 25 && number <= 34) return 94 + (number - 25);
  if (number == 35 || number == 36) return 137 + (number - 35);
  return 0;
}

int cursor_key_scan(std::uint32_t code) {
  switch (code) {
    case KEY_UP: return 72;
    case KEY_DOWN: return 80;
    case KEY_LEFT: case KEY_SLEFT: return 75;
    case KEY_RIGHT: case KEY_SRIGHT: return 77;
    case KEY_HOME: case KEY_SHOME: case KEY_A1: case KEY_FIND: return 71;  // Find: vt220 Home
    case KEY_END: case KEY_SEND: case KEY_C1: case KEY_SELECT: return 79;  // Select: vt220 End
    case KEY_PPAGE: case KEY_A3: return 73;
    case KEY_NPAGE: case KEY_C3: return 81;
    case KEY_B2: return 76;
    case KEY_IC: case KEY_SIC: return 82;
    case KEY_DC: case KEY_SDC: return 83;
    case KEY_BTAB: return 15;
    case kCursesCtrlLeft: return 115;
    case kCursesCtrlRight: return 116;
    case kCursesCtrlEnd: return 117;
    default: return -1;
  }
}

std::string from_key_code(std::uint32_t code) {
  switch (code) {
    case KEY_RESIZE: case KEY_MOUSE: return {};
    case KEY_BACKSPACE: return "\b";
    case KEY_ENTER: return "\r";
    default: break;
  }
  // KEY_F(n) is KEY_F0 + n, so the subtraction yields the key's number: KEY_F(5) becomes 5 and
  // then scan code 63.
  if (code >= static_cast<std::uint32_t>(KEY_F(1)) && code <= static_cast<std::uint32_t>(KEY_F(12)))
    return scan(function_key_scan(static_cast<int>(code - KEY_F0)));
  if (code > static_cast<std::uint32_t>(KEY_F(12)) && code <= static_cast<std::uint32_t>(KEY_F(63)))
    return scan(extra_function_key_scan(static_cast<int>(code - KEY_F0)));
  int cursor = cursor_key_scan(code);
  return scan(cursor < 0 ? 0 : cursor);
}

std::string from_character(std::uint32_t character) {
  if (character == 127) return "\b";
  if (character == 0) return scan(3);  // Ctrl+Space / Ctrl+2
  if (character < 127) return std::string(1, static_cast<char>(character));
  // Code 0 marks a character without a place in the code page; it becomes the two-byte unknown
  // key, not a lone zero byte.
  std::uint8_t code = cp437_from_unicode(static_cast<char32_t>(character));
  if (code == 0) return scan(0);
  return std::string(1, static_cast<char>(code));
}

// Scan codes of the letter keys A to Z, in the PC keyboard's layout.
constexpr unsigned char kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Scan code for the final byte of a CSI or SS3 sequence; `ctrl` when the
// sequence carries the Ctrl modifier (parameter 5).
int final_byte_scan(char final_byte, bool ctrl) {
  // Ctrl changes the result for the arrows, Home and End; the other final bytes give the same scan
  // code with or without it.
  switch (final_byte) {
    case 'A': return ctrl ? 141 : 72;
    case 'B': return ctrl ? 145 : 80;
    case 'C': return ctrl ? 116 : 77;
    case 'D': return ctrl ? 115 : 75;
    case 'H': return ctrl ? 119 : 71;
    case 'F': return ctrl ? 117 : 79;
    case 'E': return 76;
    case 'P': return 59;
    case 'Q': return 60;
    case 'R': return 61;
    case 'S': return 62;
    case 'Z': return 15;
    default: return 0;
  }
}

// Scan code for "ESC [ n ~".
int tilde_key_scan(int number) {
  switch (number) {
    case 1: case 7: return 71;
    case 2: return 82;
    case 3: return 83;
    case 4: case 8: return 79;
    case 5: return 73;
    case 6: return 81;
    // The numbers skip 16, so F5 (15) gives 63 and F6 (17) gives 64.
    case 11: case 12: case 13: case 14: case 15: return 59 + (number - 11);
    case 17: case 18: case 19: case 20: case 21: return 64 + (number - 17);
    case 23: return 133;
    case 24: return 134;
    default: return 0;
  }
}

}  // namespace

std::string console_key_from_curses(bool is_key_code, std::uint32_t code) {
  return is_key_code ? from_key_code(code) : from_character(code);
}

std::string console_key_from_alt(std::uint32_t character) {
  if (character >= 'a' && character <= 'z') return scan(kLetterScans[character - 'a']);
  if (character >= 'A' && character <= 'Z') return scan(kLetterScans[character - 'A']);
  // The scan codes follow the key row: 1 to 9 give 120 to 128, then 0, minus and equals continue
  // with 129 to 131.
  if (character >= '1' && character <= '9') return scan(120 + static_cast<int>(character - '1'));
  if (character == '0') return scan(129);
  if (character == '-') return scan(130);
  if (character == '=') return scan(131);
  return scan(0);
}

std::size_t escape_sequence_length(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  char kind = bytes[1];
  if (kind == '\033') {
    if (bytes.size() < 3) return 0;
    // After two ESCs the third byte decides. ESC ESC x gives 1, leaving the second ESC for the
    // next key, while ESC ESC [ A gives 4: the inner sequence's 3 and the ESC before it.
    if (bytes[2] != '[' && bytes[2] != 'O') return 1;
    std::size_t rest = escape_sequence_length(bytes.substr(1));
    return rest == 0 ? 0 : rest + 1;
  }
  if (kind == 'O') return bytes.size() < 3 ? 0 : 3;
  if (kind != '[') return 2;
  // Linux console F1 to F5: ESC [ [ A to E.
  if (bytes.size() >= 3 && bytes[2] == '[') return bytes.size() < 4 ? 0 : 4;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    // A byte in this range ends a CSI sequence: ESC [ 1 ; 5 C has its final byte at index 6 - 1,
    // so the length is 6.
    if (byte >= 0x40 && byte <= 0x7E) return i + 1;
    // The offending byte is left out of the length, so it stays in the buffer and starts the next
    // key.
    if (byte < 0x20 || byte > 0x3F) return i;  // not part of a sequence: cut it here
  }
  return 0;
}

std::string console_key_from_sequence(std::string_view sequence) {
  if (sequence == "\033") return "\033";
  // From here on the sequence has a single ESC, which the size checks below depend on.
  if (sequence.size() > 2 && sequence[1] == '\033') sequence.remove_prefix(1);
  if (sequence.size() == 2) return console_key_from_alt(static_cast<unsigned char>(sequence[1]));
  if (sequence.size() == 3 && sequence[1] == 'O') return scan(final_byte_scan(sequence[2], false));
  if (sequence.size() == 4 && sequence[1] == '[' && sequence[2] == '[') {
    char letter = sequence[3];
    return scan(letter >= 'A' && letter <= 'E' ? 59 + (letter - 'A') : 0);
  }
  if (sequence.size() < 3 || sequence[1] != '[') return scan(0);
  // ESC [ params final: params are numbers separated by ';'.
  int numbers[2] = {0, 0};
  // The 1-based number of the parameter being read, 0 before the first. For ESC [ 1 ; 5 C it ends
  // as 2 with numbers {1, 5}, so Ctrl is set and the scan code is 116.
  int count = 0;
  for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
    char byte = sequence[i];
    if (byte >= '0' && byte <= '9') {
      if (count == 0) count = 1;
      // Testing against 1000 before multiplying keeps a value at 9999 or less, so a long run of
      // digits cannot overflow. Digits of a third or later parameter are skipped.
      if (count <= 2 && numbers[count - 1] < 1000) numbers[count - 1] = numbers[count - 1] * 10 + (byte - '0');
    } else if (byte == ';') {
      ++count;
      if (count == 1) count = 2;  // an empty first parameter
    } else {
      return scan(0);
    }
  }
  char final_byte = sequence.back();
  bool ctrl = count >= 2 && numbers[1] == 5;
  if (final_byte == '~') return scan(tilde_key_scan(numbers[0]));
  return scan(final_byte_scan(final_byte, ctrl));
}
