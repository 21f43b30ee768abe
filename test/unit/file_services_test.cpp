#include "files/channel_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/break_check.h"
#include "fault_host.h"
#include "files/file_deletion.h"
#include "files/line_channels.h"
#include "files/record_channels.h"
#include "run/run_endings.h"
#include "scratch_drive.h"

namespace {

constexpr const char* kTestName = "C:\\test$$vn.spd";
constexpr const char* kHostName = "TEST$$VN.SPD";

class FileServices : public ::testing::Test {
 protected:
  ScratchDrive drive_;
};

TEST_F(FileServices, OutputOpenAndCloseLeavesAnEmptyFile) {
  drive_.put(kHostName, "left by an earlier run");
  open_file(kTestName, 1, 34, kModeOutput);
  // Nothing is cut before the first buffer write or the close.
  EXPECT_EQ(drive_.contents(kHostName), "left by an earlier run");
  close_all_files();
  EXPECT_EQ(drive_.contents(kHostName), "");
  close_all_files();  // nothing open: no effect
}

TEST_F(FileServices, SizeQueryWithNothingWrittenCutsTheOldContent) {
  drive_.put(kHostName, "old");
  open_file(kTestName, 1, 34, kModeOutput);
  EXPECT_EQ(file_length(1), 0);
}

TEST_F(FileServices, LengthsNotGivenZeroAndNegative) {
  // -1: 128-byte records, a 512-byte line buffer.
  open_file(kTestName, 1, -1, kModeRandom);
  put_record(1, 2, std::string(126, 'x'));
  EXPECT_EQ(file_length(1), 256);
  EXPECT_EQ(error_of([] { put_record(1, 1, std::string(127, 'x')); }),
            error::kBadRecordLength);
  close_all_files();

  open_file(kTestName, 1, -1, kModeOutput);
  write_line(1, std::string(510, 'a'));  // exactly one buffer
  write_line(1, "b");
  EXPECT_EQ(drive_.contents(kHostName).size(), 512u);
  close_all_files();
  EXPECT_EQ(drive_.contents(kHostName).size(), 515u);

  for (const int length : {0, -2, -32768}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(error_of([&] { open_file(kTestName, 1, length, kModeRandom); }),
              error::kIllegalFunctionCall);
    EXPECT_EQ(error_of([] { file_length(1); }), error::kBadFileNumber);
  }
}

TEST_F(FileServices, RefusesBadChannelsAndSecondOpens) {
  EXPECT_EQ(error_of([] { open_file(kTestName, 0, 34, kModeOutput); }),
            error::kBadFileNumber);
  EXPECT_EQ(error_of([] { open_file(kTestName, 256, 34, kModeOutput); }),
            error::kBadFileNumber);
  open_file(kTestName, 1, 34, kModeOutput);
  EXPECT_EQ(error_of([] { open_file("C:\\other", 1, 34, kModeOutput); }),
            error::kFileAlreadyOpen);
  // The same file for output on another channel.
  EXPECT_EQ(error_of([] { open_file("c:/TEST$$VN.SPD", 2, 34, kModeOutput); }),
            error::kFileAlreadyOpen);
  open_file("C:\\other", 255, 34, kModeOutput);
  close_all_files();
  EXPECT_TRUE(drive_.exists("OTHER"));
  const auto not_open = {
      +[] { write_line(1, "x"); },        +[] { std::string s; read_line(1, s); },
      +[] { at_end_of_file(1); },         +[] { file_length(1); },
      +[] { seek_record(1, 1); },         +[] { put_record(1, 1, "x"); },
      +[] { std::string s; get_record(1, 1, s); }};
  for (auto action : not_open) {
    EXPECT_EQ(error_of(action), error::kBadFileNumber);
  }
}

TEST_F(FileServices, MissingFilesAndDirectories) {
  EXPECT_EQ(error_of([] { open_file(kTestName, 1, 34, kModeInput); }),
            error::kFileNotFound);
  for (const int mode : {kModeInput, kModeOutput, kModeRandom}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(error_of([&] { open_file("C:\\nodir\\x", 1, 34, mode); }),
              error::kPathNotFound);
  }
  EXPECT_FALSE(drive_.exists(kHostName));
  // Random access creates a missing file, empty, and is not at its end.
  open_file(kTestName, 1, 34, kModeRandom);
  EXPECT_EQ(file_length(1), 0);
  EXPECT_FALSE(at_end_of_file(1));
}

// The descriptor number the next open would get.
int lowest_free_descriptor() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd;
}

