/*
 * Reads the text of one saved report into a SavedReport, or returns why it can't.
 * read_report_outline first reduces the text to a document with the members needed here, then
 * read_document walks it through small helpers that check a member's type before taking its value.
 * A helper that meets a wrong or absent member throws Unfit, which unwinds to read_saved_report
 * and becomes its return value. The optional_ helpers take null as absent, whereas the others need
 * the member to be there.
 */
#include "comparison/saved_report.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "report/json_report.h"
#include "report/report_outline.h"

namespace {

// A host name heads a column of every comparison: one longer than this is
// cut at a character's start and ends in "…", so that no name crowds out
// the table.
constexpr std::size_t kHeadingNameBytes = 64;

// The limit counts bytes, not characters. name[cut] is the first byte to go; while it is a UTF-8
// continuation byte (10xxxxxx) the cut moves back, so a three-byte character at bytes 62 to 64 is
// dropped whole and 62 bytes stay. The ellipsis comes on top of the limit.
std::string heading_name(std::string name) {
  if (name.size() <= kHeadingNameBytes) return name;
  std::size_t cut = kHeadingNameBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  name.resize(cut);
  return name + "\u2026";
}

using Json = nlohmann::json;

// Why the document is no report, thrown from deep inside the reading and
// caught once in read_saved_report.
struct Unfit {
  std::string why;
};

// Never returns, so the helpers below can use a value straight after the check that calls this.
// unfit("settings has no drive") puts the common opening before that reason.
[[noreturn]] void unfit(const std::string& why) { throw Unfit{"is not a Vantrel report: " + why}; }

const Json& member(const Json& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) unfit(where + " has no " + key);
  return *found;
}

const Json& object_member(const Json& object, const char* key, const std::string& where) {
  const Json& value = member(object, key, where);
  if (!value.is_object()) unfit(where + "." + key + " is not an object");
  return value;
}

double number_member(const Json& object, const char* key, const std::string& where) {
  const Json& value = member(object, key, where);
  if (!value.is_number()) unfit(where + "." + key + " is not a number");
  return value.get<double>();
}

// The longest text kept of a report (a directory's name at most PATH_MAX):
// a comparison writes each one into every heading and row, so a longer one
// would make its output many times the size of its input. The host name,
// cut for its heading, is the one text kept at any length.
constexpr std::size_t kLongestText = 4096;

// Returns a reference into the document without a limit on length; callers that keep the text go
// through kept_text, which copies it, or cut it as the host name is.
const std::string& any_text(const Json& value, const char* key, const std::string& where) {
  if (!value.is_string()) unfit(where + "." + key + " is not a text");
  return value.get_ref<const std::string&>();
}

std::string kept_text(const Json& value, const char* key, const std::string& where) {
  const std::string& text = any_text(value, key, where);
  if (text.size() > kLongestText) {
    unfit(where + "." + key + " is longer than " + std::to_string(kLongestText) + " bytes");
  }
  return text;
}

std::string text_member(const Json& object, const char* key, const std::string& where) {
  return kept_text(member(object, key, where), key, where);
}

