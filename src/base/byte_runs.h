// Short runs of bytes, as the screen and the line files move them: copies
// and the test for control codes, inline for the few dozen bytes of a
// progress line or a test line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies `count` bytes between buffers that do not overlap. Up to 32 bytes,
// the length of every progress print's text and of the default test line's,
// take two overlapping moves inline, cheaper than a call to the library's
// memcpy; longer runs are left to it.
inline void copy_bytes(void* to, const void* from, std::size_t count) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  if (count < 8) {
    if (count >= 4) {
      std::memcpy(out, in, 4);
      std::memcpy(out + count - 4, in + count - 4, 4);
    } else if (count > 0) {
      out[0] = in[0];
      out[count / 2] = in[count / 2];
      out[count - 1] = in[count - 1];
    }
  } else if (count <= 16) {
    std::memcpy(out, in, 8);
    std::memcpy(out + count - 8, in + count - 8, 8);
  } else if (count <= 32) {
    std::memcpy(out, in, 16);
    std::memcpy(out + count - 16, in + count - 16, 16);
  } else {
    std::memcpy(out, in, count);
  }
}

// True when no byte of the text is a control code (below 32).
inline bool is_plain_text(const char* text, std::size_t length) {
  // A byte below 32 borrows when 32 is taken from it, which sets its top bit
  // where the byte's own top bit is clear; that holds for no other byte. So
  // sixteen, eight or four bytes are looked at in one step, the last step
  // overlapping the one before it.
  constexpr std::uint64_t kThirtyTwos = 0x2020202020202020;
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  const auto borrows = [](const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return (word - kThirtyTwos) & ~word;
  };
  const auto plain16 = [&borrows](const char* at) {
    return ((borrows(at) | borrows(at + 8)) & kTopBits) == 0;
  };
  if (length >= 16) {
    for (std::size_t at = 0; at + 16 < length; at += 16) {
      if (!plain16(text + at)) return false;
    }
    return plain16(text + length - 16);
  }
  if (length >= 8) return ((borrows(text) | borrows(text + length - 8)) & kTopBits) == 0;
  if (length >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, text, 4);
    std::memcpy(&last, text + length - 4, 4);
    const std::uint64_t word = first | std::uint64_t{last} << 32;
    return ((word - kThirtyTwos) & ~word & kTopBits) == 0;
  }
  for (std::size_t at = 0; at < length; ++at) {
    if (static_cast<std::uint8_t>(text[at]) < 32) return false;
  }
  return true;
}

// True when none of the eight bytes at `at` is a control code (below 32),
// by the borrow test of is_plain_text.
inline bool is_plain_word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return ((word - 0x2020202020202020) & ~word & 0x8080808080808080) == 0;
}

// Copies `count` bytes, as copy_bytes, when none is a control code (below
// 32), and tells whether it did; copies nothing otherwise. From 16 to 32
// bytes, a line of the default test file's among them, the test and the
// copy share two overlapping 16-byte loads, compared bytewise at once.
inline bool copy_if_plain(void* to, const void* from, std::size_t count) {
  if (count < 16 || count > 32) {
    if (!is_plain_text(static_cast<const char*>(from), count)) return false;
    copy_bytes(to, from, count);
    return true;
  }
  using Block = unsigned char __attribute__((vector_size(16)));
  using Halves = std::uint64_t __attribute__((vector_size(16)));
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  Block first;
  Block last;
  std::memcpy(&first, in, 16);
  std::memcpy(&last, in + count - 16, 16);
  // Each byte of `controls` is all ones where either block has a control code.
  const auto controls = reinterpret_cast<Halves>((first < 32) | (last < 32));
  if ((controls[0] | controls[1]) != 0) return false;
  std::memcpy(out, &first, 16);
  std::memcpy(out + count - 16, &last, 16);
  return true;
}
