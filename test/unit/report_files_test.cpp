#include "host/report_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vn_reports_XXXXXX";
    dir = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names in the directory, to see that no temporary file is left.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }
  // The problem of preparing `path`; a prepared file is given up again.
  static std::string problem(const std::string& path) {
    ReportFile file;
    std::string found = prepare_report_file(path, file);
    discard_report_file(file);
    return found;
  }
  // Prepares and writes `text` at `path`: the problem or the failure.
  static std::string prepare_and_write(const std::string& path, std::string_view text) {
    ReportFile file;
    const std::string found = prepare_report_file(path, file);
    return found.empty() ? write_report_file(file, text) : found;
  }
  static mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  std::string dir;
};

TEST_F(ReportFiles, Problems) {
  fs::create_directory(dir + "/sub");
  std::ofstream(dir + "/plain") << "x";
  ASSERT_EQ(::symlink("loop", (dir + "/loop").c_str()), 0);
  EXPECT_EQ(problem("-"), "");
  EXPECT_EQ(problem(dir + "/new.json"), "");
  EXPECT_EQ(problem("relative.json"), "");  // the working directory
  EXPECT_EQ(problem(dir + "/gone/r.json"),
            "no directory " + dir + "/gone: No such file or directory");
  EXPECT_EQ(problem(dir + "/plain/r.json"), dir + "/plain is not a directory");
  EXPECT_EQ(problem(dir + "/sub"), dir + "/sub is a directory");
  EXPECT_EQ(problem(dir + "/new/"), dir + "/new/ is a directory");
  EXPECT_EQ(problem(dir + "/loop"), "cannot follow " + dir + "/loop: Too many levels of symbolic links");
  EXPECT_EQ(entries(), 3u);  // no temporary file left by a check
}

TEST_F(ReportFiles, AnEarlierReportIsReplacedWholeAndKeepsItsMode) {
  const std::string path = dir + "/r.json";
  std::ofstream(path) << "an earlier report that is longer than the new one";
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  // A second name of the earlier file keeps its content whole: the new
  // report is a new file renamed over the name, not the old one rewritten.
  ASSERT_EQ(::link(path.c_str(), (dir + "/kept").c_str()), 0);
  ReportFile file;
  ASSERT_EQ(prepare_report_file(path, file), "");
  // The temporary file is made at the check, in the final directory.
  EXPECT_EQ(entries(), 3u);
  EXPECT_EQ(contents(path), "an earlier report that is longer than the new one");
  EXPECT_EQ(write_report_file(file, "new"), "");
  EXPECT_EQ(contents(path), "new");
  EXPECT_EQ(contents(dir + "/kept"), "an earlier report that is longer than the new one");
  EXPECT_EQ(entries(), 2u);
  EXPECT_EQ(mode_of(path), 0600u);

  // Set-user-ID, set-group-ID and sticky bits are not carried over.
  ASSERT_EQ(::chmod(path.c_str(), 07755), 0);
  EXPECT_EQ(prepare_and_write(path, "newer"), "");
  EXPECT_EQ(mode_of(path), 0755u);

  // A new file: the mode the umask gives.
  EXPECT_EQ(prepare_and_write(dir + "/fresh.json", "x"), "");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode_of(dir + "/fresh.json"), 0666 & ~mask);
}

// A symbolic link is followed, through a chain and to a name that is
// free, and the target replaced in its own directory; the link stays.
TEST_F(ReportFiles, ALinkIsFollowedToItsTarget) {
  fs::create_directory(dir + "/reports");
  std::ofstream(dir + "/reports/target.json") << "old";
  ASSERT_EQ(::symlink("reports/target.json", (dir + "/first").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "/first").c_str(), (dir + "/second").c_str()), 0);
  ASSERT_EQ(::symlink("reports/later.json", (dir + "/dangling").c_str()), 0);
  EXPECT_EQ(prepare_and_write(dir + "/second", "new"), "");
  EXPECT_EQ(contents(dir + "/reports/target.json"), "new");
  EXPECT_TRUE(fs::is_symlink(dir + "/second"));
  EXPECT_TRUE(fs::is_symlink(dir + "/first"));
  EXPECT_EQ(prepare_and_write(dir + "/dangling", "later"), "");
  EXPECT_EQ(contents(dir + "/reports/later.json"), "later");
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir + "/reports"), {})), 2u);
}

// A device or a FIFO gets the bytes themselves: nothing is made beside it.
TEST_F(ReportFiles, ADeviceOrAFifoIsWrittenInto) {
  EXPECT_EQ(prepare_and_write("/dev/null", "report"), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(prepare_and_write("/dev/full", "report"), "No space left on device");
  }
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::alarm(10);
    _exit(contents(fifo) == "through the fifo" ? 0 : 1);
  }
  EXPECT_EQ(prepare_and_write(fifo, "through the fifo"), "");
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(entries(), 1u);
}

