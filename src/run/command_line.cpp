#include "run/command_line.h"

#include <array>
#include <cmath>
#include <cstring>

#include "console/break_key.h"
#include "files/error_number.h"
#include "run/text_to_number.h"
#include "run/usage_screen.h"
#include "workload/run_settings.h"

namespace {

constexpr int kTokenSlots = 10;

void upper_case(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void trim_trailing_blanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// The tail as the system hands it over: leading blanks skipped, ended at CR
// or NUL, upper case, trailing blanks removed.
std::string prepare_tail(std::string_view raw) {
  std::size_t start = 0;
  while (start < raw.size() && raw[start] == ' ') ++start;
  std::size_t end = start;
  while (end < raw.size() && raw[end] != '\r' && raw[end] != '\0') ++end;
  std::string tail(raw.substr(start, end - start));
  upper_case(tail);
  trim_trailing_blanks(tail);
  upper_case(tail);
  return tail;
}

std::string trim_blanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void examine_token(const std::string& slot) {
  check_break();
  RunSettings& settings = run_settings();
  const std::string token = trim_blanks(slot);
  if (token == "/?") show_usage_screen();
  if (token == "/S" || token == "/R" || token == "/B") settings.test_mode = token.substr(1);
  if (token.size() <= 3) return;
  const std::string_view prefix(token.data(), 3);
  const std::string_view value = std::string_view(token).substr(3);
  if (prefix == "/D:") settings.drive_letter = token.substr(token.size() - 1);
  if (prefix == "/N:") settings.record_count = to_single_field(text_to_number(value));
  if (prefix == "/F:") settings.sample_size = to_single_field(text_to_number(value));
}

}  // namespace

CommandWords read_command_words(int argc, char** argv) {
  CommandWords words;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      words.version = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      words.help = true;
    } else {
      if (!words.tail.empty()) words.tail += ' ';
      words.tail += argv[i];
    }
  }
  return words;
}

void parse_command_line(std::string_view raw_tail) {
  check_break();
  std::string tail = prepare_tail(raw_tail);
  int slash_count = 0;
  for (char c : tail) slash_count += c == '/';
  if (slash_count == 0) return;

  std::array<std::string, kTokenSlots + 1> switch_tokens;  // slot 0 unused
  for (int k = 1; k <= slash_count; ++k) {
    check_break();
    std::size_t blank = tail.find(' ');
    const std::size_t p = blank == std::string::npos ? tail.size() : blank + 1;
    if (k > kTokenSlots) raise_error(error::kSubscriptOutOfRange, "parse_command_line");
    switch_tokens[k] = tail.substr(0, p);
    tail.erase(0, p);
  }
  for (int k = 1; k <= slash_count; ++k) examine_token(switch_tokens[k]);
}

void settle_run_settings() {
  check_break();
  RunSettings& settings = run_settings();
  if (settings.record_count == 0) settings.record_count = 10000;
  if (settings.sample_size == 0) settings.sample_size = 32;
  if (settings.sample_size > 32765) settings.sample_size = 32765;
  settings.record_length = settings.sample_size + 2;
  if (settings.sample_size > 0) {
    // The default rounding mode takes halves to the even neighbour.
    const double count = std::nearbyint(settings.sample_size);
    settings.sample_record.assign(static_cast<std::size_t>(count), '9');
  }
}