// An open of the test file in `mode`, in a child that must end in time;
// the number raised, also when something stays open afterwards (a channel
// or a descriptor), which gives 1 or 2 instead.
int open_in_child(int mode) {
  return run_in_child([mode] {
    const int free_fd = lowest_free_descriptor();
    const ErrorNumber raised =
        error_of([mode] { open_file(kTestName, 1, 34, mode); });
    if (error_of([] { file_length(1); }) != error::kBadFileNumber) return 1;
    if (lowest_free_descriptor() != free_fd) return 2;
    return static_cast<int>(raised);
  });
}

constexpr int kEveryMode[] = {kModeInput, kModeOutput, kModeRandom};

TEST_F(FileServices, RefusesAnythingButARegularFileWithoutWaiting) {
  struct KindCase {
    const char* kind;
    bool (ScratchDrive::*make)(const std::string&) const;
    mode_t type;
  };
  const KindCase kinds[] = {
      {"FIFO", &ScratchDrive::make_fifo, S_IFIFO},
      {"socket", &ScratchDrive::make_socket, S_IFSOCK},
      {"directory", &ScratchDrive::make_directory, S_IFDIR},
  };
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.kind);
    ASSERT_TRUE((drive_.*k.make)(kHostName));
    for (const int mode : kEveryMode) {
      SCOPED_TRACE(mode);
      EXPECT_EQ(open_in_child(mode), error::kPathFileAccessError);
    }
    EXPECT_EQ(drive_.type_of(kHostName), k.type);  // left in place
    std::filesystem::remove(drive_.path(kHostName));
  }
}

