// Outside text of any bytes through the reports: the UTF-8 repair, the
// printable form read back into the very bytes, the percent-encoding
// decoded back; and the text as every outside text of a report at once,
// which must leave the Markdown and the HTML well-formed UTF-8 with their
// lines as for a plain name, and the JSON a document that parses and gives
// the bytes back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "report/html_report.h"
#include "report/json_report.h"
#include "report/markdown_report.h"
#include "report/outside_text.h"
#include "report_fixture.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  std::abort();
}

unsigned hex_number(std::string_view text, std::size_t at, std::size_t digits) {
  check(at + digits <= text.size());
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 16 + hex_value(text[at + i]);
  return value;
}

// The bytes that printable_text's escapes stand for.
std::string unescaped(std::string_view shown) {
  std::string bytes;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      bytes += shown[i];
      continue;
    }
    check(i + 1 < shown.size());
    const char kind = shown[++i];
    if (kind == '\\') {
      bytes += '\\';
    } else if (kind == 'n') {
      bytes += '\n';
    } else if (kind == 'r') {
      bytes += '\r';
    } else if (kind == 't') {
      bytes += '\t';
    } else if (kind == 'x') {
      bytes += static_cast<char>(hex_number(shown, i + 1, 2));
      i += 2;
    } else if (kind == 'u') {
      // Only code points from U+0080 to U+FFFF are written so.
      const unsigned code = hex_number(shown, i + 1, 4);
      check(code >= 0x80);
      if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
      } else {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      }
      bytes += static_cast<char>(0x80 | (code & 0x3F));
      i += 4;
    } else {
      std::abort();
    }
  }
  return bytes;
}

std::string percent_decoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      bytes += static_cast<char>(hex_number(text, i + 1, 2));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

long line_count(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::string repaired = utf8_or_replacement(text);
  check(is_utf8(repaired));
  check(!is_utf8(text) || repaired == text);

  const std::string shown = printable_text(text);
  check(is_utf8(shown));
  check(std::none_of(shown.begin(), shown.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  }));
  check(unescaped(shown) == text);

  const std::string encoded = percent_encoded(text);
  check(std::all_of(encoded.begin(), encoded.end(), [](char c) { return c > 0x20 && c < 0x7F; }));
  check(percent_decoded(encoded) == text);

  static const RunReport plain = hostile_report("/srv/data");
  static const long markdown_lines = line_count(markdown_report(plain));
  static const long html_lines = line_count(html_report(plain));
  const RunReport report = hostile_report(text);
  const std::string md = markdown_report(report);
  check(is_utf8(md) && line_count(md) == markdown_lines);
  const std::string html = html_report(report);
  check(is_utf8(html) && line_count(html) == html_lines);
  const nlohmann::json doc = nlohmann::json::parse(json_report(report));
  const nlohmann::json& directory = doc["drive"]["directory"];
  check(directory == repaired);
  if (doc["drive"].contains("directory_bytes")) {
    check(percent_decoded(doc["drive"]["directory_bytes"].get<std::string>()) == text);
  } else {
    check(is_utf8(text));
  }
  return 0;
}
