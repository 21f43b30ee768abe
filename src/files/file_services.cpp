#include "files/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/break_check.h"
#include "base/byte_runs.h"
#include "base/error_number.h"
#include "files/drive_map.h"
#include "files/file_host.h"
#include "files/file_names.h"
#include "files/host_errors.h"
#include "files/host_transfers.h"

file_services_detail::ChannelState*
    file_services_detail::random_access[file_services_detail::kLastChannel + 1] = {};

namespace {

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = file_services_detail::kLastChannel;
constexpr int kMaxLength = 32767;
constexpr int kDefaultRecordLength = 128;
constexpr int kDefaultLineBuffer = 512;
constexpr char kEndOfFileMark = 0x1A;

// Every descriptor is closed on exec, and an open never follows a symbolic
// link at the file's own name: the test file's name is fixed and its
// directory may be shared. Nor does an open wait: a FIFO at the name would
// hold it until a peer came. O_NONBLOCK stays set on the regular file that
// is kept; it does not change reads and writes of regular files, and
// clearing it would cost every open one more call.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kCreateMode = 0666;

using file_services_detail::ChannelState;
using file_services_detail::kMaxRecordOffset;
using file_services_detail::random_access;

// The descriptor, the length, at_end and the current record are in the
// ChannelState (file_services.h).
struct Channel : ChannelState {
  int mode = 0;
  std::string dos_name;
  std::unique_ptr<char[]> buffer;  // line channels: `length` bytes
  std::size_t used = 0;  // output: bytes buffered; input: bytes read in
  std::size_t next = 0;  // input: next byte to hand out
  bool truncate_pending = false;
};

std::array<std::unique_ptr<Channel>, kLastChannel + 1> channels;

// Frees channel `number`.
void free_channel(int number) {
  random_access[number] = nullptr;
  channels[number].reset();
}

Channel& open_channel(int number, const char* where) {
  if (number < kFirstChannel || number > kLastChannel || !channels[number]) {
    raise_error(error::kBadFileNumber, where);
  }
  return *channels[number];
}

// Closes the descriptor, ignoring its result, and frees the channel: used
// when the channel must not outlive a failure.
void drop_channel(int number) {
  file_host().close(channels[number]->fd);
  free_channel(number);
}

// Raises the number of a failed write (`result` < 0) or of a short one. A
// full disk frees the channel first; so does any failure when `closing`.
[[noreturn]] void fail_write(int number, ssize_t result, bool closing,
                             const char* where) {
  const ErrorNumber failure =
      result < 0 ? transfer_error(static_cast<int>(-result)) : error::kDiskFull;
  if (failure == error::kDiskFull || closing) drop_channel(number);
  raise_error(failure, where);
}

// Writes `count` bytes to channel `number` (descriptor `fd`) in one
// transfer.
void write_exactly(int number, int fd, const void* bytes, std::size_t count,
                   bool closing, const char* where) {
  const ssize_t written = host_write(fd, bytes, count);
  if (written < 0 || static_cast<std::size_t>(written) != count) {
    fail_write(number, written, closing, where);
  }
}

// Writes out an output channel's buffer, cutting the file first when the
// truncate-pending flag is still set.
void write_out(int number, bool closing, const char* where) {
  Channel& channel = *channels[number];
  if (channel.truncate_pending) {
    const int result = file_host().truncate(channel.fd, 0);
    if (result < 0) fail_write(number, result, closing, where);
    channel.truncate_pending = false;
  }
  if (channel.used == 0) return;
  write_exactly(number, channel.fd, channel.buffer.get(), channel.used, closing, where);
  channel.used = 0;
}

void close_channel(int number) {
  constexpr const char* kWhere = "close_all_files";
  if (channels[number]->mode == kModeOutput) write_out(number, true, kWhere);
  const int result = file_host().close(channels[number]->fd);
  free_channel(number);
  if (result < 0) raise_error(transfer_error(-result), kWhere);
}

// True when none of the eight bytes at `at` is below 32. A byte below 32
// borrows when 32 is taken from it, which sets its top bit where the byte's
// own top bit is clear; that holds for no other byte.
bool word_above_controls(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return ((word - 0x2020202020202020) & ~word & 0x8080808080808080) == 0;
}

// The first byte in [begin, end) that ends a run of line text: a carriage
// return, a byte 0 or the end-of-file mark; `end` when there is none. All
// three are below 32, so the bytes before the first control code are passed
// over eight at a time.
const char* find_line_stop(const char* begin, const char* end) {
  const char* at = begin;
  while (end - at >= 8 && word_above_controls(at)) at += 8;
  for (; at < end; ++at) {
    if (*at == '\r' || *at == '\0' || *at == kEndOfFileMark) return at;
  }
  return end;
}

// Refills an input channel's buffer with one read of `length` bytes; false
// when the read moved nothing. Inline in its callers, which the compiler
// did not choose alone: the sequential read makes one for every line.
[[gnu::always_inline]] inline bool refill(Channel& channel, const char* where) {
  const ssize_t got = host_read(channel.fd, channel.buffer.get(), channel.length);
  if (got < 0) raise_error(transfer_error(static_cast<int>(-got)), where);
  channel.used = static_cast<std::size_t>(got);
  channel.next = 0;
  return got > 0;
}

// Raises the number of a failed positioning (`result` < 0).
[[noreturn]] void fail_seek(off_t result, const char* where) {
  const int failure = static_cast<int>(-result);
  raise_error(failure == EINVAL || failure == EOVERFLOW
                  ? error::kBadRecordNumber
                  : transfer_error(failure),
              where);
}

void seek_to(Channel& channel, std::int64_t offset, const char* where) {
  const off_t result = host_seek(channel.fd, offset);
  if (result < 0) fail_seek(result, where);
}

// Byte offset of `record` on a random-access channel; 63 beyond 32 bits.
std::int64_t record_offset(const Channel& channel, std::int32_t record,
                           const char* where) {
  const std::int64_t offset =
      (static_cast<std::int64_t>(record) - 1) * channel.length;
  if (offset > kMaxRecordOffset) raise_error(error::kBadRecordNumber, where);
  return offset;
}

Channel& record_channel(int number, std::int32_t record, const char* where) {
  Channel& channel = open_channel(number, where);
  if (channel.mode != kModeRandom) raise_error(error::kBadFileMode, where);
  if (record < 1) raise_error(error::kBadRecordNumber, where);
  return channel;
}

// "Any other refusal" of an open, by mode.
ErrorNumber open_refusal(int mode) {
  switch (mode) {
    case kModeInput: return error::kFileNotFound;
    case kModeOutput: return error::kTooManyFiles;
    default: return error::kPathFileAccessError;
  }
}

ErrorNumber open_error(int failure, int mode) {
  switch (failure) {
    case ENOENT:
    case ENOTDIR:
      return error::kPathNotFound;
    case EAGAIN:  // a lease held by another program, met without waiting
      return error::kPermissionDenied;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:  // O_NOFOLLOW met a symbolic link
      return error::kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:  // no room for a new directory entry
      return mode == kModeInput ? open_refusal(mode) : error::kTooManyFiles;
    case ENAMETOOLONG:
      return error::kBadFileName;
    default:
      break;
  }
  if (const ErrorNumber number = drive_condition_error(failure)) return number;
  return open_refusal(mode);
}

bool is_access_denied(int failure) {
  return failure == EACCES || failure == EPERM;
}

// True when something other than a regular file (a FIFO, a socket, a
// device, a directory, a link) is at `path`.
bool is_not_regular_file(const char* path) {
  mode_t type = 0;
  return file_host().entry_type(path, type) == 0 && type != S_IFREG;
}

// Opens (and for output or random access creates) the host file. Anything
// but a regular file at the name is refused (75) and left as it is: it is
// looked at before the open, so that a peer waiting at a FIFO is not woken,
// and the descriptor is looked at after it, in case the entry was replaced
// in between.
int open_host_file(const FileName& name, int mode) {
  FileHost& host = file_host();
  const char* path = name.host_path.c_str();
  if (is_not_regular_file(path)) {
    raise_error(error::kPathFileAccessError, "open_file");
  }
  int fd;
  switch (mode) {
    case kModeInput:
      fd = host.open(path, O_RDONLY | kOpenFlags, 0);
      if (fd == -ENOENT) {
        // A missing file in an existing directory, or a missing directory.
        raise_error(host.check_directory(name.host_directory.c_str()) == 0
                        ? error::kFileNotFound
                        : error::kPathNotFound,
                    "open_file");
      }
      break;
    case kModeOutput:
      fd = host.open(path, O_WRONLY | O_CREAT | kOpenFlags, kCreateMode);
      break;
    default:
      // Random access falls back to write-only, then read-only access.
      fd = host.open(path, O_RDWR | O_CREAT | kOpenFlags, kCreateMode);
      if (is_access_denied(-fd)) {
        fd = host.open(path, O_WRONLY | O_CREAT | kOpenFlags, kCreateMode);
      }
      if (is_access_denied(-fd)) {
        fd = host.open(path, O_RDONLY | O_CREAT | kOpenFlags, kCreateMode);
      }
      break;
  }
  if (fd < 0) {
    // A socket, or a FIFO without a reader for writing, refuses with ENXIO,
    // which otherwise means a drive that is not ready.
    if (fd == -ENXIO && is_not_regular_file(path)) {
      raise_error(error::kPathFileAccessError, "open_file");
    }
    raise_error(open_error(-fd, mode), "open_file");
  }
  mode_t type = 0;
  const int checked = host.file_type(fd, type);
  if (checked < 0 || type != S_IFREG) {
    host.close(fd);
    raise_error(checked < 0 ? open_error(-checked, mode)
                            : error::kPathFileAccessError,
                "open_file");
  }
  return fd;
}

bool is_open_anywhere(const std::string& dos_name) {
  for (const auto& channel : channels) {
    if (channel && channel->dos_name == dos_name) return true;
  }
  return false;
}

// Deletes one host file, raising the number of a refusal.
void delete_host_file(const std::string& path, const std::string& directory,
                      bool missing_is_error) {
  FileHost& host = file_host();
  const int result = host.unlink(path.c_str());
  if (result == 0) return;
  const int failure = -result;
  ErrorNumber number = error::kFileNotFound;
  if (failure == ENOENT) {
    if (host.check_directory(directory.c_str()) != 0) {
      number = error::kPathNotFound;
    } else if (!missing_is_error) {
      return;  // gone meanwhile
    }
  } else if (failure == ENOTDIR) {
    number = error::kPathNotFound;
  } else if (is_access_denied(failure)) {
    number = error::kPathFileAccessError;
  } else if (failure == ENAMETOOLONG) {
    number = error::kBadFileName;
  } else if (const ErrorNumber drive = drive_condition_error(failure)) {
    number = drive;
  }
  raise_error(number, "delete_file");
}

void delete_matches(const FileName& name) {
  std::vector<std::string> names;
  const int result =
      file_host().list_directory(name.host_directory.c_str(), names);
  if (result < 0) {
    const int failure = -result;
    ErrorNumber number = error::kFileNotFound;
    if (failure == ENOENT || failure == ENOTDIR) {
      number = error::kPathNotFound;
    } else if (is_access_denied(failure)) {
      number = error::kPathFileAccessError;
    } else if (const ErrorNumber drive = drive_condition_error(failure)) {
      number = drive;
    }
    raise_error(number, "delete_file");
  }
  std::erase_if(names, [&name](const std::string& entry) {
    return !is_dos_file_name(entry) || !matches_pattern(name.last_part, entry);
  });
  if (names.empty()) raise_error(error::kFileNotFound, "delete_file");
  std::sort(names.begin(), names.end());
  const std::string prefix =
      name.dos_name.substr(0, name.dos_name.size() - name.last_part.size());
  const std::string& directory = name.host_directory;
  for (const std::string& entry : names) {
    if (is_open_anywhere(prefix + entry)) {
      raise_error(error::kFileAlreadyOpen, "delete_file");
    }
    const std::string path =
        directory.back() == '/' ? directory + entry : directory + "/" + entry;
    delete_host_file(path, directory, false);
  }
}

// write_line for a line that does not fit in the rest of the buffer: its
// bytes and the CR LF go in as they fit, a full buffer written out when a
// further byte arrives. Out of line, like read_line_in_pieces, so that the
// common path around it stays short.
[[gnu::noinline]] void write_line_in_pieces(int number, std::string_view text) {
  constexpr const char* kWhere = "write_line";
  const auto put = [number](std::string_view bytes) {
    while (!bytes.empty()) {
      Channel& open = *channels[number];
      const std::size_t size = static_cast<std::size_t>(open.length);
      if (open.used == size) write_out(number, false, kWhere);
      const std::size_t room = std::min(size - open.used, bytes.size());
      std::memcpy(open.buffer.get() + open.used, bytes.data(), room);
      open.used += room;
      bytes.remove_prefix(room);
    }
  };
  put(text);
  put("\r\n");
}

// read_line for any line but one that fills the rest of the buffer: runs of
// plain bytes are taken up to the byte that ends them, refilling as needed.
[[gnu::noinline]] void read_line_in_pieces(Channel& channel, std::string& line) {
  constexpr const char* kWhere = "read_line";
  const char* buffer = channel.buffer.get();
  line.clear();
  for (;;) {
    if (channel.next == channel.used && !refill(channel, kWhere)) return;
    // Copy the run of plain bytes, then handle the byte that ended it.
    const std::size_t end = static_cast<std::size_t>(
        find_line_stop(buffer + channel.next, buffer + channel.used) - buffer);
    line.append(buffer + channel.next, end - channel.next);
    channel.next = end;
    if (end == channel.used) continue;
    const char stop = buffer[end];
    if (stop == kEndOfFileMark) return;  // left for the end-of-file test
    ++channel.next;
    if (stop == '\0') continue;  // dropped
    // A carriage return ends the line; a line feed right after it goes too.
    if (channel.next == channel.used && !refill(channel, kWhere)) return;
    if (buffer[channel.next] == '\n') ++channel.next;
    return;
  }
}

}  // namespace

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
  if (length == -1) {
    length = mode == kModeRandom ? kDefaultRecordLength : kDefaultLineBuffer;
  } else if (length < 1 || length > kMaxLength) {
    raise_error(error::kIllegalFunctionCall, kWhere);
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

void write_line(int number, std::string_view text) {
  check_break();
  constexpr const char* kWhere = "write_line";
  Channel& channel = open_channel(number, kWhere);
  if (channel.mode != kModeOutput) raise_error(error::kBadFileMode, kWhere);
  const std::size_t size = static_cast<std::size_t>(channel.length);
  // A full buffer goes out only when a further byte arrives: this line's
  // first (through write_out while the file is still to be cut). A line that
  // then fits in the buffer, as every line of a buffer its own size does, is
  // copied in at once.
  if (channel.used == size) {
    if (channel.truncate_pending) {
      write_out(number, false, kWhere);
    } else {
      write_exactly(number, channel.fd, channel.buffer.get(), size, false, kWhere);
      channel.used = 0;
    }
  }
  if (text.size() + 2 <= size - channel.used) {
    char* at = channel.buffer.get() + channel.used;
    copy_bytes(at, text.data(), text.size());
    at[text.size()] = '\r';
    at[text.size() + 1] = '\n';
    channel.used += text.size() + 2;
    return;
  }
  write_line_in_pieces(number, text);
}

void read_line(int number, std::string& line) {
  check_break();
  constexpr const char* kWhere = "read_line";
  Channel& channel = open_channel(number, kWhere);
  if (channel.mode == kModeOutput) raise_error(error::kInputPastEnd, kWhere);
  if (channel.mode != kModeInput) raise_error(error::kBadFileMode, kWhere);
  if (channel.next == channel.used && !refill(channel, kWhere)) {
    raise_error(error::kInputPastEnd, kWhere);
  }
  const char* buffer = channel.buffer.get();
  if (buffer[channel.next] == kEndOfFileMark) {
    raise_error(error::kInputPastEnd, kWhere);
  }
  // The common case, every line the sequential read takes: what is left in
  // the buffer is one line of plain text and its CR LF.
  const char* begin = buffer + channel.next;
  const std::size_t left = channel.used - channel.next;
  if (left >= 2 && begin[left - 2] == '\r' && begin[left - 1] == '\n' &&
      is_plain_text(begin, left - 2)) {
    const std::size_t length = left - 2;
    if (line.size() != length) line.resize(length);
    copy_bytes(line.data(), begin, length);
    channel.next = channel.used;
    return;
  }
  read_line_in_pieces(channel, line);
}

bool at_end_of_file(int number) {
  check_break();
  constexpr const char* kWhere = "at_end_of_file";
  Channel& channel = open_channel(number, kWhere);
  switch (channel.mode) {
    case kModeRandom:
      return channel.at_end;
    case kModeInput:
      if (channel.next == channel.used && !refill(channel, kWhere)) return true;
      return channel.buffer[channel.next] == kEndOfFileMark;
    default:
      raise_error(error::kBadFileMode, kWhere);
  }
}

std::int64_t file_length(int number) {
  check_break();
  constexpr const char* kWhere = "file_length";
  Channel& channel = open_channel(number, kWhere);
  if (channel.mode == kModeOutput) write_out(number, false, kWhere);
  std::int64_t size = 0;
  const int result = file_host().file_size(channels[number]->fd, size);
  if (result < 0) raise_error(transfer_error(-result), kWhere);
  return size;
}

void seek_record(int number, std::int32_t position) {
  check_break();
  constexpr const char* kWhere = "seek_record";
  if (position < 1) raise_error(error::kBadRecordNumber, kWhere);
  Channel& channel = open_channel(number, kWhere);
  switch (channel.mode) {
    case kModeRandom:
      seek_to(channel, record_offset(channel, position, kWhere), kWhere);
      channel.current_record = position;
      channel.at_end = false;
      return;
    case kModeOutput:
      write_out(number, false, kWhere);
      seek_to(*channels[number], position - 1, kWhere);
      return;
    default:
      channel.used = channel.next = 0;
      seek_to(channel, position - 1, kWhere);
      return;
  }
}

void file_services_detail::refuse_put(int number, std::int32_t record, std::size_t text_size) {
  constexpr const char* kWhere = "put_record";
  const Channel& channel = record_channel(number, record, kWhere);
  if (text_size + 2 > static_cast<std::size_t>(channel.length)) {
    raise_error(error::kBadRecordLength, kWhere);
  }
  raise_error(error::kBadRecordNumber, kWhere);  // its offset is beyond 32 bits
}

void file_services_detail::refuse_get(int number, std::int32_t record) {
  constexpr const char* kWhere = "get_record";
  const Channel& channel = record_channel(number, record, kWhere);
  if (channel.length < 2) raise_error(error::kBadRecordLength, kWhere);
  raise_error(error::kBadRecordNumber, kWhere);  // its offset is beyond 32 bits
}

void file_services_detail::fail_record_seek(off_t result, const char* where) {
  fail_seek(result, where);
}

void file_services_detail::fail_record_read(ssize_t result, const char* where) {
  raise_error(transfer_error(static_cast<int>(-result)), where);
}

void file_services_detail::fail_record_length(const char* where) {
  raise_error(error::kBadRecordLength, where);
}

void file_services_detail::fail_record_write(int number, ssize_t result) {
  fail_write(number, result, false, "put_record");
}

void file_services_detail::resize_record_text(std::string& text, std::size_t size) {
  text.resize(size);
}

void delete_file(std::string_view name) {
  check_break();
  FileName file = normalise_name(name, NameUse::kDelete);
  place_on_host(file);
  if (file.is_pattern) {
    delete_matches(file);
    return;
  }
  if (is_open_anywhere(file.dos_name)) {
    raise_error(error::kFileAlreadyOpen, "delete_file");
  }
  delete_host_file(file.host_path, file.host_directory, true);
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