// A process at the far end of a FIFO, waiting in its blocking open for a
// partner. A writer then writes `message`; a reader reads to the end and
// succeeds only if it got `message`.
class FifoPeer {
 public:
  FifoPeer(const std::string& fifo, int access, const std::string& message) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::alarm(10);
      ::close(ready[0]);
      [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
      const int fd = ::open(fifo.c_str(), access | O_CLOEXEC);
      if (fd < 0) ::_exit(3);
      if (access == O_WRONLY) {
        const ssize_t n = ::write(fd, message.data(), message.size());
        ::_exit(n == static_cast<ssize_t>(message.size()) ? 0 : 4);
      }
      std::string got;
      char chunk[64];
      for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
        got.append(chunk, static_cast<std::size_t>(n));
      }
      ::_exit(got == message ? 0 : 5);
    }
    ::close(ready[1]);
    char c;
    [[maybe_unused]] const ssize_t heard = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    wait_until_asleep();
  }
  ~FifoPeer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  FifoPeer(const FifoPeer&) = delete;
  FifoPeer& operator=(const FifoPeer&) = delete;

  // The peer's exit status (it ends within its alarm), or -1 when a signal
  // ended it.
  int result() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // Past its word on the pipe, the peer sleeps only in its open.
  void wait_until_asleep() const {
    const std::string stat = "/proc/" + std::to_string(pid_) + "/stat";
    for (int i = 0; i < 5000; ++i) {
      std::ifstream in(stat);
      std::string line;
      std::getline(in, line);
      const std::size_t end = line.rfind(')');
      if (end == std::string::npos || end + 2 >= line.size()) return;
      if (line[end + 2] == 'S') return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  pid_t pid_ = -1;
};

TEST_F(FileServices, LeavesPeersWaitingAtAFifoAsTheyWere) {
  ASSERT_TRUE(drive_.make_fifo(kHostName));
  const std::string fifo = drive_.path(kHostName);
  {
    // A writer waiting for a reader: opening the FIFO for reading would
    // let it write into a pipe that is closed at once.
    FifoPeer writer(fifo, O_WRONLY, "ping");
    for (const int mode : kEveryMode) {
      EXPECT_EQ(open_in_child(mode), error::kPathFileAccessError) << mode;
    }
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    pollfd ready = {fd, POLLIN, 0};
    ::poll(&ready, 1, 5000);
    char got[16];
    const ssize_t n = ::read(fd, got, sizeof got);
    ::close(fd);
    EXPECT_EQ(std::string(got, static_cast<std::size_t>(n > 0 ? n : 0)), "ping");
    EXPECT_EQ(writer.result(), 0);
  }
  {
    // A reader waiting for a writer would read the end of the file.
    FifoPeer reader(fifo, O_RDONLY, "pong");
    for (const int mode : kEveryMode) {
      EXPECT_EQ(open_in_child(mode), error::kPathFileAccessError) << mode;
    }
    // Fails (ENXIO) when no reader is left.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(::write(fd, "pong", 4), 4);
    ::close(fd);
    EXPECT_EQ(reader.result(), 0);
  }
  EXPECT_EQ(drive_.type_of(kHostName), static_cast<mode_t>(S_IFIFO));
}

TEST_F(FileServices, ChecksModesAndRecordNumbers) {
  drive_.put(kHostName, "");
  open_file(kTestName, 1, 34, kModeInput);
  std::string text;
  EXPECT_EQ(error_of([] { put_record(1, 1, "x"); }), error::kBadFileMode);
  EXPECT_EQ(error_of([&] { get_record(1, 1, text); }), error::kBadFileMode);
  EXPECT_EQ(error_of([] { write_line(1, "x"); }), error::kBadFileMode);
  EXPECT_EQ(error_of([] { seek_record(1, 0); }), error::kBadRecordNumber);
  close_all_files();

  open_file(kTestName, 1, 34, kModeOutput);
  EXPECT_EQ(error_of([&] { read_line(1, text); }), error::kInputPastEnd);
  EXPECT_EQ(error_of([] { at_end_of_file(1); }), error::kBadFileMode);
  close_all_files();

  open_file(kTestName, 1, 34, kModeRandom);
  EXPECT_EQ(error_of([] { seek_record(1, 0); }), error::kBadRecordNumber);
  EXPECT_EQ(error_of([] { put_record(1, 0, "x"); }), error::kBadRecordNumber);
  EXPECT_EQ(error_of([&] { get_record(1, -5, text); }),
            error::kBadRecordNumber);
  EXPECT_EQ(error_of([] { put_record(1, 1, std::string(33, '9')); }),
            error::kBadRecordLength);
  // Offsets beyond 32 bits: 34 * 126322568 > 2^32 - 1 >= 34 * 126322567.
  EXPECT_EQ(error_of([] { seek_record(1, 126322569); }),
            error::kBadRecordNumber);
  EXPECT_EQ(error_of([] { put_record(1, 126322569, "9"); }),
            error::kBadRecordNumber);
  EXPECT_EQ(error_of([&] { get_record(1, 126322569, text); }),
            error::kBadRecordNumber);
  // The causes name the record, the file and the bound.
  EXPECT_EQ(cause_of([] { put_record(1, 126322569, "9"); }),
            "record 126322569 of C:\\TEST$$VN.SPD would start beyond byte 4294967295");
  EXPECT_EQ(cause_of([&] { get_record(1, -5, text); }),
            "record number -5 of C:\\TEST$$VN.SPD (records count from 1)");
  EXPECT_EQ(cause_of([] { put_record(1, 1, std::string(33, '9')); }),
            "a record of 35 bytes in C:\\TEST$$VN.SPD does not fit its record length of 34");
  seek_record(1, 126322568);  // offset 4294967278 fits
  EXPECT_EQ(file_length(1), 0);
}

TEST_F(FileServices, ReachesTheLastRecordNumber) {
  // Only 2-byte records (an empty text) keep the offset of record
  // 2147483647, 4294967292, within 32 bits. The file is sparse below it.
  constexpr std::int32_t kLast = 2147483647;
  std::string text = "stale";
  open_file(kTestName, 1, 2, kModeRandom);
  get_record(1, kLast, text);  // beyond the end
  EXPECT_EQ(text, "");
  EXPECT_TRUE(at_end_of_file(1));
  put_record(1, kLast, "");
  EXPECT_FALSE(at_end_of_file(1));
  EXPECT_EQ(file_length(1), 4294967294);
  text = "stale";
  get_record(1, kLast, text);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(at_end_of_file(1));
  seek_record(1, kLast);
  EXPECT_EQ(error_of([] { put_record(1, kLast, "9"); }),
            error::kBadRecordLength);
  close_all_files();

  // A 1-byte record cannot hold the length, even at the last number.
  open_file(kTestName, 1, 1, kModeRandom);
  EXPECT_EQ(error_of([] { put_record(1, kLast, ""); }),
            error::kBadRecordLength);
  EXPECT_EQ(error_of([&] { get_record(1, kLast, text); }),
            error::kBadRecordLength);
}

TEST_F(FileServices, TheRecordAfterAWholeTransferBecomesCurrent) {
  open_file(kTestName, 1, 34, kModeRandom);
  const auto current = [] { return record_channels_detail::random_access_state(1)->current_record; };
  EXPECT_EQ(current(), 1);
  put_record(1, 5, "five");
  EXPECT_EQ(current(), 6);
  std::string text;
  get_record(1, 2, text);  // within the file: a whole record of zeros
  EXPECT_EQ(current(), 3);
  get_record(1, 9, text);  // beyond the end: nothing becomes current
  EXPECT_EQ(current(), 3);
  seek_record(1, 4);
  EXPECT_EQ(current(), 4);
  put_record(1, 2147483647 / 34, "");
  EXPECT_EQ(current(), 2147483647 / 34 + 1);
}

TEST_F(FileServices, RecordReadPastTheEndSetsAtEnd) {
  open_file(kTestName, 1, 34, kModeRandom);
  put_record(1, 1, std::string(32, '9'));
  std::string text = "stale";
  get_record(1, 2, text);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(at_end_of_file(1));
  seek_record(1, 1);
  EXPECT_FALSE(at_end_of_file(1));
  get_record(1, 1, text);
  EXPECT_EQ(text, std::string(32, '9'));
  EXPECT_FALSE(at_end_of_file(1));
  get_record(1, 3, text);
  EXPECT_TRUE(at_end_of_file(1));
  put_record(1, 2, "");  // a complete transfer clears at_end
  EXPECT_FALSE(at_end_of_file(1));
  EXPECT_EQ(file_length(1), 36);
  close_all_files();

  // A record cut short by the end of the file: missing bytes are 0.
  drive_.put(kHostName, std::string("\x04\x00" "ab", 4));
  open_file(kTestName, 1, 34, kModeRandom);
  get_record(1, 1, text);
  EXPECT_EQ(text, std::string("ab\0\0", 4));
  EXPECT_TRUE(at_end_of_file(1));
  close_all_files();

  // A length that does not fit the record.
  drive_.put(kHostName, std::string("\x21\x00", 2) + std::string(32, '9'));
  open_file(kTestName, 1, 34, kModeRandom);
  EXPECT_EQ(error_of([&] { get_record(1, 1, text); }), error::kBadRecordLength);
}

struct LayoutCase {
  int sample_size;
  std::string header;
};

class FileLayout : public FileServices,
                   public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FileLayout, WritesExactLinesAndRecords) {
  const int sample_size = GetParam().sample_size;
  const int length = sample_size + 2;
  const std::string sample(static_cast<std::size_t>(sample_size), '9');
  const int count = 3;

  open_file(kTestName, 1, length, kModeOutput);
  for (int i = 0; i < count; ++i) write_line(1, sample);
  EXPECT_EQ(file_length(1), count * length);
  close_all_files();
  std::string line_file;
  for (int i = 0; i < count; ++i) line_file += sample + "\r\n";
  EXPECT_EQ(drive_.contents(kHostName), line_file);

  open_file(kTestName, 1, length, kModeInput);
  std::string line;
  int lines = 0;
  while (!at_end_of_file(1)) {
    read_line(1, line);
    EXPECT_EQ(line, sample);
    ++lines;
  }
  EXPECT_EQ(lines, count);
  EXPECT_EQ(error_of([&] { read_line(1, line); }), error::kInputPastEnd);
  close_all_files();

  open_file(kTestName, 1, length, kModeRandom);
  for (int record = count; record >= 1; --record) put_record(1, record, sample);
  EXPECT_EQ(file_length(1), count * length);
  std::string text;
  get_record(1, 2, text);
  EXPECT_EQ(text, sample);
  close_all_files();
  std::string record_file;
  for (int i = 0; i < count; ++i) record_file += GetParam().header + sample;
  EXPECT_EQ(drive_.contents(kHostName), record_file);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileLayout,
    ::testing::Values(LayoutCase{32, std::string("\x20\x00", 2)},
                      LayoutCase{32765, std::string("\xFD\x7F", 2)},
                      LayoutCase{0, std::string("\x00\x00", 2)}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
      return "sample_size_" + std::to_string(info.param.sample_size);
    });

