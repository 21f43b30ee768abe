// Which files the program uses: the one it made, or a regular file with one
// name owned by its user. A hard link at the name, another user's file, or
// a file put at the name just before an exclusive creation is refused (70)
// and left as it was; before a run, a leftover the program may use is
// removed, and the partial file of a full drive is taken away again.
#include "files/own_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fault_host.h"
#include "files/drive_lock.h"
#include "scratch_drive.h"

namespace {

constexpr const char* kTestName = "C:\\TEST$$VN.SPD";
constexpr const char* kHostName = "TEST$$VN.SPD";
constexpr int kEveryMode[] = {kModeInput, kModeOutput, kModeRandom};

class OwnFiles : public ::testing::Test {
 protected:
  OwnFiles() { set_file_host(&host_); }
  ~OwnFiles() override {
    release_drive_lock();
    set_file_host(nullptr);
  }
  ScratchDrive drive_;
  FaultHost host_;
};

TEST_F(OwnFiles, AHardLinkOrAnotherUsersFileIsNeitherOpenedNorChanged) {
  drive_.put("precious.txt", "precious");
  ASSERT_EQ(::link(drive_.path("precious.txt").c_str(), drive_.path(kHostName).c_str()), 0);
  for (const int mode : kEveryMode) {
    EXPECT_EQ(error_of([mode] { open_file(kTestName, 1, 34, mode); }), error::kPermissionDenied)
        << mode;
  }
  EXPECT_TRUE(host_.open_flags.empty());  // refused at the look, never opened
  EXPECT_EQ(cause_of([] { open_file(kTestName, 1, 34, kModeOutput); }),
            "C:\\TEST$$VN.SPD has a second name (a hard link)");
  EXPECT_EQ(drive_.contents("precious.txt"), "precious");
  ::unlink(drive_.path(kHostName).c_str());

  drive_.put(kHostName, "someone else's");
  host_.foreign_files = true;
  for (const int mode : kEveryMode) {
    EXPECT_EQ(error_of([mode] { open_file(kTestName, 1, 34, mode); }), error::kPermissionDenied)
        << mode;
  }
  EXPECT_EQ(cause_of([] { open_file(kTestName, 1, 34, kModeRandom); }),
            "C:\\TEST$$VN.SPD belongs to another user");
  EXPECT_EQ(drive_.contents(kHostName), "someone else's");
}

// The file the program made stays its own whatever its owner shows (a
// file system that maps every owner to one, as NFS does for root).
TEST_F(OwnFiles, TheFileMadeIsKnownByWhichFileItIs) {
  open_file(kTestName, 1, 34, kModeOutput);
  write_line(1, "x");
  close_all_files();
  host_.foreign_files = true;
  for (const int mode : kEveryMode) {
    open_file(kTestName, 1, 34, mode);
    close_all_files();
  }
  // Nor is it once it has a second name, through which another reaches it.
  ASSERT_EQ(::link(drive_.path(kHostName).c_str(), drive_.path("second").c_str()), 0);
  EXPECT_EQ(error_of([] { open_file(kTestName, 1, 34, kModeRandom); }), error::kPermissionDenied);
  ASSERT_EQ(::unlink(drive_.path("second").c_str()), 0);
  // Another file put at the name in its place is not.
  ASSERT_EQ(::rename(drive_.path(kHostName).c_str(), drive_.path("moved").c_str()), 0);
  drive_.put(kHostName, "planted");
  EXPECT_EQ(error_of([] { open_file(kTestName, 1, 34, kModeOutput); }), error::kPermissionDenied);
  EXPECT_EQ(drive_.contents(kHostName), "planted");
}

// Something put at the name between the look and the exclusive creation:
// a link refused as a file that may not be used, a FIFO as no file.
TEST_F(OwnFiles, ANamePlantedBeforeTheCreationIsRefused) {
  drive_.put("precious.txt", "precious");
  ASSERT_EQ(::link(drive_.path("precious.txt").c_str(), drive_.path(kHostName).c_str()), 0);
  for (const int mode : {kModeOutput, kModeRandom}) {
    host_.fail(Call::kEntryFacts, host_.calls(Call::kEntryFacts) + 1, ENOENT);
    EXPECT_EQ(error_of([mode] { open_file(kTestName, 1, 34, mode); }), error::kPermissionDenied)
        << mode;
    EXPECT_NE(host_.open_flags.back() & O_EXCL, 0);
  }
  EXPECT_EQ(drive_.contents("precious.txt"), "precious");
  ::unlink(drive_.path(kHostName).c_str());
  ASSERT_TRUE(drive_.make_fifo(kHostName));
  host_.fail(Call::kEntryFacts, host_.calls(Call::kEntryFacts) + 1, ENOENT);
  EXPECT_EQ(error_of([] { open_file(kTestName, 1, 34, kModeOutput); }),
            error::kPathFileAccessError);
}

struct LeftoverCase {
  const char* what;
  bool (*make)(const ScratchDrive&);
  ErrorNumber raised;
  bool removed;
};

TEST_F(OwnFiles, ALeftoverIsRemovedOnlyWhenTheProgramMayUseIt) {
  const LeftoverCase cases[] = {
      {"the user's file", [](const ScratchDrive& d) { d.put(kHostName, "old"); return true; }, 0,
       true},
      {"a hard link",
       [](const ScratchDrive& d) {
         d.put("precious.txt", "precious");
         return ::link(d.path("precious.txt").c_str(), d.path(kHostName).c_str()) == 0;
       },
       error::kPermissionDenied, false},
      {"a FIFO", [](const ScratchDrive& d) { return d.make_fifo(kHostName); },
       error::kPathFileAccessError, false},
      {"a directory", [](const ScratchDrive& d) { return d.make_directory(kHostName); },
       error::kPathFileAccessError, false},
      {"a symbolic link",
       [](const ScratchDrive& d) { return ::symlink("precious.txt", d.path(kHostName).c_str()) == 0; },
       error::kPathFileAccessError, false},
  };
  lock_drive("C");
  for (const LeftoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make(drive_));
    EXPECT_EQ(error_of([] { remove_leftover_file(kTestName); }), c.raised);
    EXPECT_EQ(drive_.type_of(kHostName) == 0, c.removed);
    std::error_code ignored;
    std::filesystem::remove(drive_.path(kHostName), ignored);
    std::filesystem::remove(drive_.path("precious.txt"), ignored);
  }
  drive_.put(kHostName, "someone else's");
  host_.foreign_files = true;
  EXPECT_EQ(error_of([] { remove_leftover_file(kTestName); }), error::kPermissionDenied);
  EXPECT_EQ(drive_.contents(kHostName), "someone else's");
  host_.foreign_files = false;
  ::unlink(drive_.path(kHostName).c_str());

