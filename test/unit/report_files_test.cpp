#include "host/report_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