TEST_F(FileServices, ReadsLinesLikeDos) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab\r\ncd\r\n", {"ab", "cd"}},
      {"ab\rcd", {"ab", "cd"}},              // CR alone, no final CR
      {std::string("a\0b\r\n", 5), {"ab"}},  // NUL dropped
      {"ab\r\n\x1A" "cd\r\n", {"ab"}},       // 0x1A ends the file
      {"ab\x1A", {"ab"}},
      {"\r\n\r\n", {"", ""}},
      {"a\nb\r\n", {"a\nb"}},
      {"", {}},
      // Longer lines, looked through eight bytes at a time: a stop in the
      // middle or at the end of eight, other control codes passed over.
      {std::string(32, '9') + "\r\n" + std::string(40, '8') + "\r\n",
       {std::string(32, '9'), std::string(40, '8')}},
      {std::string(17, 'x') + std::string("\0yz\r\n", 5), {std::string(17, 'x') + "yz"}},
      {std::string(16, 'x') + "\x1A" + std::string(9, 'y'), {std::string(16, 'x')}},
      {"abcdefgh\tijklmno\npqrstuvw\r\n", {"abcdefgh\tijklmno\npqrstuvw"}},
      // A line as long as the one before, with a byte that stops it, or
      // without CR LF at its end: in a buffer of 34, both fill it.
      {std::string(32, '9') + "\r\n" + std::string(15, 'a') + std::string("\0", 1) +
           std::string(16, 'b') + "\r\n",
       {std::string(32, '9'), std::string(15, 'a') + std::string(16, 'b')}},
      {std::string(32, '9') + "\r\n" + std::string(10, 'a') + "\r" + std::string(21, 'b') + "\r\n",
       {std::string(32, '9'), std::string(10, 'a'), std::string(21, 'b')}},
      {std::string(32, '9') + "\r\n" + std::string(20, 'a') + "\x1A" + std::string(11, 'b') + "\r\n",
       {std::string(32, '9'), std::string(20, 'a')}},
      {std::string(32, '9') + "\r\n" + std::string(33, 'c') + "\r",
       {std::string(32, '9'), std::string(33, 'c')}},
      {std::string(32, '9') + "\r\n" + std::string(32, 'd') + "\n\r",
       {std::string(32, '9'), std::string(32, 'd') + "\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Buffers of 2 and 3 bytes make lines cross refills; one of 34 bytes
    // takes a line of 32 and its CR LF in one refill, as the test file's
    // lines come.
    for (const int length : {2, 3, 34, 512}) {
      drive_.put(kHostName, c.bytes);
      open_file(kTestName, 1, length, kModeInput);
      std::vector<std::string> lines;
      std::string line;
      while (!at_end_of_file(1)) {
        read_line(1, line);
        lines.push_back(line);
      }
      EXPECT_EQ(lines, c.lines) << length;
      EXPECT_EQ(error_of([&] { read_line(1, line); }), error::kInputPastEnd);
      close_all_files();
    }
  }
}

