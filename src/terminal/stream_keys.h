// Keys and lines from an input that is not a terminal (a pipe or a file).
#pragma once

#include <memory>

#include "console/key_source.h"

// Reads `fd`: a key is one byte that is waiting; a line runs up to LF. Once
// the input has ended or is closed, every wait ends at once.
std::unique_ptr<KeySource> make_stream_keys(int fd);
