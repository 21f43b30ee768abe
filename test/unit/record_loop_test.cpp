#include "files/record_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "base/break_check.h"
#include "fault_host.h"
#include "files/counted_transfers.h"
#include "run/run_endings.h"
#include "scratch_drive.h"

namespace {

constexpr const char* kTestName = "C:\\test$$vn.spd";
constexpr const char* kHostName = "TEST$$VN.SPD";
constexpr std::int64_t kBeyondTheEnd = 100000;

// What one record transfer left: the text, at_end, the transfers it made,
// its error and cause, and the file.
struct Outcome {
  std::string text;
  bool at_end = false;
  std::int64_t current_record = 0;  // 0 once the channel is freed
  TransferCounts counts;
  ErrorNumber error = 0;
  std::string cause;
  std::string file;
};

void expect_same(const Outcome& full, const Outcome& loop) {
  EXPECT_EQ(loop.text, full.text);
  EXPECT_EQ(loop.at_end, full.at_end);
  EXPECT_EQ(loop.current_record, full.current_record);
  EXPECT_EQ(loop.counts.reads, full.counts.reads);
  EXPECT_EQ(loop.counts.writes, full.counts.writes);
  EXPECT_EQ(loop.counts.positionings, full.counts.positionings);
  EXPECT_EQ(loop.counts.bytes, full.counts.bytes);
  EXPECT_EQ(loop.error, full.error);
  EXPECT_EQ(loop.cause, full.cause);
  EXPECT_EQ(loop.file, full.file);
}

enum class Path { kFull, kLoop };

// The file's size and its first and last bytes: a record far out makes a
// sparse file of 4 GiB.
std::string ends_of(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<missing>";
  const off_t size = ::lseek(fd, 0, SEEK_END);
  char first[16] = {};
  char last[16] = {};
  const ssize_t got_first = ::pread(fd, first, sizeof first, 0);
  const ssize_t got_last = ::pread(fd, last, sizeof last, size > 16 ? size - 16 : 0);
  ::close(fd);
  return std::to_string(size) + ":" + std::string(first, static_cast<std::size_t>(std::max<ssize_t>(got_first, 0))) +
         ":" + std::string(last, static_cast<std::size_t>(std::max<ssize_t>(got_last, 0)));
}

// Opens `file` for random access with records of `length` bytes, sets
// at_end (a read beyond the end), then runs `transfer` and notes what it
// left.
template <typename Transfer>
Outcome transfer_on(const ScratchDrive& drive, const std::string& file, int length,
                    const std::string& text_before, Transfer transfer) {
  drive.put(kHostName, file);
  open_file(kTestName, 1, length, kModeRandom);
  Outcome outcome;
  outcome.text = text_before;
  if (length >= 2) {
    std::string scratch;
    get_record(1, kBeyondTheEnd, scratch);
  }
  const TransferCounts before = counted_transfers;
  try {
    transfer(outcome.text);
  } catch (const RunError& raised) {
    outcome.error = raised.number();
    outcome.cause = raised.cause();
  }
  outcome.counts = transfers_between(before, counted_transfers);
  // A failed write frees the channel: nothing is at the end then.
  outcome.at_end = error_of([] { at_end_of_file(1); }) == 0 && at_end_of_file(1);
  if (const auto* state = record_channels_detail::random_access_state(1)) {
    outcome.current_record = state->current_record;
  }
  close_all_files();
  outcome.file = ends_of(drive.path(kHostName));
  return outcome;
}

const std::string kRecord = std::string("\x04\x00", 2) + "abcd";

struct ReadCase {
  const char* what;
  std::string file;
  int length;
  std::size_t text_size;  // of the text before the read
  std::int64_t record;
  bool common;  // the loop's common path takes it
};

// Each read made by a RecordReader ends as get_record's: the same text,
// at_end, transfers, errors and causes, whichever way it goes.
TEST(RecordLoop, ReadsEndAsTheFullPathsDo) {
  const std::string long_length = std::string("\x05\x00", 2) + "abcde";
  const ReadCase cases[] = {
      {"a record of the text's size", kRecord + kRecord, 6, 4, 2, true},
      {"a record of another size", kRecord, 6, 2, 1, true},
      {"from an empty text", kRecord, 6, 0, 1, true},
      {"an empty record", std::string(6, '\0'), 6, 0, 1, true},
      {"an empty record into a text", std::string(6, '\0'), 6, 3, 1, true},
      {"beyond the end", kRecord, 6, 4, 2, true},
      {"one byte of the length", "\x04", 6, 4, 1, true},
      {"a text cut short", std::string("\x04\x00" "ab", 4), 6, 4, 1, true},
      {"a length beyond the record", long_length, 6, 4, 1, true},
      {"record 0", kRecord, 6, 4, 0, false},
      {"a record below 0", kRecord, 6, 4, -5, false},
      {"the last record within 32 bits", kRecord, 34, 4, 126322568, true},
      {"the first record beyond 32 bits", kRecord, 34, 4, 126322569, false},
      {"a text that does not fit", kRecord, 6, 5, 1, false},
      {"a record length of 1", kRecord, 1, 0, 1, false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDrive drive;
    const std::string before(c.text_size, 'x');
    const auto record = static_cast<std::int32_t>(c.record);
    const Outcome full = transfer_on(drive, c.file, c.length, before, [&](std::string& text) {
      get_record(1, record, text);
    });
    bool common = true;
    const Outcome loop = transfer_on(drive, c.file, c.length, before, [&](std::string& text) {
      RecordReader reader(1, text);
      if (!reader.try_get(c.record)) {
        common = false;
        reader.get(record);
      }
    });
    EXPECT_EQ(common, c.common);
    expect_same(full, loop);
  }
}

struct WriteCase {
  const char* what;
  int length;
  std::string text;
  std::int64_t record;
  bool common;
};

TEST(RecordLoop, WritesEndAsTheFullPathsDo) {
  const WriteCase cases[] = {
      {"a record", 6, "abcd", 2, true},
      {"an empty text", 6, "", 2, true},
      {"a shorter text", 6, "ab", 1, true},
      {"a text that does not fit", 6, "abcde", 1, false},
      {"record 0", 6, "abcd", 0, false},
      {"the last record within 32 bits", 34, "abcd", 126322568, true},
      {"the first record beyond 32 bits", 34, "abcd", 126322569, false},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDrive drive;
    const auto record = static_cast<std::int32_t>(c.record);
    const Outcome full = transfer_on(drive, kRecord, c.length, "", [&](std::string&) {
      put_record(1, record, c.text);
    });
    bool common = true;
    const Outcome loop = transfer_on(drive, kRecord, c.length, "", [&](std::string&) {
      RecordWriter writer(1, c.text);
      if (!writer.try_put(c.record)) {
        common = false;
        writer.put(record);
      }
    });
    EXPECT_EQ(common, c.common);
    expect_same(full, loop);
  }
}

// Writes to a full disk: the descriptor of the open channel is made
// /dev/full's. The write's error and cause, and the channel freed, as
// put_record's.
TEST(RecordLoop, AWriteToAFullDiskEndsAsPutRecord) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const auto put_to_full_disk = [](Path path) {
    ScratchDrive drive;
    open_file(kTestName, 1, 6, kModeRandom);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    const int fd = record_channels_detail::random_access[1]->fd;
    ::dup2(full, fd);
    ::close(full);
    Outcome outcome;
    RecordWriter writer(1, "abcd");
    const TransferCounts before = counted_transfers;
    try {
      if (path == Path::kFull) {
        put_record(1, 1, "abcd");
      } else {
        EXPECT_TRUE(writer.try_put(1));
      }
    } catch (const RunError& raised) {
      outcome.error = raised.number();
      outcome.cause = raised.cause();
    }
    outcome.counts = transfers_between(before, counted_transfers);
    outcome.at_end = error_of([] { at_end_of_file(1); }) == error::kBadFileNumber;
    return outcome;
  };
  const Outcome full = put_to_full_disk(Path::kFull);
  EXPECT_EQ(full.error, error::kDiskFull);
  EXPECT_TRUE(full.at_end);  // here: the channel was freed
  expect_same(full, put_to_full_disk(Path::kLoop));
}

// A waiting signal sends the record through the full path, whose
// check_break acts on it once before the record is made; a break action
// that closes the file leaves the next record to be refused.
TEST(RecordLoop, AWaitingSignalIsActedOnBeforeTheRecord) {
  ScratchDrive drive;
  static int actions;
  actions = 0;
  set_break_action(+[] {
    break_signals::pending.store(0);
    ++actions;
  });
  open_file(kTestName, 1, 6, kModeRandom);
  RecordWriter writer(1, "abcd");
  std::string text;
  RecordReader reader(1, text);
  const TransferCounts before = counted_transfers;
  break_signals::pending.fetch_or(break_signals::kStop);
  EXPECT_FALSE(writer.try_put(1));
  writer.put(1);
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(writer.try_put(2));
  break_signals::pending.fetch_or(break_signals::kStop);
  EXPECT_FALSE(reader.try_get(2));
  reader.get(2);
  EXPECT_EQ(actions, 2);
  EXPECT_EQ(text, "abcd");
  EXPECT_TRUE(reader.try_get(1));
  const TransferCounts made = transfers_between(before, counted_transfers);
  EXPECT_EQ(made.positionings, 4u);
  EXPECT_EQ(made.writes, 4u);
  EXPECT_EQ(made.reads, 4u);

  // A break that ends the program: nothing of the record is made.
  struct BreakSeen {};
  set_break_action(+[] {
    break_signals::pending.store(0);
    throw BreakSeen{};
  });
  const TransferCounts before_break = counted_transfers;
  break_signals::pending.fetch_or(break_signals::kBreak);
  EXPECT_FALSE(writer.try_put(3));
  EXPECT_THROW(writer.put(3), BreakSeen);
  const TransferCounts after_break = transfers_between(before_break, counted_transfers);
  EXPECT_EQ(after_break.positionings + after_break.writes, 0u);
  set_break_action(act_on_signals);
}

// With another host plugged in, every record goes through it.
TEST(RecordLoop, AnotherHostTakesEveryRecord) {
  ScratchDrive drive;
  FaultHost host;
  set_file_host(&host);
  host.fail(Call::kRead, 2, EIO);
  open_file(kTestName, 1, 6, kModeRandom);
  RecordWriter writer(1, "abcd");
  EXPECT_FALSE(writer.try_put(1));
  writer.put(1);
  EXPECT_FALSE(writer.try_put(1));
  EXPECT_EQ(host.calls(Call::kWrite), 2);
  std::string text;
  RecordReader reader(1, text);
  EXPECT_FALSE(reader.try_get(1));
  EXPECT_EQ(error_of([&] { reader.get(1); }), error::kDeviceIoError);
  EXPECT_EQ(host.calls(Call::kRead), 2);
  close_all_files();
  set_file_host(nullptr);
}

extern "C" void note_alarm(int) {}

// A read that a signal cuts short before it moves anything is made again:
// both tries are counted, and the bytes of the one that moved them.
TEST(CountedTransfers, AReadCutShortBySignalIsMadeAgain) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  struct sigaction alarm_action = {};
  struct sigaction before_action = {};
  alarm_action.sa_handler = note_alarm;  // without SA_RESTART
  ::sigaction(SIGALRM, &alarm_action, &before_action);
  // The writer starts with SIGALRM blocked: the alarm reaches the read.
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  ::pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr);
  std::thread writer([&] {
    ::usleep(200000);
    [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], "abc", 3);
  });
  ::pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);
  itimerval timer = {};
  timer.it_value.tv_usec = 20000;
  ::setitimer(ITIMER_REAL, &timer, nullptr);
  const TransferCounts before = counted_transfers;
  char bytes[8];
  const ssize_t got = posix_read(pipe_ends[0], bytes, sizeof bytes);
  const TransferCounts made = transfers_between(before, counted_transfers);
  writer.join();
  ::sigaction(SIGALRM, &before_action, nullptr);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(made.reads, 2u);
  EXPECT_EQ(made.bytes, 3u);
}

}  // namespace
