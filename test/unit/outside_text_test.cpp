/*
 * Checks how text of unknown bytes is judged and repaired as UTF-8, written visibly on one line,
 * and percent-encoded. The first two tests run tables of byte strings through the functions and
 * label each case with percent_encoded, whose own results the last test pins down.
 */
#include "report/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// U+FFFD in UTF-8. The table expects one for each byte outside a well-formed sequence, so the
// overlong E0 80 AF gives three, not one.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(OutsideText, WellFormedUtf8) {
  const struct {
    // A std::string, since the case a, NUL, b is built with its length 3; a char pointer would end
    // it at the NUL.
    std::string text;
    bool utf8;
    std::string repaired;
  } cases[] = {
      {"", true, ""},
      {"/srv/data", true, "/srv/data"},
      {"/tmp/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xBE", true, "/tmp/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xBE"},
      {std::string("a\0b", 3), true, std::string("a\0b", 3)},
      {"/srv/\xFF\xFE", false, "/srv/" + kFffd + kFffd},  // bytes that start nothing
      {"caf\xE9", false, "caf" + kFffd},                   // Latin-1
      {"\xC3", false, kFffd},                               // cut short at the end
      {"\xE2\x82x", false, kFffd + kFffd + "x"},            // cut short before a letter
      {"\x80", false, kFffd},                               // a lone continuation
      {"\xC0\xAF", false, kFffd + kFffd},                   // overlong "/"
      {"\xE0\x80\xAF", false, kFffd + kFffd + kFffd},       // overlong "/"
      {"\xED\xA0\x80", false, kFffd + kFffd + kFffd},       // a surrogate
      {"\xF4\x90\x80\x80", false, kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},             // U+10FFFF itself
  };
  for (const auto& c : cases) {
    // Encoded because a raw case may hold a NUL or broken UTF-8: caf and the byte E9 show as
    // caf%E9.
    SCOPED_TRACE(percent_encoded(c.text));
    EXPECT_EQ(is_utf8(c.text), c.utf8);
    EXPECT_EQ(utf8_or_replacement(c.text), c.repaired);
  }
}

TEST(OutsideText, PrintableOnOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp/md\n\n# Injected", "/tmp/md\\n\\n# Injected"},
      {"a\tb\rc", "a\\tb\\rc"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"esc\x1B[2J del\x7F bell\a", "esc\\x1b[2J del\\x7f bell\\x07"},
      {"C:\\dir\\n", "C:\\\\dir\\\\n"},  // a backslash of its own is doubled
      {"c1\xC2\x85 ls\xE2\x80\xA8", "c1\\u0085 ls\\u2028"},      // NEL, line separator
      {"abc\xE2\x80\xAE" "cba", "abc\\u202ecba"},                // right-to-left override
      {"isolate\xE2\x81\xA6", "isolate\\u2066"},
      {"bad\xFF\xC3", "bad\\xff\\xc3"},
      {"\xE2\x82x", "\\xe2\\x82x"},
      {"caf\xC3\xA9 \xE2\x82\xAC | <b> & \"", "caf\xC3\xA9 \xE2\x82\xAC | <b> & \""},  // markup is the writers'
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(percent_encoded(text));
    EXPECT_EQ(printable_text(text), want);
    // Holds for the ill-formed inputs too, as their bad bytes become ASCII escapes.
    EXPECT_TRUE(is_utf8(printable_text(text)));
  }
}

TEST(OutsideText, PercentEncodedKeepsEveryByte) {
  EXPECT_EQ(percent_encoded("/srv/data-1_x.y~"), "/srv/data-1_x.y~");
  EXPECT_EQ(percent_encoded("/tmp/a b\xFF"), "/tmp/a%20b%FF");
  // The percent sign is itself encoded, or a decoder would take it for an escape.
  EXPECT_EQ(percent_encoded("100%\n"), "100%25%0A");
  EXPECT_EQ(percent_encoded(std::string("\0\x7F\x80", 3)), "%00%7F%80");
  EXPECT_EQ(percent_encoded("caf\xC3\xA9"), "caf%C3%A9");
}

}  // namespace