// The longest text the program keeps ends a line's growth: 14 for a line
// of one byte more, whatever the buffer; the bytes 0 it drops do not count.
TEST_F(FileServices, LinesLongerThanTheLongestTextAreOutOfStringSpace) {
  const std::string longest(kLongestLine, 'x');
  drive_.put(kHostName, longest + std::string(100, '\0') + "\r\n" + longest + "y\r\nz\r\n");
  for (const int length : {34, 32767}) {
    SCOPED_TRACE(length);
    open_file(kTestName, 1, length, kModeInput);
    std::string line;
    read_line(1, line);
    EXPECT_EQ(line, longest);
    EXPECT_EQ(error_of([&] { read_line(1, line); }), error::kOutOfStringSpace);
    close_all_files();
  }
}

// A line can span any number of refills (a run of bytes 0, all dropped): a
// break that comes during one is acted on before the next refill.
TEST_F(FileServices, ABreakIsSeenBeforeEveryRefillOfALine) {
  struct BreakSeen {};
  drive_.put(kHostName, std::string(34 * 100, '\0') + "x\r\n");
  FaultHost host;
  host.after_read = [](int reads) {
    if (reads == 5) break_signals::pending.fetch_or(break_signals::kBreak);
  };
  set_file_host(&host);
  set_break_action(+[] {
    break_signals::pending.store(0);
    throw BreakSeen{};
  });
  open_file(kTestName, 1, 34, kModeInput);
  std::string line;
  EXPECT_THROW(read_line(1, line), BreakSeen);
  EXPECT_EQ(host.calls(Call::kRead), 5);
  set_break_action(act_on_signals);
  close_all_files();
  set_file_host(nullptr);
}

