// Writing a block of bytes to a descriptor in as few calls as it takes.
#pragma once

#include <cstddef>

// Writes all `length` bytes, retrying after a signal and, on a descriptor
// that does not block, sleeping until it takes more; false, with errno
// telling why, when the descriptor refuses them (EPIPE for a closed pipe,
// EIO for a terminal gone, ENOSPC for a full disk).
//
// A signal that ends the program (base/break_check.h:
// ending_signal_arrived) while the write waits for room does not drop the
// rest at once: it is written as the reader takes it, for kEndingWaitMs at
// most, and what is left then is dropped (false, errno EINTR). A write
// begun after such a signal waits for room no longer than kEndingWaitMs in
// all, then drops the rest the same way.
bool write_fully(int fd, const void* bytes, std::size_t length);

inline constexpr int kEndingWaitMs = 500;
