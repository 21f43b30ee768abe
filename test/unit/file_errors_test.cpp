// Host failures and their error numbers, through a fault-injecting host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "fault_host.h"
#include "files/channel_table.h"
#include "files/file_deletion.h"
#include "files/file_host.h"
#include "files/line_channels.h"
#include "files/record_channels.h"
#include "scratch_drive.h"

namespace {

// Two names for one file: the tests open and delete it by its DOS name, and prepare or inspect it
// in the scratch directory by its host name.
constexpr const char* kTestName = "C:\\TEST$$VN.SPD";
constexpr const char* kHostName = "TEST$$VN.SPD";
// 32 characters, so that with the 2-byte length of a record, or with the CR LF of a line, it comes
// to exactly the 34 bytes the tests pass as record length.
const std::string kSample(32, '9');

// Each test gets a new fixture, so the call counts of `host_` start at zero and a fault can be set
// by a plain ordinal as long as the test knows how many calls came before it.
class FileErrors : public ::testing::Test {
 protected:
  // Runs after both members are built, so nothing the drive's own constructor does is counted by
  // `host_`.
  FileErrors() { set_file_host(&host_); }
  // Declared first so it is destroyed last, after restoring the host.
  ScratchDrive drive_;
  FaultHost host_;
};

// One errno met by the host's open in one mode, with the error number it must turn into. The mode
// is part of the case because one errno can give three numbers: EMFILE is kFileNotFound for input,
// kTooManyFiles for output and kPathFileAccessError for random access.
struct OpenCase {
  int error;
  int mode;
  ErrorNumber expected;
};

TEST_F(FileErrors, OpenFailuresByMode) {
  // EACCES and EPERM are listed for input and output only: in random mode a single such refusal
  // leads to another open with fewer rights, which would succeed here.
  const OpenCase cases[] = {
      {ENOMEDIUM, kModeInput, error::kDiskNotReady},
      {ENXIO, kModeOutput, error::kDiskNotReady},
      {ENODEV, kModeRandom, error::kDiskNotReady},
      {EMEDIUMTYPE, kModeOutput, error::kDiskMediaError},
      {EROFS, kModeOutput, error::kPermissionDenied},
      {EROFS, kModeRandom, error::kPermissionDenied},
      {EBUSY, kModeInput, error::kPermissionDenied},
      {ETXTBSY, kModeOutput, error::kPermissionDenied},
      {EIO, kModeInput, error::kDeviceIoError},
      {ENAMETOOLONG, kModeOutput, error::kBadFileName},
      {ENOTDIR, kModeInput, error::kPathNotFound},
      {ENOENT, kModeOutput, error::kPathNotFound},
      {ELOOP, kModeInput, error::kPathFileAccessError},
      {ELOOP, kModeOutput, error::kPathFileAccessError},
      {ELOOP, kModeRandom, error::kPathFileAccessError},
      {EACCES, kModeInput, error::kPathFileAccessError},
      {EPERM, kModeOutput, error::kPathFileAccessError},
      {EISDIR, kModeRandom, error::kPathFileAccessError},
      // An incompatible lease of another program, met without waiting.
      {EAGAIN, kModeInput, error::kPermissionDenied},
      {EAGAIN, kModeRandom, error::kPermissionDenied},
      {ENOSPC, kModeOutput, error::kTooManyFiles},
      {EDQUOT, kModeRandom, error::kTooManyFiles},
      // Any other refusal, such as no free descriptor.
      {EMFILE, kModeInput, error::kFileNotFound},
      {EMFILE, kModeOutput, error::kTooManyFiles},
      {EMFILE, kModeRandom, error::kPathFileAccessError},
      {ENFILE, kModeInput, error::kFileNotFound},
      {ENFILE, kModeOutput, error::kTooManyFiles},
      {ENFILE, kModeRandom, error::kPathFileAccessError},
      {EOVERFLOW, kModeInput, error::kFileNotFound},
  };
  // The file has to exist for the input-mode open that ends each round.
  drive_.put(kHostName, "");
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "errno " << c.error << " mode " << c.mode);
    // Counted afresh because a round makes two opens, the failing one and the clean one: the first
    // case fails call 1, the second case call 3.
    const int nth = host_.calls(Call::kOpen) + 1;
    host_.fail(Call::kOpen, nth, c.error);
    EXPECT_EQ(error_of([&] { open_file(kTestName, 1, 34, c.mode); }),
              c.expected);
    // Nothing stays reserved: the channel opens cleanly afterwards.
    open_file(kTestName, 1, 34, kModeInput);
    close_all_files();
  }
}