  // Nothing at the name: one look and no more.
  const int looks = host_.calls(Call::kEntryFacts);
  host_.unlinked_paths.clear();
  remove_leftover_file(kTestName);
  EXPECT_EQ(host_.calls(Call::kEntryFacts), looks + 1);
  EXPECT_TRUE(host_.unlinked_paths.empty());
}

// A drive the run does not hold is left to the opening, whose checks come
// in their own order: a refused length before a missing drive.
TEST_F(OwnFiles, ALeftoverOnADriveNotHeldIsLeftToTheOpening) {
  drive_.put(kHostName, "old");
  remove_leftover_file(kTestName);
  EXPECT_EQ(drive_.contents(kHostName), "old");
  for (const char* name : {"Q:\\TEST$$VN.SPD", ":\\TEST$$VN.SPD", "\\TEST$$VN.SPD"}) {
    EXPECT_EQ(error_of([name] { remove_leftover_file(name); }), 0) << name;
  }
}

TEST_F(OwnFiles, TheFileMadeIsRemovedOnlyWhileItsNameHoldsIt) {
  open_file(kTestName, 1, 34, kModeOutput);
  write_line(1, "x");
  close_all_files();
  remove_made_file();
  EXPECT_FALSE(drive_.exists(kHostName));

  open_file(kTestName, 1, 34, kModeOutput);
  close_all_files();
  ASSERT_EQ(::rename(drive_.path(kHostName).c_str(), drive_.path("moved").c_str()), 0);
  drive_.put(kHostName, "planted");
  remove_made_file();
  EXPECT_EQ(drive_.contents(kHostName), "planted");
  EXPECT_TRUE(drive_.exists("moved"));

  // Deleted by the program, it is forgotten.
  ::unlink(drive_.path(kHostName).c_str());
  open_file(kTestName, 1, 34, kModeOutput);
  close_all_files();
  delete_file(kTestName);
  drive_.put(kHostName, "new");
  remove_made_file();
  EXPECT_EQ(drive_.contents(kHostName), "new");
}

}  // namespace
