// Keys and lines read from a pipe holding arbitrary bytes, in an order of
// calls that the input chooses, checked against a plain model of the stream:
// a key is the next byte, a line runs to the next LF, loses a CR before it
// and keeps at most 255 characters.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/line_editor.h"
#include "terminal/stream_keys.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

struct Model {
  std::string_view bytes;
  std::size_t at = 0;

  bool left() const { return at < bytes.size(); }

  std::string key() { return left() ? std::string(1, bytes[at++]) : std::string(); }

  bool line(std::string& line) {
    const std::size_t lf = bytes.find('\n', at);
    const bool ended = lf != std::string_view::npos;
    std::string_view piece = bytes.substr(at, ended ? lf - at : std::string_view::npos);
    at = ended ? lf + 1 : bytes.size();
    if (ended && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    line = std::string(piece.substr(0, kLineLimit));
    return ended;
  }
};

}  // namespace

// Input: a count N (its low four bits), N bytes that choose the calls in
// turn, then the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t calls = data[0] & 15u;
  if (size < 1 + calls) return 0;
  const std::uint8_t* schedule = data + 1;
  std::string_view stream(reinterpret_cast<const char*>(data + 1 + calls), size - 1 - calls);
  if (stream.size() > 60000) stream = stream.substr(0, 60000);  // within one pipe buffer

  int ends[2];
  require(::pipe2(ends, O_CLOEXEC) == 0);
  require(::write(ends[1], stream.data(), stream.size()) == static_cast<ssize_t>(stream.size()));
  ::close(ends[1]);
  auto keys = make_stream_keys(ends[0]);
  Model model{stream};

  bool ended = false;  // a wait said the input has ended for good
  // Every call but a wait reads at least one byte while any are left.
  for (std::size_t step = 0; model.left() && step < 2 * stream.size() + 8; ++step) {
    const unsigned call = calls == 0 ? 0 : schedule[step % calls] % 8u;
    if (call < 4) {
      std::string line = "old", expected;
      const bool complete = keys->read_line(line);
      const bool expected_complete = model.line(expected);
      require(complete == expected_complete && line == expected);
      require(line.size() <= kLineLimit);
      require(!ended || (!complete && line.empty()));
    } else if (call < 6) {
      require(keys->take_key() == model.key());
    } else if (call == 6) {
      const bool waiting = keys->wait_for_input(0);
      // Bytes not yet read are there to be read.
      if (model.left()) require(waiting);
      if (!waiting) ended = true;
    } else {
      keys->discard_keys();  // every byte of the stream is waiting already
      model.at = stream.size();
    }
  }
  if (model.left()) {
    keys->discard_keys();
    model.at = stream.size();
  }
  // Once everything is read, the input has ended.
  std::string line;
  require(!keys->read_line(line) && line.empty());
  require(keys->take_key().empty());
  require(!keys->wait_for_input(-1));
  ::close(ends[0]);
  return 0;
}
