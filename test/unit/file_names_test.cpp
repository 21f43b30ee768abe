/*
 * Tests how a DOS file name is brought to its normal form, placed on the host and matched against
 * patterns. normalise_name works on the text alone and raises name errors; place_on_host then
 * looks the drive up and fills in the host directory and path, so a name has to pass through them
 * in that order. The drive map is state shared by the whole process: the fixture and some tests
 * set entries in it, and load_drive_map fills it from the working directory and the environment.
 * Pattern matching takes plain strings and needs no drive.
 */
#include "files/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "scratch_drive.h"

namespace {

// NormalisesOrRaises reads `error` only when `dos_name` is null. The test of unusable drives uses
// both: the name normalises to `dos_name`, and placing it raises `error`.
struct NameCase {
  const char* name;
  const char* dos_name;  // nullptr: raises `error`
  ErrorNumber error;
};

class FileNames : public ::testing::Test {
 protected:
  // C and D share one directory, so a file or path can be reached through either letter.
  FileNames() : drive_('C') { set_drive_directory('D', drive_.directory()); }
  ScratchDrive drive_;
};

TEST_F(FileNames, NormalisesOrRaises) {
  // A part without a point is cut after eight characters and the next three become its extension,
  // so 14 letters lose their last three. "abcdefghi.txt" fails because that cut would add a second
  // point. Only ASCII letters are raised to upper case; the byte 0xE9 stays as it is.
  const NameCase cases[] = {
      {"D:\\test$$vn.spd", "D:\\TEST$$VN.SPD", 0},
      {"d:/test$$vn.spd", "D:\\TEST$$VN.SPD", 0},
      {"test$$vn.spd", "C:\\TEST$$VN.SPD", 0},
      {"\\sub\\file", "C:\\SUB\\FILE", 0},
      {"sub/./x/../file.t", "C:\\SUB\\FILE.T", 0},
      {"abcdefghijk", "C:\\ABCDEFGH.IJK", 0},
      {"abcdefghijklmn", "C:\\ABCDEFGH.IJK", 0},
      {"name.extension", "C:\\NAME.EXT", 0},
      {"name.", "C:\\NAME", 0},
      {"a b~!@#$%^&()'{}`-_", "C:\\A B~!@#$.%^&", 0},
      {"\xe9t\xe9.txt", "C:\\\xe9T\xe9.TXT", 0},
      // Drive text empty or longer than one character: the colon is a name
      // character.
      {":\\test$$vn.spd", nullptr, error::kBadFileName},
      {"EF:\\x", nullptr, error::kBadFileName},
      {"abcdefghi.txt", nullptr, error::kBadFileName},  // point + cut point
      {"a.b.c", nullptr, error::kBadFileName},
      {"...", nullptr, error::kBadFileName},
      {"..\\test", nullptr, error::kBadFileName},
      {"sub\\..\\..\\test", nullptr, error::kBadFileName},
      {"C:\\", nullptr, error::kBadFileName},
      {"C:", nullptr, error::kBadFileName},
      {"C:\\sub\\", nullptr, error::kBadFileName},
      {"C:\\a\\\\b", nullptr, error::kBadFileName},
      {"C:\\.", nullptr, error::kBadFileName},
      {"*.spd", nullptr, error::kBadFileName},  // pattern, for opening
      {"te?t", nullptr, error::kBadFileName},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dos_name == nullptr) {
      EXPECT_EQ(error_of([&] { normalise_name(c.name, NameUse::kOpen); }),
                c.error);
    } else {
      EXPECT_EQ(normalise_name(c.name, NameUse::kOpen).dos_name, c.dos_name);
    }
  }
}

TEST_F(FileNames, RefusesEveryForbiddenCharacter) {
  std::string forbidden = "\"+,:;<=>[]|";
  // Code 0 is left out here and tried at the end, since it needs a view with an explicit length.
  for (int code = 1; code < 32; ++code) forbidden += static_cast<char>(code);
  for (const char c : forbidden) {
    SCOPED_TRACE(static_cast<int>(c));
    const std::string name = std::string("C:\\a") + c + "b";
    // Asked for deletion, the use that also takes patterns, to show that it lets none of these
    // through.
    EXPECT_EQ(error_of([&] { normalise_name(name, NameUse::kDelete); }),
              error::kBadFileName);
    // Also when the character lies in the dropped part of an extension.
    const std::string dropped = std::string("C:\\a.bcd") + c;
    // The check has to see the uncut text: cut to three characters, the extension would be a valid
    // BCD.
    EXPECT_EQ(error_of([&] { normalise_name(dropped, NameUse::kDelete); }),
              error::kBadFileName);
  }
  EXPECT_EQ(error_of([] {
              normalise_name(std::string_view("C:\\a\0b", 6), NameUse::kOpen);
            }),
            error::kBadFileName);
}

