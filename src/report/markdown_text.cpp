/*
 * Escapes text for Markdown after printable_text has run, so the backslashes of its escapes are
 * doubled too and still show.
 */
#include "report/markdown_text.h"

#include <string_view>

#include "report/outside_text.h"

std::string markdown_escaped(const std::string& text) {
  constexpr std::string_view kMarkup = "\\`*_[]<>|&~$#";
  std::string out;
  for (char c : printable_text(text)) {
    if (kMarkup.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}