// A member that may be absent, or null where the report allows it.
const Json* optional_member(const Json& object, const char* key) {
  // The pointer leads into the document and holds only as long as that does.
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<std::string> optional_text(const Json& object, const char* key,
                                         const std::string& where) {
  const Json* value = optional_member(object, key);
  if (value == nullptr) return std::nullopt;
  return kept_text(*value, key, where);
}

bool optional_flag(const Json& object, const char* key, const std::string& where) {
  const Json* value = optional_member(object, key);
  if (value == nullptr) return false;
  if (!value->is_boolean()) unfit(where + "." + key + " is not true or false");
  return value->get<bool>();
}

double optional_number(const Json& object, const char* key, const std::string& where,
                       double otherwise) {
  const Json* value = optional_member(object, key);
  if (value == nullptr) return otherwise;
  if (!value->is_number()) unfit(where + "." + key + " is not a number");
  return value->get<double>();
}

// The seconds of a test or a total, with the spread of several runs where
// the report gives it.
SavedResult result_of(const Json& object, const std::string& where) {
  if (!object.is_object()) unfit(where + " is not an object");
  SavedResult result;
  // Read first, as it stands in for a missing minimum and maximum: a report with only "seconds": 2
  // gets the range 2 to 2 and a deviation of 0, which ratio_of can use like any other.
  result.seconds = number_member(object, "seconds", where);
  result.seconds_min = optional_number(object, "seconds_min", where, result.seconds);
  result.seconds_max = optional_number(object, "seconds_max", where, result.seconds);
  result.seconds_stddev = optional_number(object, "seconds_stddev", where, 0);
  if (const Json* runs = optional_member(object, "runs")) {
    // A negative number or a fraction, even 3.0, is not unsigned to the library and is refused;
    // the upper limit keeps the cast to int in range.
    if (!runs->is_number_unsigned() || runs->get<std::uint64_t>() > 1000000) {
      unfit(where + ".runs is not a count of runs");
    }
    result.runs = static_cast<int>(runs->get<std::uint64_t>());
  }
  return result;
}

SavedResult test_of(const Json& object, const std::string& where) {
  SavedResult test = result_of(object, where);
  test.name = text_member(object, "name", where);
  if (const Json* bytes = optional_member(object, "bytes")) {
    if (!bytes->is_number_unsigned()) unfit(where + ".bytes is not a count of bytes");
    test.bytes = bytes->get<std::uint64_t>();
  }
  return test;
}

// Joins the parts into one line: kind "stopped", number 5 and name "X" give "stopped 5 (X)". No
// ending gives an empty text, which compare_reports passes over, while it notes whatever isn't
// exactly "complete". A number that is no integer is left out without an error.
std::string ending_of(const Json& document) {
  const Json* ending = optional_member(document, "ending");
  if (ending == nullptr) return "";
  if (!ending->is_object()) unfit("ending is not an object");
  std::string text = text_member(*ending, "kind", "ending");
  if (const Json* number = optional_member(*ending, "number"); number && number->is_number_integer()) {
    text += " " + std::to_string(number->get<std::int64_t>());
  }
  if (const std::optional<std::string> name = optional_text(*ending, "name", "ending")) {
    text += " (" + *name + ")";
  }
  return text;
}

void read_document(const Json& document, std::size_t run_count, SavedReport& report) {
  if (!document.is_object()) throw Unfit{"is not a Vantrel report"};
  // The format and its version are settled before other members are read, so that a report of a
  // newer version is refused for its version and not for a member that has changed.
  const Json* format = optional_member(document, "format");
  if (format == nullptr || *format != "vantrel-report") throw Unfit{"is not a Vantrel report"};
  const Json& version = member(document, "format_version", "the report");
  if (!version.is_number_integer() || version.get<std::int64_t>() < 1) {
    unfit("format_version is not a version number");
  }
  if (version.get<std::int64_t>() > kReportFormatVersion) {
    // Thrown directly, since unfit would put the words for a file that is no report before it.
    throw Unfit{"has format_version " + std::to_string(version.get<std::int64_t>()) +
                "; this vn reads up to " + std::to_string(kReportFormatVersion)};
  }

  const Json& settings = object_member(document, "settings", "the report");
  report.record_count = number_member(settings, "record_count", "settings");
  report.sample_size = number_member(settings, "sample_size", "settings");
  report.test_mode = text_member(settings, "test_mode", "settings");
  report.cold = optional_flag(settings, "cold", "settings");
  report.write_through = optional_flag(settings, "write_through", "settings");
  const Json& drive = object_member(document, "drive", "the report");
  // The argument of value_or is worked out in either case, so settings must hold a drive text even
  // where drive.letter is given and wins.
  report.drive = optional_text(drive, "letter", "drive").value_or(text_member(settings, "drive", "settings"));
  report.directory = optional_text(drive, "directory", "drive");
  if (const Json* host = optional_member(document, "host")) {
    if (!host->is_object()) unfit("host is not an object");
    if (const Json* name = optional_member(*host, "name")) {
      report.host_name = heading_name(any_text(*name, "name", "host"));
    }
  }

  // The tests must be there, though the list may be empty; the totals and the runs may be absent.
  const Json& tests = member(document, "tests", "the report");
  if (!tests.is_array()) unfit("tests is not a list");
  for (std::size_t i = 0; i < tests.size(); ++i) {
    report.tests.push_back(test_of(tests[i], "tests[" + std::to_string(i) + "]"));
  }
  if (const Json* totals = optional_member(document, "totals")) {
    if (!totals->is_object()) unfit("totals is not an object");
    // The labels are the names compare_reports looks the totals up by (kTotalNames in
    // report_comparison.cpp); change both together.
    constexpr std::pair<const char*, const char*> kTotals[] = {
        {"sequential", "Sequential total"}, {"random", "Random total"}, {"overall", "Overall"}};
    for (const auto& [key, label] : kTotals) {
      const Json* total = optional_member(*totals, key);
      if (total == nullptr) continue;
      SavedResult result = result_of(*total, std::string("totals.") + key);
      result.name = label;
      // This mark makes saved_mib_per_second give no rate for the result.
      result.total = true;
      report.totals.push_back(result);
    }
  }
  if (const Json* runs = optional_member(document, "runs")) {
    if (!runs->is_array()) unfit("runs is not a list");
    // The count is the one the outline took of the runs, not the size of this list, which is
    // checked for its type alone. Without a list, report.runs keeps its default.
    report.runs = static_cast<int>(run_count);
  }
  report.ending = ending_of(document);
}

}  // namespace

// Returns an empty text on success, else the reason. The report is reset first, so nothing of an
// earlier reading stays in it, but after a failure it may be filled in part and should not be
// used.
std::string read_saved_report(std::string_view text, const std::string& file,
                              SavedReport& report) {
  report = SavedReport{};
  report.file = file;
  // Only what the comparison reads is kept of the text.
  ReportOutline outline;
  if (const std::string problem = read_report_outline(text, outline); !problem.empty()) {
    return problem;
  }
  try {
    // Only Unfit is caught here. An exception of the JSON library's own would pass through to the
    // caller, so a new member needs its type checked before get, as the helpers do.
    read_document(outline.document, outline.run_count, report);
  } catch (const Unfit& problem) {
    return problem.why;
  }
  return "";
}
