/*
 * Drops the test file's cached pages and takes system readings around each timed test, then turns
 * the paired readings into per-test figures for the report. One watch object holds everything:
 * prepare_pass_watch resets and installs it, its two hooks fill a slot per kind of test, and
 * add_pass_readings takes the differences afterwards. find_device_counters has to follow a
 * prepare_pass_watch that installs the watch, because that reset also empties the list of counter
 * files.
 */
#include "run/pass_watch_readings.h"

#include <array>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "files/page_cache.h"
#include "host/counted_devices.h"
#include "host/signal_handlers.h"
#include "host/pass_readings.h"
#include "workload/pass_table.h"
#include "workload/pass_watch.h"

namespace {

// A test's readings: before its start readings and after its end readings.
struct Readings {
  // Stays empty for a test that meets no earlier file.
  std::optional<double> cached_share;
  std::optional<DeviceCounters> device_before, device_after;
  std::optional<ProcessIo> io_before, io_after;
  std::optional<ResourceUse> use_before, use_after;
  unsigned continues_before = 0, continues_after = 0;
};

// The sequential write and the creation start on a file that is new or
// about to be emptied: nothing of it to drop or to count.
bool meets_existing_file(PassKind kind) { return pass_row(kind).meets_earlier_file; }

class ReadingWatch final : public PassWatch {
 public:
  void prepare(const RunSettings& settings, bool reports) {
    settings_ = &settings;
    cold_ = settings.cold && !out_of_memory_;
    reports_ = reports && !out_of_memory_;
  }

  // Out of memory for a reading, the readings stop and the reports are
  // given up (pass_readings_out_of_memory); the run goes on.
  void before_pass(PassKind kind) override {
    try {
      read_before(kind);
    } catch (const std::bad_alloc&) {
      give_up();
    }
  }

  void after_pass(PassKind kind) override {
    try {
      read_after(kind);
    } catch (const std::bad_alloc&) {
      give_up();
    }
  }

  bool out_of_memory() const { return out_of_memory_; }

  const Readings& of(PassKind kind) const { return readings_[static_cast<std::size_t>(kind)]; }

  std::vector<std::string> find_counters(const std::string& directory) {
    std::vector<std::string> names;
    // Cleared first, so that a second call does not count a device twice.
    counters_files_.clear();
    for (CountedDevice& device : counted_devices(directory)) {
      names.push_back(std::move(device.name));
      counters_files_.push_back(std::move(device.stat_file));
    }
    return names;
  }

 private:
  void read_before(PassKind kind) {
    const std::string& file = settings_->test_file_name;
    // Dropped before the cached share is read, so the share tells what was still cached after the
    // drop.
    if (cold_ && meets_existing_file(kind)) drop_cached_pages(file);
    if (!reports_) return;
    Readings& held = readings_[static_cast<std::size_t>(kind)];
    if (meets_existing_file(kind)) held.cached_share = cached_share(file);
    held.io_before = read_process_io();
    held.use_before = read_resource_use();
    held.device_before = read_device_counters(counters_files_);
    held.continues_before = continue_count();
  }

  void read_after(PassKind kind) {
    if (!reports_) return;
    Readings& held = readings_[static_cast<std::size_t>(kind)];
    // The reverse of the order in read_before, so the pairs nest: the continue count lies closest
    // to the test, and the process transfers span the other readings too.
    held.continues_after = continue_count();
    held.device_after = read_device_counters(counters_files_);
    held.use_after = read_resource_use();
    held.io_after = read_process_io();
  }

  // With both flags off the two hooks do nothing more; readings already taken stay in their slots.
  void give_up() {
    out_of_memory_ = true;
    cold_ = false;
    reports_ = false;
  }

  // Borrowed, so the settings must outlive the watch; the file name is looked up at each test.
  const RunSettings* settings_ = nullptr;
  bool cold_ = false;
  bool reports_ = false;
  bool out_of_memory_ = false;
  std::vector<std::string> counters_files_;
  std::array<Readings, kPassKindCount> readings_{};
};

ReadingWatch& watch() {
  static ReadingWatch the_watch;
  return the_watch;
}

}  // namespace

void prepare_pass_watch(const RunSettings& settings, bool reports) {
  // Set before the early return, as write-through applies even when no watch is installed.
  set_cache_options({settings.write_through, settings.cold});
  if (!settings.cold && !reports) return;
  // Each run its own readings: none of an earlier run of --runs stays.
  watch() = ReadingWatch{};
  watch().prepare(settings, reports);
  set_pass_watch(&watch());
}

std::vector<std::string> find_device_counters(const std::string& directory) {
  return watch().find_counters(directory);
}

bool pass_readings_out_of_memory() { return watch().out_of_memory(); }

void add_pass_readings(std::vector<ReportPass>& tests, const RunMeasures& measures) {
  // Stops at the shorter of the two lists.
  for (std::size_t i = 0; i < tests.size() && i < static_cast<std::size_t>(measures.test_count); ++i) {
    const Readings& held = watch().of(measures.tests[i].kind);
    ReportPass& test = tests[i];
    test.cached_fraction = held.cached_share;
    test.device_io = counters_between(held.device_before, held.device_after);
    test.process_io = io_between(held.io_before, held.io_after);
    test.resource_use = use_between(held.use_before, held.use_after);
    // Two continues before and three after mean the test was stopped in between; without reports
    // both stay 0, which gives false.
    test.suspended = held.continues_after != held.continues_before;
  }
}
