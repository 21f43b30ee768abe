// The cache settings at the open of the test file, and the page cache's
// share and eviction of a file, through the fault host in front of the real
// one.
#include "files/page_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_host.h"
#include "files/channel_table.h"
#include "scratch_drive.h"

namespace {

constexpr const char* kTestName = "C:\\TEST$$VN.SPD";
constexpr const char* kHostName = "TEST$$VN.SPD";
constexpr long kTmpfsMagic = 0x01021994;

class PageCache : public ::testing::Test {
 protected:
  PageCache() { set_file_host(&host_); }
  ~PageCache() override { set_cache_options({}); }
  bool on_tmpfs() const {
    struct statfs fs {};
    return ::statfs(drive_.directory().c_str(), &fs) == 0 && fs.f_type == kTmpfsMagic;
  }
  ScratchDrive drive_;
  FaultHost host_;
};

// Written through: every open with O_DSYNC; without read-ahead: the
// random-access opens advised, the others not. Without options the opens
// are as they always were, and nothing is advised.
TEST_F(PageCache, TheOptionsChangeOnlyTheOpens) {
  const std::pair<CacheOptions, int> cases[] = {
      {{false, false}, 0}, {{true, false}, O_DSYNC}, {{false, true}, 0}, {{true, true}, O_DSYNC}};
  for (const auto& [options, extra] : cases) {
    SCOPED_TRACE(::testing::Message() << options.write_through << options.no_read_ahead);
    set_cache_options(options);
    host_.open_flags.clear();
    host_.random_advice.clear();
    ::unlink(drive_.path(kHostName).c_str());  // each output open creates it
    for (const int mode : {kModeOutput, kModeInput, kModeRandom}) {
      open_file(kTestName, 1, 34, mode);
      close_all_files();
    }
    constexpr int kAlways = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const std::vector<int> expected = {O_WRONLY | O_CREAT | O_EXCL | kAlways | extra,
                                       O_RDONLY | kAlways | extra, O_RDWR | kAlways | extra};
    EXPECT_EQ(host_.open_flags, expected);
    EXPECT_EQ(host_.random_advice.size(), options.no_read_ahead ? 1u : 0u);
  }
}

// The process's open descriptors.
int open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST_F(PageCache, ShareAndEvictionOfAFile) {
  const int descriptors = open_descriptors();
  // Nothing to count: no file, an empty one, no regular file.
  EXPECT_EQ(cached_share(kTestName), std::nullopt);
  drive_.put(kHostName, "");
  EXPECT_EQ(cached_share(kTestName), std::nullopt);
  drive_.put(kHostName, std::string(64 * 4096, '9'));
  // Just written: every page is in the cache.
  EXPECT_EQ(cached_share(kTestName), 1.0);
  drop_cached_pages(kTestName);
  const std::optional<double> after = cached_share(kTestName);
  ASSERT_TRUE(after);
  // tmpfs keeps its pages; a disk's file system lets them go.
  if (on_tmpfs()) {
    EXPECT_EQ(*after, 1.0);
  } else {
    EXPECT_LT(*after, 0.5);
  }
  EXPECT_EQ(drive_.contents(kHostName), std::string(64 * 4096, '9'));
  // Each through a descriptor of its own, opened read-only and closed.
  EXPECT_EQ(open_descriptors(), descriptors);
  for (const int flags : host_.open_flags) EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
}

TEST_F(PageCache, AnOpenChannelLendsItsDescriptor) {
  drive_.put(kHostName, std::string(8 * 4096, '9'));
  open_file(kTestName, 1, 34, kModeRandom);
  const int opens = host_.calls(Call::kOpen);
  drop_cached_pages(kTestName);
  EXPECT_TRUE(cached_share(kTestName));
  EXPECT_EQ(host_.calls(Call::kOpen), opens);
  EXPECT_EQ(host_.drops, 1);
  close_all_files();
}

TEST_F(PageCache, NoRegularFileIsLeftAlone) {
  ASSERT_TRUE(drive_.make_fifo(kHostName));
  EXPECT_EQ(run_in_child([] {
              drop_cached_pages(kTestName);
              return cached_share(kTestName) ? 1 : 0;
            }),
            0);
  EXPECT_EQ(drive_.type_of(kHostName), static_cast<mode_t>(S_IFIFO));
}

}  // namespace
