// Checks how terminal input becomes the console's key strings, from curses key codes, typed
// characters, Alt characters and raw escape sequences, and how code page 437 maps to Unicode and
// back. A key is one byte for a character, a NUL and a scan code for other keys, or an empty
// string for no key. For raw input, escape_sequence_length() first tells how many bytes belong to
// the key, and console_key_from_sequence() then converts just those.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "terminal/terminal_key_codes.h"

namespace {

// Built from a list of characters because a C string would end at the NUL. scan(0) is therefore
// two NUL bytes, a key without a code, and differs from the empty string.
std::string scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

TEST(TerminalKeyCodes, CursesKeyCodesBecomeScanCodes) {
  struct Case {
    int code;
    std::string text;
  };
  // F1 to F10 run on from 59, so F5 is 59 + 4 = 63, but F11 and F12 have 133 and 134. A resize or
  // mouse event is no key and gives an empty string.
  const Case cases[] = {
      {KEY_UP, scan(72)},       {KEY_DOWN, scan(80)},          {KEY_LEFT, scan(75)},
      {KEY_RIGHT, scan(77)},    {KEY_HOME, scan(71)},          {KEY_END, scan(79)},
      {KEY_IC, scan(82)},       {KEY_DC, scan(83)},            {kCursesCtrlLeft, scan(115)},
      {kCursesCtrlRight, scan(116)}, {kCursesCtrlEnd, scan(117)}, {KEY_F(1), scan(59)},
      {KEY_F(5), scan(63)},     {KEY_F(10), scan(68)},         {KEY_F(11), scan(133)},
      {KEY_F(12), scan(134)},   {KEY_BACKSPACE, "\b"},         {KEY_ENTER, "\r"},
      {KEY_FIND, scan(71)},     {KEY_SELECT, scan(79)},        {KEY_NPAGE, scan(81)},
      // Keys without a DOS counterpart still end a wait for any key.
      {KEY_F(50), scan(0)},     {KEY_MAX + 7, scan(0)},
      {KEY_RESIZE, ""},         {KEY_MOUSE, ""},
  };
  // The flag tells a curses key code (true) from a typed character (false), as the same number can
  // mean either.
  for (const Case& c : cases)
    EXPECT_EQ(console_key_from_curses(true, static_cast<std::uint32_t>(c.code)), c.text) << "key code " << c.code;
}

TEST(TerminalKeyCodes, TypedCharactersKeepTheirCode) {
  struct Case {
    std::uint32_t character;
    std::string text;
  };
  // Both 8 and 127 give a backspace. Character 0 becomes NUL and 3, since a lone NUL would look
  // like the first half of a two-byte key.
  const Case cases[] = {
      {'a', "a"},  {'Z', "Z"},  {' ', " "},       {13, "\r"},     {9, "\t"},      {27, "\033"},
      {3, "\3"},   {8, "\b"},   {127, "\b"},      {0, scan(3)},   {U'\u00E9', "\x82"},
      {U'\u2502', "\xB3"},
      // Without a code page 437 code the key is still a key, one that the
      // console has no code for.
      {U'\u20AC', scan(0)}, {U'\U0001F600', scan(0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(console_key_from_curses(false, c.character), c.text) << "character " << c.character;
}

TEST(TerminalKeyCodes, AltKeysHaveTheScanCodeOfTheirKey) {
  struct Case {
    std::uint32_t character;
    int scan_code;
  };
  // Letters go by their place on the keyboard, not the alphabet, and case makes no difference: q
  // to p are 16 to 25. The digits run from 120 for 1 to 129 for 0, which comes after 9.
  const Case cases[] = {{'x', 45}, {'X', 45}, {'q', 16}, {'p', 25}, {'a', 30}, {'l', 38},
                        {'z', 44}, {'m', 50}, {'1', 120}, {'9', 128}, {'0', 129}, {'-', 130},
                        {'=', 131}, {'[', 0},  {' ', 0},  {U'\u00E9', 0}};
  for (const Case& c : cases)
    EXPECT_EQ(console_key_from_alt(c.character), scan(c.scan_code)) << "character " << c.character;
}

TEST(TerminalKeyCodes, EscapeSequencesBecomeOneKey) {
  struct Case {
    std::string bytes;
    std::size_t length;  // of the complete sequence, 0 when more is needed
    std::string text;
  };
  // In "1;5D" the 5 stands for Ctrl and selects the Ctrl-Left code; with 2, for Shift, the key
  // keeps its plain code. A complete but unknown sequence such as "[99~" is still taken whole, as
  // one key with code 0, so that its bytes are not read as typed characters.
  const Case cases[] = {
      {"\033[A", 3, scan(72)},     {"\033[D", 3, scan(75)},      {"\033OP", 3, scan(59)},
      {"\033[15~", 5, scan(63)},   {"\033[21~", 5, scan(68)},    {"\033[24~", 5, scan(134)},
      {"\033[2~", 4, scan(82)},    {"\033[3~", 4, scan(83)},     {"\033[1;5D", 6, scan(115)},
      {"\033[1;5C", 6, scan(116)}, {"\033[1;5F", 6, scan(117)},  {"\033[[B", 4, scan(60)},
      {"\033[1;2A", 6, scan(72)},  {"\033[99~", 5, scan(0)},
      // Alt and a character: one key, whatever follows it.
      {"\033x", 2, scan(45)},      {"\033xy", 2, scan(45)},      {"\033\r", 2, scan(0)},
      // ESC before a sequence (Alt with a cursor key on some terminals).
      {"\033\033[A", 4, scan(72)}, {"\033\033OP", 4, scan(59)},
      // Two ESCs that start no sequence are two keys.
      {"\033\033x", 1, "\033"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escape_sequence_length(c.bytes), c.length) << c.bytes.substr(1);
    // Converts the measured bytes alone: of ESC x y the first two are Alt-x, and y is left as the
    // next key.
    EXPECT_EQ(console_key_from_sequence(c.bytes.substr(0, c.length)), c.text) << c.bytes.substr(1);
  }
  // The length of a lone ESC is 0, as more may follow; converted as it stands, it is the Escape
  // key.
  EXPECT_EQ(console_key_from_sequence("\033"), "\033");
}

TEST(TerminalKeyCodes, EscapeSequenceLengthWaitsForTheFinalByte) {
  for (std::string partial : {"\033", "\033[", "\033[1;5", "\033O", "\033[[", "\033\033", "\033\033["})
    EXPECT_EQ(escape_sequence_length(partial), 0u) << partial.substr(1);
  // The following key is not swallowed into the sequence.
  EXPECT_EQ(escape_sequence_length("\033[Ax"), 3u);
  // A carriage return cannot be part of the sequence, so the broken sequence ends after its three
  // bytes and Enter stays a key of its own.
  EXPECT_EQ(escape_sequence_length("\033[1\r"), 3u);
}

TEST(Cp437, GlyphsRoundTrip) {
  struct Case {
    std::uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {{0xB3, U'\u2502'}, {0xDB, U'\u2588'}, {0x01, U'\u263A'},
                        {0x80, U'\u00C7'}, {0x7F, U'\u2302'}, {0xFF, U'\u00A0'},
                        {0xE1, U'\u00DF'}, {'A', U'A'}};
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.code), c.glyph) << int(c.code);
    EXPECT_EQ(cp437_from_unicode(c.glyph), c.code) << int(c.code);
  }
  // Not a round trip: code 0 shows as a blank, whose own code is 32.
  EXPECT_EQ(cp437_to_unicode(0), U' ');
}

TEST(Cp437, EveryCodeHasOneGlyphAndAPrintableStandin) {
  // An int, because an 8-bit counter would wrap to 0 before reaching 256. That each code comes
  // back from its glyph also proves that no two codes share one.
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(cp437_from_unicode(glyph), code) << code;
    char standin = cp437_ascii_standin(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(standin >= 32 && standin < 127) << code;
  }
  EXPECT_EQ(cp437_ascii_standin(0xB3), '|');
  EXPECT_EQ(cp437_ascii_standin(0x80), 'C');
}

TEST(Cp437, CharactersWithoutAGlyphGiveZero) {
  // Zero can mean "no glyph" because code 0 has none of its own. Control characters such as tab
  // and 127 get it too, although codes 9 and 127 do have glyphs, which are other Unicode
  // characters.
  for (char32_t character : {U'\u20AC', U'\u00C0', U'\t', U'\0', char32_t{127}, U'\U0001F600'})
    EXPECT_EQ(cp437_from_unicode(character), 0) << std::uint32_t(character);
  EXPECT_EQ(cp437_from_unicode(U'\u03B2'), 0xE1);  // beta typed for sharp s
}

}  // namespace