// A FIFO with no reader: the writer says once that it waits, and gives up
// when a signal that ends the program comes; the report after it is left.
int ended_after = 0;
bool ended_soon() { return --ended_after < 0; }
std::vector<std::string> told;
void tell(const std::string& line) { told.push_back(line); }

TEST_F(ReportFiles, AFifoWithoutAReaderIsWaitedForUntilABreak) {
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ReportFile file;
  ASSERT_EQ(prepare_report_file(fifo, file), "");
  told.clear();
  ended_after = 3;
  EXPECT_EQ(write_report_file(file, "never read", ReportCalls{ended_soon, tell}), "");
  EXPECT_TRUE(file.given_up);
  EXPECT_EQ(told, std::vector<std::string>{"waiting for a reader of " + fifo});
}

// A signal that ends the program while a replaced report is written: the
// report is given up before its rename, the earlier file kept whole.
TEST_F(ReportFiles, ABreakWhileAReportIsWrittenLeavesTheEarlierFile) {
  std::ofstream(dir + "/r.json") << "earlier";
  ReportFile file;
  ASSERT_EQ(prepare_report_file(dir + "/r.json", file), "");
  ended_after = 0;
  EXPECT_EQ(write_report_file(file, "made before the break", ReportCalls{ended_soon, nullptr}), "");
  EXPECT_TRUE(file.given_up);
  EXPECT_EQ(contents(dir + "/r.json"), "earlier");
  EXPECT_EQ(entries(), 1u);
}

// In a sticky world-writable directory, what another user planted is
// refused whatever the system's protections say; the user's own is not.
TEST_F(ReportFiles, AnotherUsersThingsInAStickyDirectoryAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root: no file of another user's to plant";
  const std::string shared = dir + "/shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  std::ofstream(dir + "/victim") << "root's";
  const uid_t other = 65534;
  const auto plant_link = [&](const std::string& name, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), (shared + "/" + name).c_str()), 0);
    ASSERT_EQ(::lchown((shared + "/" + name).c_str(), other, other), 0);
  };
  plant_link("link.json", dir + "/victim");
  plant_link("dir", dir);
  ASSERT_EQ(::mkfifo((shared + "/fifo").c_str(), 0666), 0);
  ASSERT_EQ(::chown((shared + "/fifo").c_str(), other, other), 0);
  std::ofstream(shared + "/theirs.json") << "theirs";
  ASSERT_EQ(::chown((shared + "/theirs.json").c_str(), other, other), 0);
  ASSERT_EQ(::symlink("theirs.json", (shared + "/mine.json").c_str()), 0);

  const std::string sticky = ": another user's link in a sticky directory";
  EXPECT_EQ(problem(shared + "/link.json"), "cannot follow " + shared + "/link.json" + sticky);
  EXPECT_EQ(problem(shared + "/dir/victim"), "cannot follow " + shared + "/dir" + sticky);
  EXPECT_EQ(problem(shared + "/fifo"),
            "cannot write " + shared + "/fifo: another user's FIFO in a sticky directory");
  // The user's own link is followed; the file it leads to is another's.
  EXPECT_EQ(problem(shared + "/mine.json"),
            "cannot replace " + shared + "/theirs.json: another user's file in a sticky directory");
  EXPECT_EQ(contents(dir + "/victim"), "root's");
  EXPECT_EQ(contents(shared + "/theirs.json"), "theirs");

  // The same link of the directory's owner is followed.
  ASSERT_EQ(::chown(shared.c_str(), other, other), 0);
  EXPECT_EQ(prepare_and_write(shared + "/link.json", "report"), "");
  EXPECT_EQ(contents(dir + "/victim"), "report");
}

// The longest name a directory takes still gets a report: the temporary
// name is shortened where FILE's own would be too long.
TEST_F(ReportFiles, ALongNameGetsAShortTemporaryName) {
  const std::string path = dir + "/" + std::string(250, 'r');
  ReportFile file;
  ASSERT_EQ(prepare_report_file(path, file), "");
  EXPECT_LE(file.temporary.size(), 255u);
  EXPECT_EQ(write_report_file(file, "long"), "");
  EXPECT_EQ(contents(path), "long");
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(problem(dir + "/" + std::string(256, 'r')),
            "cannot write in " + dir + ": File name too long");
}

TEST_F(ReportFiles, ADiscardedOrFailedReportLeavesNothingBehind) {
  std::ofstream(dir + "/r.json") << "earlier";
  ReportFile file;
  ASSERT_EQ(prepare_report_file(dir + "/r.json", file), "");
  discard_report_file(file);
  EXPECT_EQ(contents(dir + "/r.json"), "earlier");
  EXPECT_EQ(entries(), 1u);

  // The name taken by a directory after the check: the rename fails.
  ASSERT_EQ(prepare_report_file(dir + "/taken", file), "");
  fs::create_directory(dir + "/taken");
  std::ofstream(dir + "/taken/inside") << "x";
  EXPECT_EQ(write_report_file(file, "report"), "Is a directory");
  EXPECT_EQ(entries(), 2u);
}

}  // namespace
