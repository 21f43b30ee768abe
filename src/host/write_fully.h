// Writing a block of bytes to a descriptor in as few calls as it takes.
#pragma once

#include <cstddef>

// Writes all `length` bytes, retrying after a signal and, on a descriptor
// that does not block, sleeping until it takes more; false when the
// descriptor refuses them (a closed pipe, a terminal gone).
bool write_fully(int fd, const void* bytes, std::size_t length);