// Lines go into the buffer as they come; a full buffer is written in one
// transfer when a further byte arrives, a line that does not fit in what is
// left is split across buffers.
TEST_F(FileServices, WritesLinesABufferAtATime) {
  const struct {
    std::vector<std::string> lines;
    int writes_before_close;
  } cases[] = {
      {{"abcdef", "abcdef", "abcdef"}, 2},  // each fills the buffer
      {{"ab", "cd", "efgh"}, 1},
      {{"abc", "defgh"}, 1},              // the second is split
      {{"", "", "", "", "x"}, 1},
      {{"abcdefghijklmnopq"}, 2},          // longer than the buffer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.size());
    FaultHost host;
    set_file_host(&host);
    open_file(kTestName, 1, 8, kModeOutput);
    std::string expected;
    for (const std::string& line : c.lines) {
      write_line(1, line);
      expected += line + "\r\n";
    }
    EXPECT_EQ(host.calls(Call::kWrite), c.writes_before_close);
    close_all_files();
    set_file_host(nullptr);
    EXPECT_EQ(drive_.contents(kHostName), expected);
  }
}

// A waiting signal is acted on before each line operation, before its
// transfer: check_break runs first, as in every channel operation.
TEST_F(FileServices, AWaitingSignalIsActedOnBeforeEveryLineOperation) {
  struct BreakSeen {};
  set_break_action(+[] {
    break_signals::pending.store(0);
    throw BreakSeen{};
  });
  const auto break_waits = [] { break_signals::pending.fetch_or(break_signals::kBreak); };
  FaultHost host;
  set_file_host(&host);
  open_file(kTestName, 1, 4, kModeOutput);
  write_line(1, "ab");
  break_waits();
  EXPECT_THROW(write_line(1, "cd"), BreakSeen);
  EXPECT_EQ(host.calls(Call::kWrite), 0);
  close_all_files();
  EXPECT_EQ(drive_.contents(kHostName), "ab\r\n");

  open_file(kTestName, 1, 4, kModeInput);
  break_waits();
  EXPECT_THROW(at_end_of_file(1), BreakSeen);
  EXPECT_EQ(host.calls(Call::kRead), 0);
  EXPECT_FALSE(at_end_of_file(1));
  std::string line = "xy";
  break_waits();
  EXPECT_THROW(read_line(1, line), BreakSeen);
  EXPECT_EQ(line, "xy");
  read_line(1, line);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(host.calls(Call::kRead), 1);
  set_break_action(act_on_signals);
  close_all_files();
  set_file_host(nullptr);
}

