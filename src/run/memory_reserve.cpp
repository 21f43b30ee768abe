#include "run/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace {

// Enough for the vectors nlohmann-json makes to destroy a tree and for the
// lines of the ending; never touched, so it costs address space only.
constexpr std::size_t kReserveBytes = 256 * 1024;

void* reserve = nullptr;

// std::new_handler: the allocation fails, the reserve (if still held)
// given back for what the failure leads to.
void on_allocation_failure() {
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

void keep_memory_reserve() {
  if (reserve == nullptr) reserve = std::malloc(kReserveBytes);
  std::set_new_handler(on_allocation_failure);
}

void prove_memory_room(std::size_t bytes) {
  // Through a volatile pointer, so that the allocation is really made.
  static void* volatile room = nullptr;
  room = std::malloc(bytes);
  if (room == nullptr) throw std::bad_alloc();
  std::free(room);
  room = nullptr;
}
