/*
 * Checks the command line in its two stages. First read_command_words sorts the program's words:
 * the double-dash options go into fields of their own, and what remains is joined with blanks into
 * a tail. Then parse_command_line reads the switches of such a tail into the shared run settings,
 * and settle_run_settings must follow before the settings are compared. The first stage reports a
 * bad option as a text in the result, the second throws, either a RunError with a number or a
 * ProgramEnd.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/program_end.h"
#include "fake_console.h"
#include "base/error_number.h"
#include "workload/run_settings.h"

namespace {

// The sample record's length stands apart from sample_size because the size may be a fraction or
// negative: 2.5 gives 2 characters, -1 gives none.
struct Expected {
  float record_count;
  float sample_size;
  float record_length;
  const char* test_mode;
  const char* drive_letter;
  std::size_t sample_record_length;
};

// The settings and the attached console outlive a single test, so both are set anew before each
// one; otherwise a switch taken in one test would show up in the next. The console is given the
// addresses of the fixture's own display and keys.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attach_console(&display, &keys);
    run_settings() = RunSettings{};
  }
  FakeDisplay display;
  ScriptedKeys keys;
};

// Switches count only when parted by blanks, so /S/D:E sets neither mode nor drive. A drive text
// gives its last character, as /D:EF gives F, and of two modes the later one wins. A count or size
// of 0 falls back to 10000 or 32, but a negative one stays. Sizes stop at 32765, so that the
// record length, two more, stays within 32767.
TEST_F(CommandLineTest, SwitchesAndSettledSettings) {
  struct Case {
    const char* tail;
    Expected want;
  } cases[] = {
      {"", {10000, 32, 34, "", "", 32}},
      {"/d:e /n:500 /f:64 /s", {500, 64, 66, "S", "E", 64}},
      {"/S/D:E", {10000, 32, 34, "", "", 32}},
      {"/D:E  /S", {10000, 32, 34, "", "E", 32}},
      {"E /S", {10000, 32, 34, "", "", 32}},
      {"/N: 500", {10000, 32, 34, "", "", 32}},
      {"/D:EF", {10000, 32, 34, "", "F", 32}},
      {"/D:E:", {10000, 32, 34, "", ":", 32}},
      {"/N:10,000", {10, 32, 34, "", "", 32}},
      {"/N:ABC", {10000, 32, 34, "", "", 32}},
      {"/N:0", {10000, 32, 34, "", "", 32}},
      {"/N:-5", {-5, 32, 34, "", "", 32}},
      {"/N:&H100", {256, 32, 34, "", "", 32}},
      {"/N:1E3", {1000, 32, 34, "", "", 32}},
      {"/F:0", {10000, 32, 34, "", "", 32}},
      {"/F:40000", {10000, 32765, 32767, "", "", 32765}},
      {"/F:32766", {10000, 32765, 32767, "", "", 32765}},
      {"/F:0.4", {10000, 0.4f, 2.4f, "", "", 0}},
      {"/F:2.5", {10000, 2.5f, 4.5f, "", "", 2}},
      {"/F:-1", {10000, -1, 1, "", "", 0}},
      {"/S /R", {10000, 32, 34, "R", "", 32}},
      {"/X /Q", {10000, 32, 34, "", "", 32}},
      {"  /b   ", {10000, 32, 34, "B", "", 32}},
      {"/D:", {10000, 32, 34, "", "", 32}},
      {"/S\t/R", {10000, 32, 34, "", "", 32}},  // a tab is no blank
  };
  for (const Case& c : cases) {
    run_settings() = RunSettings{};
    parse_command_line(c.tail);
    settle_run_settings();
    const RunSettings& s = run_settings();
    EXPECT_EQ(s.record_count, c.want.record_count) << c.tail;
    EXPECT_EQ(s.sample_size, c.want.sample_size) << c.tail;
    EXPECT_EQ(s.record_length, c.want.record_length) << c.tail;
    EXPECT_EQ(s.test_mode, c.want.test_mode) << c.tail;
    EXPECT_EQ(s.drive_letter, c.want.drive_letter) << c.tail;
    // Compares against a run of nines, so a wrong length and a wrong fill both fail.
    EXPECT_EQ(s.sample_record, std::string(c.want.sample_record_length, '9')) << c.tail;
  }
}

// Had the usage switch in front been examined first, a ProgramEnd would have come out in place of
// the RunError, so error 9 shows that the whole tail is split and counted beforehand.
TEST_F(CommandLineTest, EleventhPieceRaises9BeforeAnyTokenIsExamined) {
  try {
    parse_command_line("/? /S /S /S /S /S /S /S /S /S /S");
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), error::kSubscriptOutOfRange);
  }
  parse_command_line("/S /S /S /S /S /S /S /S /S /R");  // ten are fine
  EXPECT_EQ(run_settings().test_mode, "R");
}

// The overflows sit at two different limits: 1E39 is beyond a single, about 3.4E38, and 1D400 is
// beyond even a double, about 1.8E308.
TEST_F(CommandLineTest, ConversionErrorsReachTheCaller) {
  struct Case {
    const char* tail;
    ErrorNumber number;
  } cases[] = {{"/N:1.5%", error::kTypeMismatch}, {"/N:&HFFFF%", error::kTypeMismatch},
               {"/N:1E39", error::kOverflow}, {"/F:1D400", error::kOverflow}};
  for (const Case& c : cases) {
    try {
      parse_command_line(c.tail);
      // Not FAIL, which would leave the test at once and skip the remaining cases.
      ADD_FAILURE() << c.tail << ": no error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), c.number) << c.tail;
    }
  }
}

TEST_F(CommandLineTest, UsageSwitchShowsTheUsageScreenAndEnds) {
  keys.type("ab");
  bool ended = false;
  // The usage screen ends the program by an exception, so the call must not return; if it did,
  // ended would stay false.
  try {
    parse_command_line("/N:500 /?");
  } catch (const ProgramEnd& end) {
    ended = end.status == 0;
  }
  EXPECT_TRUE(ended);
  // Pieces are taken from left to right, so the count in front of the usage switch is already
  // stored when the program ends.
  EXPECT_EQ(run_settings().record_count, 500);  // taken, without visible effect
  EXPECT_EQ(console_screen().row, 22);
  // "/?/S" written together is not the usage switch.
  parse_command_line("/?/S");
}

TEST(CommandWords, PlatformWordsAreTakenOutAndTheFirstAnswerKept) {
  // Writable arrays, because argv is made of char pointers and a string literal does not convert
  // to one.
  char program[] = "vn", d[] = "/D:E", version[] = "--version", help[] = "--help", s[] = "/S";
  char* help_first[] = {program, d, help, s, version};
  // The count of 5 includes the program's own name, which does not appear in the tail.
  const CommandWords words = read_command_words(5, help_first);
  EXPECT_EQ(words.tail, "/D:E /S");
  EXPECT_EQ(words.answer, Answer::kHelp);
  char* version_first[] = {program, version, help};
  EXPECT_EQ(read_command_words(3, version_first).answer, Answer::kVersion);
}

}  // namespace

namespace {

// Puts a program name in front, as main gets it. The pointers are taken once the vector is
// complete and lead into the by-value parameter, which dies on return, so a result that kept any
// of them would dangle.
CommandWords words_of(std::vector<std::string> words) {
  std::vector<char*> argv = {const_cast<char*>("vn")};
  for (std::string& word : words) argv.push_back(word.data());
  return read_command_words(static_cast<int>(argv.size()), argv.data());
}

// A file may follow as the next word or after an equals sign, and only the first equals sign
// divides: --export-markdown=a=b.md names the file a=b.md. A lone dash counts as a file, not as an
// option.
TEST(CommandWords, ExportOptionsAreTakenOutBeforeTheSwitches) {
  const CommandWords words =
      words_of({"/D:C", "--export-json", "r.json", "/N:5", "--export-csv=-",
                "--export-markdown=a=b.md", "--export-html", "-"});
  EXPECT_EQ(words.tail, "/D:C /N:5");
  EXPECT_EQ(words.problem, "");
  // Stops the test on a wrong count, since the loop below indexes four entries.
  ASSERT_EQ(words.exports.size(), 4u);
  const std::pair<ExportFormat, std::string> want[] = {
      {ExportFormat::kJson, "r.json"}, {ExportFormat::kCsv, "-"},
      {ExportFormat::kMarkdown, "a=b.md"}, {ExportFormat::kHtml, "-"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(words.exports[i].format, want[i].first);
    EXPECT_EQ(words.exports[i].file, want[i].second);
  }
  EXPECT_EQ(words.arguments.size(), 8u);  // every word as given
  EXPECT_EQ(words.arguments[4], "--export-csv=-");
}

TEST(CommandWords, MeasuringOptionsInAnyOrderWithTheExports) {
  const CommandWords none = words_of({"/D:C"});
  EXPECT_FALSE(none.cold || none.write_through || none.latency);
  const CommandWords words =
      words_of({"--latency", "/D:C", "--export-json", "r.json", "--write-through", "--cold", "/S"});
  EXPECT_EQ(words.problem, "");
  EXPECT_TRUE(words.cold);
  EXPECT_TRUE(words.write_through);
  EXPECT_TRUE(words.latency);
  EXPECT_EQ(words.tail, "/D:C /S");
  ASSERT_EQ(words.exports.size(), 1u);
  EXPECT_EQ(words.exports[0].file, "r.json");
  EXPECT_EQ(words.arguments.size(), 7u);
  // A following option is no FILE of an export.
  EXPECT_EQ(words_of({"--export-csv", "--cold"}).problem,
            "--export-csv needs a file name (or - for standard output)");
}

// The list begins with the text after the equals sign and runs on to the next option. Within it a
// word starting with a slash is a path and no switch, so /tmp/b.json stays out of the tail.
TEST(CommandWords, CompareTakesTheFilesAfterIt) {
  const CommandWords words =
      words_of({"--export-html", "c.html", "--compare=a.json", "/tmp/b.json", "-", "--export-csv", "c.csv"});
  EXPECT_EQ(words.problem, "");
  EXPECT_TRUE(words.compare);
  EXPECT_EQ(words.compare_files, (std::vector<std::string>{"a.json", "/tmp/b.json", "-"}));
  EXPECT_EQ(words.tail, "");
  EXPECT_EQ(words.exports.size(), 2u);
  EXPECT_TRUE(words_of({"--compare"}).compare);  // too few files: for the comparison to say
  EXPECT_FALSE(words_of({"/D:C"}).compare);
}

TEST(CommandWords, RunsAndWarmup) {
  const CommandWords plain = words_of({"/D:C"});
  EXPECT_EQ(plain.runs, 1);
  EXPECT_EQ(plain.warmup, 0);
  const CommandWords words = words_of({"--runs", "1000", "/D:C", "--warmup=0", "/S"});
  EXPECT_EQ(words.problem, "");
  EXPECT_EQ(words.runs, 1000);
  EXPECT_EQ(words.warmup, 0);
  // A warmup of 0 is also the default, so this flag is what tells --warmup=0 from no option at
  // all.
  EXPECT_TRUE(words.warmup_given);
  EXPECT_EQ(words.tail, "/D:C /S");
  // Leading zeros are read as decimal, so 0007 is 7.
  EXPECT_EQ(words_of({"--warmup", "100", "--runs=0007"}).runs, 7);
}

// Only one problem is reported for a command line. A word that looks like an option is not taken
// as a value, so --runs followed by --warmup lacks its number. The clash of --compare with options
// of a run is found whichever comes first, and a switch such as /D:C clashes as well.
TEST(CommandWords, BadOptionsAreNamed) {
  struct Case {
    std::vector<std::string> words;
    const char* problem;
  } cases[] = {
      {{"/S", "--export-json"}, "--export-json needs a file name (or - for standard output)"},
      {{"--export-csv="}, "--export-csv needs a file name (or - for standard output)"},
      {{"--export-html", "--export-csv", "x"}, "--export-html needs a file name (or - for standard output)"},
      {{"--export-json", "a", "--export-json=b"}, "--export-json is given more than once"},
      {{"--exports", "a"}, "unknown option --exports"},
      {{"--export-jsonx=a"}, "unknown option --export-jsonx=a"},
      {{"--"}, "unknown option --"},
      {{"--foo", "--export-json"}, "unknown option --foo"},  // the first problem is kept
      {{"--cold", "/N:3", "--cold"}, "--cold is given more than once"},
      {{"--latency", "--write-through", "--latency"}, "--latency is given more than once"},
      {{"--cold=yes"}, "unknown option --cold=yes"},
      {{"--write-through=1"}, "unknown option --write-through=1"},
      {{"--cold", "x"}, ""},  // a word of its own: x is no value of it
      {{"--compare", "a", "--compare", "b"}, "--compare is given more than once"},
      {{"--compare", "a", "b", "--runs", "3"}, "--compare runs no test: leave out --runs"},
      {{"--cold", "--compare", "a", "b"}, "--compare runs no test: leave out --cold"},
      {{"--compare", "a", "--cold", "b"}, "--compare runs no test: leave out --cold"},
      {{"--runs"}, "--runs needs a whole number from 1 to 1000"},
      {{"--runs", "0"}, "--runs needs a whole number from 1 to 1000"},
      {{"--runs=1001"}, "--runs needs a whole number from 1 to 1000"},
      {{"--runs", "+5"}, "--runs needs a whole number from 1 to 1000"},
      {{"--runs", "5x"}, "--runs needs a whole number from 1 to 1000"},
      {{"--runs", "--warmup", "1"}, "--runs needs a whole number from 1 to 1000"},
      {{"--runs", "2", "--runs=2"}, "--runs is given more than once"},
      {{"--warmup=101"}, "--warmup needs a whole number from 0 to 100"},
      {{"--warmup", "-1"}, "--warmup needs a whole number from 0 to 100"},
      {{"/D:C", "--compare", "a", "b"}, "--compare runs no test: leave out /D:C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(words_of(c.words).problem, c.problem) << c.words.front();
  }
  // A single dash is no option: the word joins the tail as before.
  EXPECT_EQ(words_of({"-x", "/S"}).tail, "-x /S");
}

}  // namespace
