// The bare workload of a default-mode run: exactly the system calls that vn
// makes on its test file, in the same order and sizes, with no screen, no
// buffering layer and no checks beyond the calls' own results. Whole-run
// comparisons time vn against this program on the same directory.
//
//   bare_run RECORDS SAMPLE_SIZE DIRECTORY
//
// RECORDS is a whole number from 0 on, SAMPLE_SIZE from 0 to 32765. Ends
// with status 1 and a message when a call fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

constexpr char kName[] = "TEST$$VN.SPD";

int record_length = 0;  // the sample text plus its two bytes
int directory = -1;     // the directory, opened once; the file's calls are relative to it
std::vector<char> line;       // sample text and CR LF
std::vector<char> record;     // length bytes and sample text
std::vector<char> buffer;     // receives every read

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bare_run: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

// A look at the name, as vn makes before every open and, once, before the
// run for a file left at the name.
void look_at_name() {
  struct stat st;
  ::fstatat(directory, kName, &st, AT_SYMLINK_NOFOLLOW);
}

// An open as vn makes it: the name looked at first (it may be missing), the
// open (a new file made exclusively, for its user alone), then the
// descriptor looked at.
int open_file(int flags) {
  look_at_name();
  const int fd = ::openat(directory, kName, flags | kOpenFlags, 0600);
  if (fd < 0) fail("open");
  struct stat st;
  if (::fstat(fd, &st) < 0) fail("fstat");
  return fd;
}

void delete_file() {
  if (::unlinkat(directory, kName, 0) < 0) fail("unlink");
}

void close_file(int fd) {
  if (::close(fd) < 0) fail("close");
}

void seek(int fd, off_t offset) {
  if (::lseek(fd, offset, SEEK_SET) < 0) fail("lseek");
}

void write_bytes(int fd, const char* bytes, std::size_t count) {
  if (::write(fd, bytes, count) != static_cast<ssize_t>(count)) fail("write");
}

std::int64_t file_size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) < 0) fail("fstat");
  return st.st_size;
}

off_t offset_of(std::int64_t n) { return static_cast<off_t>((n - 1) * record_length); }

// A record write: one positioning, the two length bytes, the text.
void put_record(int fd, std::int64_t n) {
  seek(fd, offset_of(n));
  write_bytes(fd, record.data(), 2);
  if (record_length > 2) write_bytes(fd, record.data() + 2, record_length - 2);
}

// A record read: one positioning, the two length bytes, then as many text
// bytes as they give.
void get_record(int fd, std::int64_t n) {
  seek(fd, offset_of(n));
  unsigned char header[2] = {0, 0};
  if (::read(fd, header, 2) < 0) fail("read");
  const std::size_t size = header[0] | (static_cast<std::size_t>(header[1]) << 8);
  if (size > 0 && ::read(fd, buffer.data(), size) < 0) fail("read");
}

// Seconds since local midnight in hundredths, as single precision; the
// local-time conversion is redone only when the whole second changes.
float clock_seconds() {
  static time_t converted_second = -1;
  static long day_seconds = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != converted_second) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    day_seconds = (local.tm_hour * 60L + local.tm_min) * 60 + local.tm_sec;
    converted_second = now.tv_sec;
  }
  const long double hundredths = day_seconds * 100.0L + now.tv_nsec / 10000000;
  return static_cast<float>(hundredths / 100);
}

// The 24-bit generator of the random pass.
std::uint32_t state = 0x050000;

void reseed(double value) {
  const auto pattern = std::bit_cast<std::uint64_t>(value);
  const auto w3 = static_cast<std::uint32_t>(pattern >> 48);
  const auto w2 = static_cast<std::uint32_t>(pattern >> 32) & 0xFFFF;
  state = (state & 0xFF) | ((w2 ^ w3) << 8);
}

