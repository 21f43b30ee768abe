#include "files/page_cache.h"

#include <fcntl.h>

#include <cstdint>

#include "base/error_number.h"
#include "files/channel_state.h"
#include "files/file_host.h"
#include "files/file_names.h"
#include "files/own_files.h"

namespace {

CacheOptions& options() {
  static CacheOptions held;
  return held;
}

// As the channels open the file: no link followed, no wait at a FIFO.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Runs `use` with a descriptor of file `name`: the channel's when it is
// open on one, else one opened for the call, and only of a file the
// program may use (files/own_files.h). Returns false when there is no such
// file (or the name cannot be placed).
template <typename Use>
bool with_descriptor(std::string_view name, Use use) {
  FileName file;
  try {
    file = normalise_name(name, NameUse::kOpen);
    for (const auto& channel : channel_detail::channels) {
      if (channel && channel->dos_name == file.dos_name) {
        use(channel->fd);
        return true;
      }
    }
    place_on_host(file);
  } catch (const RunError&) {
    return false;
  }
  FileHost& host = file_host();
  const int fd = host.open(file.base, file.path_from_base.c_str(), kOpenFlags, 0);
  if (fd < 0) return false;
  FileFacts facts;
  const bool usable = host.file_facts(fd, facts) == 0 && refusal_of(facts) == 0;
  if (usable) use(fd);
  host.close(fd);
  return usable;
}

}  // namespace

void set_cache_options(const CacheOptions& held) { options() = held; }

const CacheOptions& cache_options() { return options(); }

void drop_cached_pages(std::string_view name) {
  with_descriptor(name, [](int fd) { file_host().drop_cached_pages(fd); });
}

std::optional<double> cached_share(std::string_view name) {
  std::optional<double> share;
  with_descriptor(name, [&share](int fd) {
    std::uint64_t cached = 0;
    std::uint64_t total = 0;
    if (file_host().count_cached_pages(fd, cached, total) == 0 && total > 0) {
      share = static_cast<double>(cached) / static_cast<double>(total);
    }
  });
  return share;
}