TEST_F(FileServices, LongLinesSpanSeveralBuffers) {
  open_file(kTestName, 1, 4, kModeOutput);
  write_line(1, "abcdefghij");
  write_line(1, "");
  EXPECT_EQ(file_length(1), 14);
  close_all_files();
  EXPECT_EQ(drive_.contents(kHostName), "abcdefghij\r\n\r\n");
}

TEST_F(FileServices, DeletesFilesAndPatterns) {
  EXPECT_EQ(error_of([] { delete_file(kTestName); }), error::kFileNotFound);
  EXPECT_EQ(error_of([] { delete_file("C:\\nodir\\x"); }),
            error::kPathNotFound);
  open_file(kTestName, 1, 34, kModeOutput);
  EXPECT_EQ(error_of([] { delete_file("c:\\TEST$$VN.SPD"); }),
            error::kFileAlreadyOpen);
  EXPECT_EQ(error_of([] { delete_file("C:\\*.SPD"); }),
            error::kFileAlreadyOpen);
  close_all_files();
  delete_file(kTestName);
  EXPECT_FALSE(drive_.exists(kHostName));

  for (const char* name : {"A.SPD", "B.SPD", "C.TXT", "lower.spd", "LONGNAME1.SPD"}) {
    drive_.put(name, "x");
  }
  ASSERT_EQ(::mkdir(drive_.path("SUB").c_str(), 0777), 0);
  drive_.put("SUB/D.SPD", "x");
  delete_file("C:\\?.spd");
  EXPECT_FALSE(drive_.exists("A.SPD"));
  EXPECT_FALSE(drive_.exists("B.SPD"));
  EXPECT_TRUE(drive_.exists("C.TXT"));
  // Names that are not their own DOS form are out of reach.
  EXPECT_TRUE(drive_.exists("lower.spd"));
  EXPECT_TRUE(drive_.exists("LONGNAME1.SPD"));
  EXPECT_TRUE(drive_.exists("SUB/D.SPD"));
  EXPECT_EQ(error_of([] { delete_file("C:\\*.SPD"); }), error::kFileNotFound);
  // Directories are not files to a pattern.
  drive_.put("NOEXT", "x");
  delete_file("C:\\*");
  EXPECT_FALSE(drive_.exists("NOEXT"));
  EXPECT_TRUE(drive_.exists("SUB"));
  delete_file("C:\\sub\\*.*");
  EXPECT_FALSE(drive_.exists("SUB/D.SPD"));
  EXPECT_EQ(error_of([] { delete_file("C:\\nodir\\*.*"); }),
            error::kPathNotFound);
}

TEST_F(FileServices, DiskResetClosesEveryChannel) {
  open_file(kTestName, 1, 34, kModeOutput);
  write_line(1, std::string(32, '9'));
  open_file("C:\\OTHER", 7, -1, kModeRandom);
  disk_reset();
  EXPECT_EQ(drive_.contents(kHostName), std::string(32, '9') + "\r\n");
  EXPECT_EQ(error_of([] { file_length(7); }), error::kBadFileNumber);
  open_file(kTestName, 1, 34, kModeInput);  // channel 1 is free again
}

}  // namespace