// Steps the generator; the record number is floor(counter * state / 2^24),
// at least 1.
std::int64_t draw(std::int64_t counter) {
  state = (state * 16598013u + 12820163u) & 0xFFFFFF;
  const std::int64_t n = (counter * static_cast<std::int64_t>(state)) >> 24;
  return n < 1 ? 1 : n;
}

// Marks where bench/instructions has callgrind cut the count into parts:
// after the first opening, and at the end of each test (vn's marks are its
// opening for output and each test's note). Kept out of line and apart.
[[gnu::noipa]] void bare_opened_for_output() { asm volatile(""); }
[[gnu::noipa]] void bare_test_done() { asm volatile(""); }

void sequential_group(std::int64_t count) {
  int fd = open_file(O_WRONLY | O_CREAT | O_EXCL);
  if (::ftruncate(fd, 0) < 0) fail("ftruncate");
  bare_opened_for_output();
  for (std::int64_t i = 0; i < count; ++i) write_bytes(fd, line.data(), line.size());
  file_size(fd);
  close_file(fd);
  bare_test_done();

  fd = open_file(O_RDONLY);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), record_length);
    if (got < 0) fail("read");
    if (got == 0) break;
  }
  close_file(fd);
  bare_test_done();
  delete_file();
}

void random_group(std::int64_t count) {
  int fd = open_file(O_RDWR | O_CREAT | O_EXCL);
  for (std::int64_t n = 1; n <= count; ++n) put_record(fd, n);
  file_size(fd);
  close_file(fd);
  bare_test_done();

  // The three stepping passes share one open.
  fd = open_file(O_RDWR);
  seek(fd, 0);
  for (std::int64_t n = 1; n <= count; ++n) get_record(fd, n);
  bare_test_done();
  seek(fd, 0);
  for (std::int64_t n = 1; n <= count; n += 10) get_record(fd, n);
  bare_test_done();
  seek(fd, 0);
  for (std::int64_t n = 1; n <= count; n += 10) put_record(fd, n);
  close_file(fd);
  bare_test_done();

  const std::int64_t half = count / 2;
  // Crescendo: 1, N, 2, N - 1, ... up to the half-way index.
  fd = open_file(O_RDWR);
  seek(fd, 0);
  for (std::int64_t n = 1; n <= half; ++n) {
    get_record(fd, n);
    get_record(fd, count + 1 - n);
  }
  close_file(fd);
  bare_test_done();

  // Butterfly: h, h - 1, h + 1, h - 2, ..., 2h - 2, 1.
  fd = open_file(O_RDWR);
  for (std::int64_t k = 1; k < half; ++k) {
    get_record(fd, half + k - 1);
    get_record(fd, half - k);
  }
  close_file(fd);
  bare_test_done();

  // Random read/write: each counter re-seeds from the clock, reads at the
  // first draw and writes at the second.
  fd = open_file(O_RDWR);
  for (std::int64_t c = 1; c <= count; ++c) {
    reseed(clock_seconds());
    get_record(fd, draw(c));
    put_record(fd, draw(c));
  }
  close_file(fd);
  bare_test_done();
  delete_file();
}

bool parse_whole(const char* text, long long low, long long high, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  long long count = 0;
  long long sample = 0;
  if (argc != 4 || !parse_whole(argv[1], 0, 16777216, count) ||
      !parse_whole(argv[2], 0, 32765, sample)) {
    std::fprintf(stderr, "usage: bare_run RECORDS SAMPLE_SIZE DIRECTORY\n");
    return 2;
  }
  tzset();
  record_length = static_cast<int>(sample) + 2;
  directory = ::open(argv[3], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) fail("open the directory");
  line.assign(static_cast<std::size_t>(sample), '9');
  line.push_back('\r');
  line.push_back('\n');
  record.assign(static_cast<std::size_t>(record_length), '9');
  record[0] = static_cast<char>(sample & 0xFF);
  record[1] = static_cast<char>(sample >> 8);
  buffer.resize(static_cast<std::size_t>(record_length));

  look_at_name();
  sequential_group(count);
  random_group(count);
  return 0;
}
