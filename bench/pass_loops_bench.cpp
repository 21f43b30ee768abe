// The timed loops' own work per record with the file calls left out: the
// benchmark's test groups run as they are, over a file host whose calls
// return at once, so that what shows is the program's cost between two
// system calls (progress prints, counters, the services' checks, and in the
// random pass the clock reading and the draws). Compare with the bare calls
// in file_services_bench.cpp.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

#include "clock/clock.h"
#include "console/console.h"
#include "console/silent_console.h"
#include "files/channel_table.h"
#include "files/drive_map.h"
#include "files/file_deletion.h"
#include "files/file_host_wrapper.h"
#include "files/line_channels.h"
#include "files/record_channels.h"
#include "host/posix_file_host.h"
#include "terminal/stream_display.h"
#include "workload/pass_table.h"
#include "workload/run_context.h"
#include "workload/run_settings.h"

namespace {

constexpr int kRecords = 1000;

// A file of kRecords default records that is never touched: reads hand back
// a record's bytes, writes and positionings succeed. The loops make no
// other call; one would reach the POSIX host with a descriptor it does not
// know.
class NullFileHost final : public FileHostWrapper {
 public:
  NullFileHost() : FileHostWrapper(posix_file_host()) {}
  int open(int, const char*, int, mode_t) override { return 1000; }
  int close(int) override { return 0; }
  ssize_t read(int, void* buffer, std::size_t count) override {
    if (lines_left_ >= 0 && count > 2) {
      // A line file: kRecords lines, then the end.
      if (lines_left_ == 0) return 0;
      --lines_left_;
      std::memset(buffer, '9', count);
      static_cast<char*>(buffer)[count - 2] = '\r';
      static_cast<char*>(buffer)[count - 1] = '\n';
      return static_cast<ssize_t>(count);
    }
    if (count == 2) {
      static_cast<unsigned char*>(buffer)[0] = 32;
      static_cast<unsigned char*>(buffer)[1] = 0;
    } else {
      std::memset(buffer, '9', count);
    }
    return static_cast<ssize_t>(count);
  }
  ssize_t write(int, const void*, std::size_t count) override { return static_cast<ssize_t>(count); }
  off_t seek(int, off_t offset) override { return offset; }
  int truncate(int, off_t) override { return 0; }
  int file_size(int, std::int64_t& size) override {
    size = 34 * kRecords;
    return 0;
  }
  int file_facts(int, FileFacts& facts) override {
    facts.type = S_IFREG;
    facts.links = 1;
    facts.owned_by_user = true;
    return 0;
  }
  int entry_facts(int, const char*, FileFacts& facts) override { return file_facts(0, facts); }
  int unlink(int, const char*) override { return 0; }
  int check_directory(int, const char*) override { return 0; }

  // The next input open reads kRecords lines (-1: record reads only).
  void expect_lines() { lines_left_ = kRecords; }

 private:
  int lines_left_ = -1;
};

struct NullRun {
  NullRun() {
    set_file_host(&host);
    clear_drive_map();
    set_drive_directory('C', "/");
    settings.record_count = kRecords;
    settings.sample_size = 32;
    settings.record_length = 34;
    settings.test_file_name = "C:\\test$$vn.spd";
    settings.sample_record.assign(32, '9');
    prepare_clock();
  }
  ~NullRun() {
    close_all_files();
    set_file_host(nullptr);
    clear_drive_map();
  }
  NullFileHost host;
  RunSettings settings;
  RunContext context;

  // The passes `kinds` as the run frame makes them without --latency.
  void run_passes(std::initializer_list<PassKind> kinds) {
    for (PassKind kind : kinds) pass_function(pass_row(kind), settings)(settings, context);
  }
};

// Runs `loop` once per benchmark iteration over kRecords records, on the
// terminal's screen model (its redraws left out) or the stream display.
template <typename Loop>
void run_loop(benchmark::State& state, Loop loop) {
  NullRun run;
  NoKeys keys;
  SilentDisplay terminal(true);
  std::unique_ptr<Display> stream;
  int null_fd = -1;
  if (state.range(0) == 0) {
    attach_console(&terminal, &keys);
  } else {
    null_fd = ::open("/dev/null", O_WRONLY);
    stream = make_stream_display(console_screen(), null_fd);
    attach_console(stream.get(), &keys);
  }
  for (auto _ : state) loop(run);
  state.SetItemsProcessed(state.iterations() * kRecords);
  stream.reset();
  if (null_fd >= 0) ::close(null_fd);
}

void BM_SequentialGroup(benchmark::State& state) {
  run_loop(state, [](NullRun& run) {
    open_file(run.settings.test_file_name, 1, 34, kModeOutput);
    run.host.expect_lines();
    run.run_passes({PassKind::kSequentialWrite, PassKind::kSequentialRead});
    delete_file(run.settings.test_file_name);
  });
}
BENCHMARK(BM_SequentialGroup)->Arg(0)->Arg(1);

void BM_RecordCreation(benchmark::State& state) {
  run_loop(state, [](NullRun& run) { run.run_passes({PassKind::kRandomFileCreation}); });
}
BENCHMARK(BM_RecordCreation)->Arg(0)->Arg(1);

void BM_SteppingPasses(benchmark::State& state) {
  run_loop(state, [](NullRun& run) {
    run.run_passes({PassKind::kSteppingBy1, PassKind::kSteppingBy10, PassKind::kWriteBy10});
  });
}
BENCHMARK(BM_SteppingPasses)->Arg(0)->Arg(1);

void BM_CrescendoAndButterfly(benchmark::State& state) {
  run_loop(state, [](NullRun& run) {
    run.run_passes({PassKind::kCrescendoRead, PassKind::kButterflyRead});
  });
}
BENCHMARK(BM_CrescendoAndButterfly)->Arg(0)->Arg(1);

void BM_RandomReadWrite(benchmark::State& state) {
  run_loop(state, [](NullRun& run) { run.run_passes({PassKind::kRandomReadWrite}); });
}
BENCHMARK(BM_RandomReadWrite)->Arg(0)->Arg(1);

}  // namespace
