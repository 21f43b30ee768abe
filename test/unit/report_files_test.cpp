#include "host/report_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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
  std::string dir;
};

TEST_F(ReportFiles, Problems) {
  fs::create_directory(dir + "/sub");
  std::ofstream(dir + "/plain") << "x";
  EXPECT_EQ(report_file_problem("-"), "");
  EXPECT_EQ(report_file_problem(dir + "/new.json"), "");
  EXPECT_EQ(report_file_problem("relative.json"), "");  // the working directory
  EXPECT_EQ(report_file_problem(dir + "/gone/r.json"),
            "no directory " + dir + "/gone: No such file or directory");
  EXPECT_EQ(report_file_problem(dir + "/plain/r.json"), dir + "/plain is not a directory");
  EXPECT_EQ(report_file_problem(dir + "/sub"), dir + "/sub is a directory");
  EXPECT_EQ(report_file_problem(dir + "/new/"), dir + "/new/ is a directory");
}

TEST_F(ReportFiles, AnEarlierReportIsReplacedWhole) {
  const std::string path = dir + "/r.json";
  std::ofstream(path) << "an earlier report that is longer than the new one";
  // A second name of the earlier file keeps its content whole: the new
  // report is a new file renamed over the name, not the old one rewritten.
  ASSERT_EQ(::link(path.c_str(), (dir + "/kept").c_str()), 0);
  EXPECT_EQ(write_report_file(path, "new"), "");
  EXPECT_EQ(contents(path), "new");
  EXPECT_EQ(contents(dir + "/kept"), "an earlier report that is longer than the new one");
  EXPECT_EQ(entries(), 2u);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(ReportFiles, AFailedWriteLeavesNothingBehind) {
  fs::create_directory(dir + "/taken");
  std::ofstream(dir + "/taken/inside") << "x";
  EXPECT_EQ(write_report_file(dir + "/taken", "report"), "Is a directory");
  EXPECT_EQ(entries(), 1u);
  EXPECT_NE(write_report_file(dir + "/gone/r.json", "report"), "");
}

}  // namespace