TEST_F(FileNames, LimitsTheNormalisedNameTo129Characters) {
  std::string directories = "C:";
  // The drive gives 2 characters and each directory 9 with its backslash: 2 + 13 * 9 = 119.
  // "\ABCDE.XYZ" adds 10 and just fits at 129; one more letter makes 130.
  for (int i = 0; i < 13; ++i) directories += "\\" + std::string(8, 'L');
  ASSERT_EQ(directories.size(), 119u);
  EXPECT_EQ(normalise_name(directories + "\\ABCDE.XYZ", NameUse::kOpen)
                .dos_name.size(),
            129u);
  EXPECT_EQ(error_of([&] {
              normalise_name(directories + "\\ABCDEF.XYZ", NameUse::kOpen);
            }),
            error::kBadFileName);
  // The limit applies after normalisation: long parts are cut first.
  EXPECT_EQ(normalise_name("C:\\" + std::string(200, 'a'), NameUse::kOpen)
                .dos_name,
            "C:\\AAAAAAAA.AAA");
}

// The name with its place on the host.
FileName placed(std::string_view name, NameUse use) {
  // `host_directory` and `host_path` mean something only after place_on_host, which writes them
  // into the same object and raises kPathNotFound for a drive it cannot use.
  FileName file = normalise_name(name, use);
  place_on_host(file);
  return file;
}

TEST_F(FileNames, MapsOntoTheDrivesDirectory) {
  // Made in upper case because that is the form in which normalised parts are looked up on the
  // host. The last part need not exist; no file is made here.
  ASSERT_EQ(::mkdir(drive_.path("SUB").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(drive_.path("SUB/DIR").c_str(), 0777), 0);
  const FileName file = placed("d:\\sub\\test$$vn.spd", NameUse::kOpen);
  EXPECT_EQ(file.host_directory, drive_.path("SUB"));
  EXPECT_EQ(file.host_path, drive_.path("SUB/TEST$$VN.SPD"));
  EXPECT_EQ(file.last_part, "TEST$$VN.SPD");
  EXPECT_FALSE(file.is_pattern);
  EXPECT_EQ(placed("d:\\sub\\dir\\x", NameUse::kOpen).host_path,
            drive_.path("SUB/DIR/X"));
  EXPECT_EQ(placed("d:x", NameUse::kOpen).host_directory, drive_.directory());

  // The root already ends in a slash, so joining must not give "//X".
  set_drive_directory('R', "/");
  EXPECT_EQ(placed("R:\\x", NameUse::kOpen).host_path, "/X");
}

TEST_F(FileNames, TakesPatternsOnlyForDeletion) {
  const FileName file = placed("C:\\test*.s?d", NameUse::kDelete);
  EXPECT_TRUE(file.is_pattern);
  EXPECT_EQ(file.last_part, "TEST*.S?D");
  EXPECT_EQ(file.host_directory, drive_.directory());
  // Only the last part may be a pattern. In a directory part it raises kPathNotFound, not the
  // kBadFileName that a pattern meets when opening.
  EXPECT_EQ(error_of([] { normalise_name("C:\\te*\\x", NameUse::kDelete); }),
            error::kPathNotFound);
}

TEST_F(FileNames, RaisesPathNotFoundForUnusableDrivesOnlyWhenPlaced) {
  set_drive_directory('M', drive_.path("missing"));
  // Any single character before the colon passes as a drive while normalising, even a digit or
  // another colon; placing the name is what refuses it.
  const NameCase cases[] = {
      {"Q:\\x", "Q:\\X", error::kPathNotFound},
      {"1:\\x", "1:\\X", error::kPathNotFound},
      {"::\\x", "::\\X", error::kPathNotFound},
      {"M:\\x", "M:\\X", error::kPathNotFound},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileName file = normalise_name(c.name, NameUse::kOpen);
    EXPECT_EQ(file.dos_name, c.dos_name);
    EXPECT_EQ(error_of([&] { place_on_host(file); }), c.error);
  }
  // A name error stays a name error on a drive that is not there.
  EXPECT_EQ(error_of([] { normalise_name("M:\\..\\x", NameUse::kOpen); }),
            error::kBadFileName);
  EXPECT_EQ(normalise_name("d:x", NameUse::kOpen).dos_name, "D:\\X");
  // Normalising needs no drive at all, not even the current one.
  clear_drive_map();
  // C is the fixed default drive, and a name without a leading backslash is taken from the root.
  EXPECT_EQ(normalise_name("\\test$$vn.spd", NameUse::kOpen).dos_name,
            "C:\\TEST$$VN.SPD");
  EXPECT_EQ(normalise_name("sub\\x", NameUse::kDelete).dos_name, "C:\\SUB\\X");
}

TEST(DriveMap, ReadsTheWorkingDirectoryAndEnvironment) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ::unsetenv("VN_DRIVE_C");
  ::setenv("VN_DRIVE_E", "/tmp/", 1);
  ::setenv("VN_DRIVE_F", "rel/dir//", 1);
  ::setenv("VN_DRIVE_G", "", 1);
  ::setenv("vn_drive_h", "/tmp", 1);
  // The environment is read at this call, so the variables have to be set before it.
  load_drive_map();
  ASSERT_NE(mapped_directory('C'), nullptr);
  // With VN_DRIVE_C unset, C falls back to the working directory. Drive letters are looked up in
  // either case.
  EXPECT_EQ(*mapped_directory('c'), cwd);
  ASSERT_NE(mapped_directory('e'), nullptr);
  EXPECT_EQ(*mapped_directory('E'), "/tmp");
  ASSERT_NE(mapped_directory('F'), nullptr);
  // A relative value is joined to the working directory, and all its trailing slashes are dropped.
  EXPECT_EQ(*mapped_directory('F'), std::string(cwd) + "/rel/dir");
  // An empty value maps nothing, and neither does a variable whose name is in lower case.
  EXPECT_EQ(mapped_directory('G'), nullptr);
  EXPECT_EQ(mapped_directory('H'), nullptr);
  EXPECT_EQ(mapped_directory('1'), nullptr);
  EXPECT_EQ(drive_directory('e'), "/tmp");
  // mapped_directory only reads the map, so F has an entry above; drive_directory also demands
  // that the directory exists.
  EXPECT_EQ(error_of([] { drive_directory('F'); }), error::kPathNotFound);

  ::setenv("VN_DRIVE_C", "/", 1);
  load_drive_map();
  // A lone slash survives the trimming of trailing slashes, and the variable takes the place of
  // the working directory.
  EXPECT_EQ(*mapped_directory('C'), "/");
  EXPECT_EQ(mapped_directory('E') != nullptr, true);
  // The environment belongs to the whole process, so the variables are removed before other tests
  // can load them.
  for (const char* name :
       {"VN_DRIVE_C", "VN_DRIVE_E", "VN_DRIVE_F", "VN_DRIVE_G", "vn_drive_h"}) {
    ::unsetenv(name);
  }
  clear_drive_map();
  EXPECT_EQ(mapped_directory('C'), nullptr);
}

