// The display for an output that is not a terminal: the screen's output as
// a byte stream, through one preallocated buffer.
#pragma once

#include <memory>

#include "console/display.h"
#include "console/screen_model.h"

inline constexpr std::size_t kStreamBufferSize = 64 * 1024;

// A display writing `screen`'s output to `fd`: every character written into
// a cell, CR LF for each line end, 7 for a bell. The bytes are written out
// when the buffer is full, at flush() and at finish(). Once a write fails
// (a closed pipe, say, or a reader that took nothing for the bounded
// moment after a break: host/write_fully.h), later output is dropped;
// output_failure() tells why.
std::unique_ptr<Display> make_stream_display(ScreenModel& screen, int fd);
