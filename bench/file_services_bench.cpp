// Record and line operations through the file services against a bare loop
// of the same system calls, on a memory file system, so that the services'
// own cost per record shows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "files/channel_table.h"
#include "files/drive_map.h"
#include "files/file_deletion.h"
#include "files/line_channels.h"
#include "files/record_channels.h"
#include "files/record_loop.h"

namespace {

// Two length bytes and 32 bytes of text, so record n starts at byte (n - 1) * 34: record 3 at 68.
constexpr int kRecordLength = 34;
// The record loops go back to record 1 after this one, which keeps the file at no more than
// 340,000 bytes however many iterations are run.
constexpr int kRecords = 10000;
const std::string kSample(kRecordLength - 2, '9');

// A scratch directory on /dev/shm (or /tmp) mapped to drive C.
struct ScratchDir {
  ScratchDir() {
    // mkdtemp writes the chosen name over the X's, so both patterns must be writable arrays; the
    // string member copies the result before they go out of scope.
    char pattern[] = "/dev/shm/vn_bench_XXXXXX";
    char fallback[] = "/tmp/vn_bench_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    directory = made ? made : ::mkdtemp(fallback);
    clear_drive_map();
    set_drive_directory('C', directory);
  }
  ~ScratchDir() {
    // The benchmarks leave channel 1 open and rely on this call. The file must then go before its
    // directory, since rmdir removes only an empty one.
    close_all_files();
    ::unlink((directory + "/TEST$$VN.SPD").c_str());
    ::rmdir(directory.c_str());
    clear_drive_map();
  }
  std::string directory;
};

void BM_PutRecordServices(benchmark::State& state) {
  ScratchDir scratch;
  open_file("C:\\TEST$$VN.SPD", 1, kRecordLength, kModeRandom);
  std::int32_t record = 1;
  for (auto _ : state) {
    put_record(1, record, kSample);
    record = record == kRecords ? 1 : record + 1;
  }
}
BENCHMARK(BM_PutRecordServices);

// The same writes as a pass's loop makes them.
void BM_PutRecordLoop(benchmark::State& state) {
  ScratchDir scratch;
  open_file("C:\\TEST$$VN.SPD", 1, kRecordLength, kModeRandom);
  // Declared after the scratch directory, so it is destroyed before the channel it writes to is
  // closed.
  RecordWriter writer(1, kSample);
  std::int32_t record = 1;
  for (auto _ : state) {
    // A false result from try_put sends the same record through put, so the record number advances
    // in either case.
    if (!writer.try_put(record)) writer.put(record);
    record = record == kRecords ? 1 : record + 1;
  }
}
BENCHMARK(BM_PutRecordLoop);

void BM_PutRecordBareCalls(benchmark::State& state) {
  ScratchDir scratch;
  const int fd = ::open((scratch.directory + "/TEST$$VN.SPD").c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  // The length goes low byte first: 32, then 0.
  const unsigned char header[2] = {kRecordLength - 2, 0};
  std::int32_t record = 1;
  for (auto _ : state) {
    ::lseek(fd, static_cast<off_t>(record - 1) * kRecordLength, SEEK_SET);
    benchmark::DoNotOptimize(::write(fd, header, 2));
    benchmark::DoNotOptimize(::write(fd, kSample.data(), kSample.size()));
    record = record == kRecords ? 1 : record + 1;
  }
  ::close(fd);
}
BENCHMARK(BM_PutRecordBareCalls);

void BM_GetRecordServices(benchmark::State& state) {
  ScratchDir scratch;
  open_file("C:\\TEST$$VN.SPD", 1, kRecordLength, kModeRandom);
  // Every record is written before timing starts, so the timed reads find a full record at each
  // position.
  for (std::int32_t record = 1; record <= kRecords; ++record) put_record(1, record, kSample);
  std::string read_buffer;
  std::int32_t record = 1;
  for (auto _ : state) {
    get_record(1, record, read_buffer);
    record = record == kRecords ? 1 : record + 1;
  }
}
BENCHMARK(BM_GetRecordServices);

// The same reads as a pass's loop makes them.
void BM_GetRecordLoop(benchmark::State& state) {
  ScratchDir scratch;
  open_file("C:\\TEST$$VN.SPD", 1, kRecordLength, kModeRandom);
  for (std::int32_t record = 1; record <= kRecords; ++record) put_record(1, record, kSample);
  std::string read_buffer;
  RecordReader reader(1, read_buffer);
  std::int32_t record = 1;
  for (auto _ : state) {
    if (!reader.try_get(record)) reader.get(record);
    record = record == kRecords ? 1 : record + 1;
  }
}
BENCHMARK(BM_GetRecordLoop);

void BM_GetRecordBareCalls(benchmark::State& state) {
  ScratchDir scratch;
  const int fd = ::open((scratch.directory + "/TEST$$VN.SPD").c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  // The braces select the initializer-list constructor, giving two characters, 32 and 0.
  // Parentheses would give 32 NUL characters and break the record layout.
  const std::string record_bytes = std::string{kRecordLength - 2, 0} + kSample;
  for (int record = 1; record <= kRecords; ++record) {
    // No positioning is needed here: each write moves the offset on by 34, so record n lands where
    // the timed loop seeks it.
    benchmark::DoNotOptimize(::write(fd, record_bytes.data(), record_bytes.size()));
  }
  unsigned char header[2];
  char text[kRecordLength];
  std::int32_t record = 1;
  for (auto _ : state) {
    ::lseek(fd, static_cast<off_t>(record - 1) * kRecordLength, SEEK_SET);
    benchmark::DoNotOptimize(::read(fd, header, 2));
    // The count comes from the header just read, 32 | (0 << 8) = 32, which fits the 34-byte array.
    benchmark::DoNotOptimize(::read(fd, text, header[0] | (header[1] << 8)));
    record = record == kRecords ? 1 : record + 1;
  }
  ::close(fd);
}
BENCHMARK(BM_GetRecordBareCalls);

void BM_WriteLineServices(benchmark::State& state) {
  ScratchDir scratch;
  open_file("C:\\TEST$$VN.SPD", 1, kRecordLength, kModeOutput);
  // Lines are only appended, so unlike the record benchmarks the file grows with the iteration
  // count until the scratch directory is removed.
  for (auto _ : state) write_line(1, kSample);
}
BENCHMARK(BM_WriteLineServices);

void BM_WriteLineBareCalls(benchmark::State& state) {
  ScratchDir scratch;
  const int fd = ::open((scratch.directory + "/TEST$$VN.SPD").c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  // Joined once outside the loop, so each iteration is a single 34-byte write.
  const std::string line = kSample + "\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
  ::close(fd);
}
BENCHMARK(BM_WriteLineBareCalls);

}  // namespace