TEST(FilePatterns, MatchesLikeDos) {
  struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Base and extension are matched apart. "*" alone asks for an empty extension and so misses
  // TEST$$VN.SPD, while "*.*" also takes README, which has none. A "?" at the end of a part may
  // stand for no character: "A?" takes A but not ABC.
  const MatchCase cases[] = {
      {"*.*", "TEST$$VN.SPD", true},   {"*.*", "README", true},
      {"*", "README", true},           {"*", "TEST$$VN.SPD", false},
      {"*.SPD", "TEST$$VN.SPD", true}, {"*.SPD", "TEST.SPX", false},
      {"TEST*.*", "TESTING.TXT", true}, {"TEST*.*", "TES.TXT", false},
      {"T?ST.SPD", "TEST.SPD", true},  {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "ABC.TXT", false},    {"TEST$$VN.SPD", "TEST$$VN.SPD", true},
      {"*.S*", "X.SPD", true},         {"*.S*", "X", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(matches_pattern(c.pattern, c.name), c.matches);
  }
}

TEST(FilePatterns, SeesOnlyNamesInTheirDosForm) {
  EXPECT_TRUE(is_dos_file_name("TEST$$VN.SPD"));
  EXPECT_TRUE(is_dos_file_name("README"));
  // Each of these breaks the DOS form in some way: lower case, nine characters before the point, a
  // four-letter extension, two points, a pattern or forbidden character, nothing but points, no
  // text, or a point with nothing after it.
  const char* hidden[] = {"test$$vn.spd", "LONGNAME1.TXT", "A.TEXT", "A.B.C",
                          "A*", ".", "..", "", "A+B", "NAME."};
  for (const char* name : hidden) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(is_dos_file_name(name));
  }
}

}  // namespace
