// Where keys and typed lines come from: a terminal or a byte stream.
#pragma once

#include <cstddef>
#include <string>

// The most characters a typed line keeps, in the line editor and in every
// key source's read_line.
inline constexpr std::size_t kLineLimit = 255;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // True when keys come from a terminal.
  virtual bool is_terminal() const = 0;
  // The next waiting key, or "" at once when none: one character for a key
  // with a character code, or code 0 and the scan code for others.
  virtual std::string take_key() = 0;
  // Sleeps until input may be waiting, a signal arrives or `timeout_ms`
  // passes (-1: no limit). False when the input has ended for good.
  virtual bool wait_for_input(int timeout_ms) = 0;
  // Drops every waiting key.
  virtual void discard_keys() = 0;
  // One line read without the program's own editor (a stream, or a terminal
  // doing its own line editing), up to LF, at most kLineLimit characters kept, a CR
  // before the LF dropped. False when input ended before any LF; `line` then
  // holds what was read.
  virtual bool read_line(std::string& line) = 0;
  // Ctrl+Z and `fg`: give back and take again the terminal's modes.
  virtual void suspend() {}
  virtual void resume() {}
  // The program ends: restore the terminal's modes.
  virtual void finish() {}
};
