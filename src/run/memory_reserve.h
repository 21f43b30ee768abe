// A reserve of memory for the ending after an allocation failed: the first
// allocation that finds no memory gives the reserve back and fails
// (std::bad_alloc), so that the unwinding that follows (whose destructors
// may allocate: nlohmann-json's do) and the ending find room, and "Out of
// memory" can be told instead of the program being aborted.
#pragma once

#include <cstddef>

// Sets the reserve aside and installs the handler; once, at start-up.
void keep_memory_reserve();

// Throws std::bad_alloc unless `bytes` could be allocated now (they are
// given back at once): for a library that ends the process itself when it
// finds no memory.
void prove_memory_room(std::size_t bytes);
