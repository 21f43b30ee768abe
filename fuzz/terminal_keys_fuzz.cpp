// The terminal key decoder over arbitrary bytes: the input is cut into keys
// as the terminal reader cuts it (an escape sequence as soon as it is
// complete, what is there when the wait for more runs out), and every key
// text is a character or code 0 and a scan code. The curses and Alt key
// mappings get the same bytes as character and key codes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "terminal/terminal_key_codes.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check_key_text(const std::string& key) {
  require(key.size() == 1 || (key.size() == 2 && key[0] == '\0'));
}

void check_sequences(std::string_view bytes) {
  while (!bytes.empty()) {
    if (bytes[0] != '\033') {
      bytes.remove_prefix(1);
      continue;
    }
    std::size_t length = escape_sequence_length(bytes);
    require(length <= bytes.size());
    // The first bytes that decide the sequence: before them it is
    // incomplete; from them on, whatever follows, it has the same length.
    std::size_t decided = 1;
    while (decided <= bytes.size() && decided <= 64 &&
           escape_sequence_length(bytes.substr(0, decided)) == 0)
      ++decided;
    if (decided <= bytes.size() && decided <= 64) {
      require(length != 0 && length <= decided);
      for (std::size_t longer = decided; longer <= bytes.size() && longer <= decided + 8; ++longer)
        require(escape_sequence_length(bytes.substr(0, longer)) == length);
    }
    if (length == 0) {
      // The wait for more ran out: take what came, but two ESCs are two keys.
      length = bytes.size() >= 2 && bytes[1] == '\033' ? 1 : bytes.size();
    }
    check_key_text(console_key_from_sequence(bytes.substr(0, length)));
    bytes.remove_prefix(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_sequences(bytes);
  for (std::size_t at = 0; at + 4 <= size; at += 4) {
    std::uint32_t code;
    std::memcpy(&code, data + at, 4);
    for (const bool is_key_code : {false, true}) {
      const std::string key = console_key_from_curses(is_key_code, code);
      if (!key.empty()) check_key_text(key);
    }
    check_key_text(console_key_from_alt(code));
  }
  return 0;
}
