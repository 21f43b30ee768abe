#include "files/channel_table.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/break_check.h"
#include "base/error_number.h"
#include "files/channel_state.h"
#include "files/drive_lock.h"
#include "files/drive_map.h"
#include "files/file_host.h"
#include "files/file_names.h"
#include "files/host_errors.h"
#include "files/host_transfers.h"
#include "files/own_files.h"
#include "files/page_cache.h"

using channel_detail::Channel;
using channel_detail::channels;
using channel_detail::free_channel;
using channel_detail::is_open_anywhere;
using line_channels_detail::line_input;
using line_channels_detail::line_output;
using record_channels_detail::random_access;

std::array<std::unique_ptr<Channel>, kLastChannel + 1> channel_detail::channels;

namespace {

constexpr int kMaxLength = 32767;
constexpr int kDefaultRecordLength = 128;
constexpr int kDefaultLineBuffer = 512;

// Every descriptor is closed on exec, and an open never follows a symbolic
// link at the file's own name: the test file's name is fixed and its
// directory may be shared. Nor does an open wait: a FIFO at the name would
// hold it until a peer came. O_NONBLOCK stays set on the regular file that
// is kept; it does not change reads and writes of regular files, and
// clearing it would cost every open one more call.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
// A file the program makes is readable and writable by its user alone:
// nobody else can change it under a run.
constexpr mode_t kCreateMode = 0600;
// A missing file is made exclusively, so that nothing put at the name
// meanwhile (a link to another file) is taken for the new one.
constexpr int kCreateFlags = O_CREAT | O_EXCL;

void close_channel(int number) {
  constexpr const char* kWhere = "close_all_files";
  if (channels[number]->mode == kModeOutput) channel_detail::write_out(number, true, kWhere);
  const int result = file_host().close(channels[number]->fd);
  const std::string name = channels[number]->dos_name;
  free_channel(number);
  if (result < 0) raise_error(transfer_error(-result), kWhere, failure_cause("closing", name, -result));
}

// Raises the refusal of a file the program may not use (files/own_files.h).
void refuse_unless_usable(const FileFacts& facts, const FileName& name) {
  if (const ErrorNumber refusal = refusal_of(facts)) {
    raise_error(refusal, "open_file", refusal_cause(facts, name.dos_name));
  }
}

// Raises the refusal of what is at the name now (75 for anything but a
// regular file, 70 for a file the program may not use); nothing when
// nothing is there or it cannot be looked at.
void refuse_what_is_at(const FileName& name) {
  FileFacts facts;
  if (file_host().entry_facts(name.base, name.path_from_base.c_str(), facts) < 0) return;
  refuse_unless_usable(facts, name);
}

// Opens the file in `mode` with `create` (0 or kCreateFlags) added: input
// reads, output writes, random access reads and writes, falling back to
// write-only, then read-only access.
int open_in_mode(const FileName& name, int mode, int create) {
  FileHost& host = file_host();
  const int base = name.base;
  const char* path = name.path_from_base.c_str();
  const int flags = kOpenFlags | create | (cache_options().write_through ? O_DSYNC : 0);
  if (mode == kModeInput) return host.open(base, path, O_RDONLY | flags, 0);
  if (mode == kModeOutput) return host.open(base, path, O_WRONLY | flags, kCreateMode);
  int fd = host.open(base, path, O_RDWR | flags, kCreateMode);
  if (is_access_denied(-fd)) fd = host.open(base, path, O_WRONLY | flags, kCreateMode);
  if (is_access_denied(-fd)) fd = host.open(base, path, O_RDONLY | flags, kCreateMode);
  return fd;
}

// Opens (and for output or random access creates) the host file; only a
// file the program may use is kept (files/own_files.h). What is at the
// name is looked at before the open, so that a peer waiting at a FIFO is
// not woken and a file the program may not use is not opened; a missing
// file is made exclusively; and the descriptor is looked at after the
// open, in case the entry was replaced in between. A refused entry is
// left as it is.
int open_host_file(const FileName& name, int mode) {
  FileHost& host = file_host();
  FileFacts facts;
  const bool exists = host.entry_facts(name.base, name.path_from_base.c_str(), facts) == 0;
  if (exists) refuse_unless_usable(facts, name);
  const bool create = !exists && mode != kModeInput;
  const int fd = open_in_mode(name, mode, create ? kCreateFlags : 0);
  if (fd == -ENOENT && mode == kModeInput) {
    // A missing file in an existing directory, or a missing directory.
    if (host.check_directory(name.base, name.directory_from_base.c_str()) == 0) {
      raise_error(error::kFileNotFound, "open_file", name.dos_name + " does not exist");
    }
    raise_error(error::kPathNotFound, "open_file", "the directory of " + name.dos_name + " does not exist");
  }
  if (fd < 0) {
    // A socket, or a FIFO without a reader for writing, refuses with ENXIO,
    // which otherwise means a drive that is not ready; the exclusive
    // creation meets whatever came to the name since it was looked at.
    if (fd == -ENXIO || fd == -EEXIST) refuse_what_is_at(name);
    raise_error(open_error(-fd, mode), "open_file", failure_cause("opening", name.dos_name, -fd));
  }
  const int checked = host.file_facts(fd, facts);
  const ErrorNumber refusal = checked < 0 ? open_error(-checked, mode) : refusal_of(facts);
  if (refusal != 0) {
    host.close(fd);
    raise_error(refusal, "open_file",
                checked < 0 ? failure_cause("opening", name.dos_name, -checked)
                            : refusal_cause(facts, name.dos_name));
  }
  if (create) {
    note_made_file(name, facts);
    guard_made_file(fd);
  }
  // Advice, which a file system may ignore: its result does not matter.
  if (mode == kModeRandom && cache_options().no_read_ahead) host.advise_random_access(fd);
  return fd;
}

}  // namespace