// A missing file is made exclusively and for its user alone; an existing
// one is opened as it is.
TEST_F(FileErrors, EveryOpenRefusesLinksNeverWaitsAndClosesOnExec) {
  // The five opens match `expected` entry by entry: output makes the file, input and random find
  // it, and after the deletion random makes it again and output finds it.
  open_file(kTestName, 1, 34, kModeOutput);
  close_all_files();
  open_file(kTestName, 1, 34, kModeInput);
  close_all_files();
  open_file(kTestName, 1, 34, kModeRandom);
  close_all_files();
  delete_file(kTestName);
  open_file(kTestName, 1, 34, kModeRandom);
  close_all_files();
  open_file(kTestName, 1, 34, kModeOutput);
  close_all_files();
  constexpr int kAlways = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // O_EXCL makes the creating opens fail if an entry has turned up at the name meanwhile. No set
  // holds O_TRUNC, so an output open leaves the old contents in place; the cut comes at the close,
  // where FailuresAtCloseFreeTheChannel makes it fail.
  const std::vector<int> expected = {O_WRONLY | O_CREAT | O_EXCL | kAlways,
                                     O_RDONLY | kAlways,
                                     O_RDWR | kAlways,
                                     O_RDWR | O_CREAT | O_EXCL | kAlways,
                                     O_WRONLY | kAlways};
  EXPECT_EQ(host_.open_flags, expected);
  // Entries 0 and 3 are the creating opens; the host uses the mode argument only when a file is
  // made.
  EXPECT_EQ(host_.open_modes[0], 0600u);
  EXPECT_EQ(host_.open_modes[3], 0600u);
  EXPECT_EQ(drive_.type_of(kHostName), S_IFREG);
  struct stat st {};
  ASSERT_EQ(::stat(drive_.path(kHostName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(FileErrors, RandomAccessFallsBackToWriteOnlyThenReadOnly) {
  // A record of length 1, low byte first, and its text. The size 3 is given because the zero byte
  // would otherwise end the string.
  drive_.put(kHostName, std::string("\x01\x00" "z", 3));
  // The first refusal leads to a write-only attempt, the second to a read-only one, and the record
  // is then read through that third descriptor.
  host_.fail(Call::kOpen, 1, EACCES);
  host_.fail(Call::kOpen, 2, EPERM);
  open_file(kTestName, 1, 34, kModeRandom);
  ASSERT_EQ(host_.open_flags.size(), 3u);
  EXPECT_EQ(host_.open_flags[1] & O_ACCMODE, O_WRONLY);
  EXPECT_EQ(host_.open_flags[2] & O_ACCMODE, O_RDONLY);
  std::string text;
  get_record(1, 1, text);
  EXPECT_EQ(text, "z");
  close_all_files();

  // The open above used up calls 1 to 3, so this one makes calls 4 to 6. The total of 6 checked
  // below shows that no further attempt follows the read-only one.
  for (int nth = 4; nth <= 6; ++nth) host_.fail(Call::kOpen, nth, EACCES);
  EXPECT_EQ(error_of([] { open_file(kTestName, 1, 34, kModeRandom); }),
            error::kPathFileAccessError);
  EXPECT_EQ(host_.open_flags.size(), 6u);
}

// A FIFO or a socket put at the name after the look before the open: the
// open does not wait, and the descriptor, or the open's ENXIO, shows what
// it is.
TEST_F(FileErrors, AnEntryReplacedBeforeTheOpenIsStillRefused) {
  // The ENOENT injected into the look makes open_file take the name for free, so the FIFO or
  // socket is met only by the open itself.
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "socket");
    ASSERT_TRUE(fifo ? drive_.make_fifo(kHostName) : drive_.make_socket(kHostName));
    for (const int mode : {kModeInput, kModeOutput, kModeRandom}) {
      SCOPED_TRACE(mode);
      // The child's first look finds nothing.
      host_.fail(Call::kEntryFacts, host_.calls(Call::kEntryFacts) + 1, ENOENT);
      const int raised = run_in_child([mode] {
        return static_cast<int>(
            error_of([mode] { open_file(kTestName, 1, 34, mode); }));
      });
      // A bare ENXIO on a regular file gives kDiskNotReady in OpenFailuresByMode, so the opening
      // code has to tell a socket at the name from a missing device.
      EXPECT_EQ(raised, error::kPathFileAccessError);
    }
    ::unlink(drive_.path(kHostName).c_str());
  }
}

TEST_F(FileErrors, FailedLookAtTheDescriptorClosesIt) {
  drive_.put(kHostName, "");
  // The open itself has succeeded by now, so the descriptor is live when the look at it fails and
  // must be closed before the error is raised.
  host_.fail(Call::kFileFacts, 1, EIO);
  EXPECT_EQ(error_of([] { open_file(kTestName, 1, 34, kModeRandom); }),
            error::kDeviceIoError);
  EXPECT_EQ(host_.calls(Call::kClose), 1);
  // Channel 1 must not be left half open: it counts as closed, and the open after this can take it
  // again.
  EXPECT_EQ(error_of([] { file_length(1); }), error::kBadFileNumber);
  open_file(kTestName, 1, 34, kModeInput);
}

TEST_F(FileErrors, FullDiskInALineBufferClosesTheChannelFirst) {
  open_file(kTestName, 1, 34, kModeOutput);
  host_.fail(Call::kWrite, 3, ENOSPC);
  write_line(1, kSample);
  write_line(1, kSample);
  write_line(1, kSample);  // line 2 goes out
  EXPECT_EQ(error_of([] { write_line(1, kSample); }), error::kDiskFull);
  EXPECT_EQ(error_of([] { file_length(1); }), error::kBadFileNumber);
  close_all_files();  // the trap's close meets nothing
  EXPECT_EQ(drive_.contents(kHostName), kSample + "\r\n" + kSample + "\r\n");
  EXPECT_EQ(host_.calls(Call::kClose), 1);
}

TEST_F(FileErrors, WriteFailuresOfEveryKind) {
  // `channel_freed` splits the failures in two: running out of room closes the channel at once,
  // while the others leave it open until close_all_files.
  struct WriteCase {
    int error;  // 0: a short write
    ErrorNumber expected;
    bool channel_freed;
  };
  const WriteCase cases[] = {
      {0, error::kDiskFull, true},
      {ENOSPC, error::kDiskFull, true},
      {EDQUOT, error::kDiskFull, true},
      {EFBIG, error::kDiskFull, true},
      {EIO, error::kDeviceIoError, false},
      {EROFS, error::kPermissionDenied, false},
      {ENOMEDIUM, error::kDiskNotReady, false},
      {EBADF, error::kPathFileAccessError, false},
      {EINVAL, error::kPathFileAccessError, false},
      {EPIPE, error::kDeviceIoError, false},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.error);
    // The 2-byte length of a record, then its text.
    for (const int part : {1, 2}) {
      open_file(kTestName, 1, 34, kModeRandom);
      // Relative to the calls made so far, since the earlier rounds have written too. Part 1 hits
      // the write of the length, part 2 that of the text.
      const int nth = host_.calls(Call::kWrite) + part;
      if (c.error == 0) {
        // One byte is less than either part, 2 or 32 bytes, so both come up short. No errno comes
        // with a short write; it has to be taken as a full disk.
        host_.shorten_write(nth, 1);
      } else {
        host_.fail(Call::kWrite, nth, c.error);
      }
      EXPECT_EQ(error_of([] { put_record(1, 1, kSample); }), c.expected);
      // error_of gives 0 when nothing is raised, so 0 here means that the channel is still open.
      EXPECT_EQ(error_of([] { file_length(1); }),
                c.channel_freed ? error::kBadFileNumber : 0);
      close_all_files();
    }
  }
}

TEST_F(FileErrors, FailuresAtCloseFreeTheChannel) {
  // The last buffer comes up short at the close.
  open_file(kTestName, 1, 34, kModeOutput);
  // Nothing is written yet: the 34 bytes wait in the buffer, and the close makes the first write,
  // of which 10 bytes get through.
  write_line(1, kSample);
  host_.shorten_write(1, 10);
  EXPECT_EQ(error_of([] { close_all_files(); }), error::kDiskFull);
  EXPECT_EQ(error_of([] { file_length(1); }), error::kBadFileNumber);

  // The cut of a close that writes nothing fails.
  open_file(kTestName, 1, 34, kModeOutput);
  host_.fail(Call::kTruncate, host_.calls(Call::kTruncate) + 1, EIO);
  EXPECT_EQ(error_of([] { close_all_files(); }), error::kDeviceIoError);
  EXPECT_EQ(error_of([] { file_length(1); }), error::kBadFileNumber);

  // The close itself fails.
  open_file(kTestName, 1, 34, kModeRandom);
  // FaultHost closes the real descriptor even when it reports a failure, so nothing leaks and the
  // channel can be opened again below.
  host_.fail(Call::kClose, host_.calls(Call::kClose) + 1, EIO);
  EXPECT_EQ(error_of([] { close_all_files(); }), error::kDeviceIoError);
  close_all_files();  // not met again
  open_file(kTestName, 1, 34, kModeRandom);
}

TEST_F(FileErrors, ReadFailures) {
  // These bytes serve both halves of the test. As a record, 0x20 0x00 is the length 32; as a line,
  // 0x20 is a blank and the zero byte is dropped, which gives " " and the sample.
  drive_.put(kHostName, std::string("\x20\x00", 2) + kSample);
  std::string text;
  open_file(kTestName, 1, 34, kModeInput);
  host_.fail(Call::kRead, 1, EIO);
  EXPECT_EQ(error_of([&] { read_line(1, text); }), error::kDeviceIoError);
  // The failed first read left nothing buffered, so at_end_of_file has to read for itself and
  // makes call 2.
  host_.fail(Call::kRead, 2, EISDIR);
  EXPECT_EQ(error_of([] { at_end_of_file(1); }), error::kPathFileAccessError);
  read_line(1, text);  // the channel is still usable; the 0 byte is dropped
  EXPECT_EQ(text, " " + kSample);
  host_.fail(Call::kRead, host_.calls(Call::kRead) + 1, EIO);
  EXPECT_EQ(cause_of([&] { read_line(1, text); }),
            "reading C:\\TEST$$VN.SPD: Input/output error");
  close_all_files();

  open_file(kTestName, 1, 34, kModeRandom);
  // The first read of get_record fetches the length and the second the text. Each failure must
  // leave the channel open, as the good read at the end shows.
  for (const int part : {1, 2}) {
    host_.fail(Call::kRead, host_.calls(Call::kRead) + part, EIO);
    EXPECT_EQ(error_of([&] { get_record(1, 1, text); }),
              error::kDeviceIoError);
  }
  host_.fail(Call::kRead, host_.calls(Call::kRead) + 1, EIO);
  EXPECT_EQ(cause_of([&] { get_record(1, 1, text); }),
            "reading C:\\TEST$$VN.SPD: Input/output error");
  get_record(1, 1, text);
  EXPECT_EQ(text, kSample);
}

// The name, the channel and the length are checked before the drive is
// looked up, so neither an unmapped drive (Q), nor a mapped one whose
// directory is missing (M), nor one that is no letter hides their errors.
TEST_F(FileErrors, OpenChecksNameChannelAndLengthBeforeTheDrive) {
  // M is mapped but its directory does not exist, while Q is not mapped at all; both end in
  // kPathNotFound, but only M needs a host call to find out.
  set_drive_directory('M', drive_.path("missing"));
  struct OrderCase {
    const char* name;
    bool channel_open;
    int length;
    ErrorNumber expected;
  };
  // The rows fix the order name, channel, length, drive: with all of them wrong the name error
  // wins, then kFileAlreadyOpen, then kIllegalFunctionCall. Length -1 is accepted, unlike 0 and
  // -2, and so gets as far as the drive.
  const OrderCase cases[] = {
      {"Q:\\TEST$$VN.SPD", false, -2, error::kIllegalFunctionCall},
      {"Q:\\TEST$$VN.SPD", false, 0, error::kIllegalFunctionCall},
      {"M:\\TEST$$VN.SPD", false, -2, error::kIllegalFunctionCall},
      {"1:\\TEST$$VN.SPD", false, -2, error::kIllegalFunctionCall},
      {"Q:\\TEST$$VN.SPD", false, 34, error::kPathNotFound},
      {"Q:\\TEST$$VN.SPD", false, -1, error::kPathNotFound},
      {"M:\\TEST$$VN.SPD", false, 34, error::kPathNotFound},
      {":\\TEST$$VN.SPD", false, -2, error::kBadFileName},
      {":\\TEST$$VN.SPD", true, -2, error::kBadFileName},
      {"Q:\\TEST$$VN.SPD", true, -2, error::kFileAlreadyOpen},
      {"Q:\\TEST$$VN.SPD", true, 34, error::kFileAlreadyOpen},
  };
  for (const OrderCase& c : cases) {
    for (const int mode : {kModeInput, kModeOutput, kModeRandom}) {
      SCOPED_TRACE(::testing::Message() << c.name << " open " << c.channel_open
                                        << " length " << c.length << " mode "
                                        << mode);
      if (c.channel_open) open_file(kTestName, 1, 34, kModeRandom);
      // Read after the open above, whose own host calls would otherwise be counted.
      const int host_calls = host_.calls(Call::kCheck) + host_.calls(Call::kOpen);
      EXPECT_EQ(error_of([&] { open_file(c.name, 1, c.length, mode); }),
                c.expected);
      // Only the drive lookup of M reaches the host.
      const bool looked_up = c.expected == error::kPathNotFound && c.name[0] == 'M';
      EXPECT_EQ(host_.calls(Call::kCheck) + host_.calls(Call::kOpen),
                host_calls + (looked_up ? 1 : 0));
      close_all_files();
    }
  }
}

TEST_F(FileErrors, DriveFailuresAtTheDirectoryCheck) {
  // The directory check comes before any open: check 1 belongs to open_file and check 2 to
  // delete_file, and the open count stays 0.
  host_.fail(Call::kCheck, 1, ENOMEDIUM);
  EXPECT_EQ(error_of([] { open_file(kTestName, 1, 34, kModeOutput); }),
            error::kDiskNotReady);
  host_.fail(Call::kCheck, 2, EIO);
  EXPECT_EQ(error_of([] { delete_file(kTestName); }), error::kDeviceIoError);
  EXPECT_EQ(host_.calls(Call::kOpen), 0);
}

}  // namespace