void channel_detail::free_channel(int number) {
  random_access[number] = nullptr;
  line_output[number] = nullptr;
  line_input[number] = nullptr;
  channels[number].reset();
}

void channel_detail::drop_channel(int number) {
  file_host().close(channels[number]->fd);
  free_channel(number);
}

bool channel_detail::is_open_anywhere(const std::string& dos_name) {
  for (const auto& channel : channels) {
    if (channel && channel->dos_name == dos_name) return true;
  }
  return false;
}

void channel_detail::fail_write(int number, ssize_t result, bool closing, const char* where) {
  const ErrorNumber failure =
      result < 0 ? transfer_error(static_cast<int>(-result)) : error::kDiskFull;
  const std::string& name = channels[number]->dos_name;
  std::string cause = result < 0 ? failure_cause("writing", name, static_cast<int>(-result))
                                 : std::string("drive ") + name.front() + " is full (writing " + name + ")";
  if (failure == error::kDiskFull || closing) drop_channel(number);
  raise_error(failure, where, std::move(cause));
}

void channel_detail::seek_to(Channel& channel, std::int64_t offset, const char* where) {
  const off_t result = host_seek(channel.fd, offset);
  if (result < 0) {
    raise_error(seek_error(static_cast<int>(-result)), where,
                failure_cause("positioning in", channel.dos_name, static_cast<int>(-result)));
  }
}

void open_file(std::string_view name, int channel, int length, int mode) {
  check_break();
  constexpr const char* kWhere = "open_file";
  FileName file = normalise_name(name, NameUse::kOpen);
  if (channel < kFirstChannel || channel > kLastChannel) {
    raise_error(error::kBadFileNumber, kWhere);
  }
  if (channels[channel]) raise_error(error::kFileAlreadyOpen, kWhere);
  if (mode != kModeInput && mode != kModeOutput && mode != kModeRandom) {
    raise_error(error::kBadFileMode, kWhere);
  }
  if (length == kLengthNotGiven) {
    length = mode == kModeRandom ? kDefaultRecordLength : kDefaultLineBuffer;
  } else if (length < 1 || length > kMaxLength) {
    raise_error(error::kIllegalFunctionCall, kWhere,
                "a record length outside 1 to " + std::to_string(kMaxLength));
  }
  if (mode == kModeOutput && is_open_anywhere(file.dos_name)) {
    raise_error(error::kFileAlreadyOpen, kWhere);
  }
  // Only now is the drive looked up: a refused length or an open channel
  // is reported even for a drive that does not exist.
  place_on_host(file);

  const int fd = open_host_file(file, mode);
  try {
    auto opened = std::make_unique<Channel>();
    opened->mode = mode;
    opened->length = length;
    opened->fd = fd;
    opened->dos_name = std::move(file.dos_name);
    if (mode != kModeRandom) {
      opened->buffer = std::make_unique<char[]>(static_cast<std::size_t>(length));
    }
    opened->truncate_pending = mode == kModeOutput;
    if (mode == kModeRandom) random_access[channel] = opened.get();
    if (mode == kModeOutput) line_output[channel] = opened.get();
    if (mode == kModeInput) line_input[channel] = opened.get();
    channels[channel] = std::move(opened);
  } catch (const std::bad_alloc&) {
    file_host().close(fd);
    raise_error(error::kOutOfMemory, kWhere);
  }
}

void close_all_files() {
  check_break();
  for (int number = kFirstChannel; number <= kLastChannel; ++number) {
    if (channels[number]) close_channel(number);
  }
}

std::int64_t file_length(int number) {
  check_break();
  constexpr const char* kWhere = "file_length";
  Channel& channel = channel_detail::open_channel(number, kWhere);
  if (channel.mode == kModeOutput) channel_detail::write_out(number, false, kWhere);
  std::int64_t size = 0;
  const int result = file_host().file_size(channels[number]->fd, size);
  if (result < 0) {
    raise_error(transfer_error(-result), kWhere,
                failure_cause("reading the size of", channel.dos_name, -result));
  }
  return size;
}

void disk_reset() {
  check_break();
  close_all_files();
  std::vector<const std::string*> synced;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string* directory = mapped_directory(letter);
    if (directory == nullptr) continue;
    const bool seen = std::any_of(synced.begin(), synced.end(),
        [directory](const std::string* other) { return *other == *directory; });
    if (seen) continue;
    synced.push_back(directory);
    // A drive whose directory is gone has nothing to write out.
    file_host().sync_file_system(directory->c_str());
  }
}
