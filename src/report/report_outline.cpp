#include "report/report_outline.h"

#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;

// A report nests eight levels deep (runs, a run, its tests, a test, its
// latency, the buckets, a bucket) and holds nine tests.
constexpr int kDeepest = 64;
constexpr std::size_t kMostTests = 100;

// What a value is to the comparison, by where it stands.
enum class Part {
  kDocument, kSettings, kDrive, kHost, kTests, kTest, kTotals, kTotal, kRuns, kEnding,
  kValue,    // a single value: kept as it is
  kSkipped,  // of no use to the comparison
};

struct Member {
  Part within;
  const char* key;
  Part part;
};

constexpr Member kMembers[] = {
    {Part::kDocument, "format", Part::kValue},
    {Part::kDocument, "format_version", Part::kValue},
    {Part::kDocument, "settings", Part::kSettings},
    {Part::kDocument, "drive", Part::kDrive},
    {Part::kDocument, "host", Part::kHost},
    {Part::kDocument, "tests", Part::kTests},
    {Part::kDocument, "totals", Part::kTotals},
    {Part::kDocument, "runs", Part::kRuns},
    {Part::kDocument, "ending", Part::kEnding},
    {Part::kSettings, "record_count", Part::kValue},
    {Part::kSettings, "sample_size", Part::kValue},
    {Part::kSettings, "test_mode", Part::kValue},
    {Part::kSettings, "cold", Part::kValue},
    {Part::kSettings, "write_through", Part::kValue},
    {Part::kSettings, "drive", Part::kValue},
    {Part::kDrive, "letter", Part::kValue},
    {Part::kDrive, "directory", Part::kValue},
    {Part::kHost, "name", Part::kValue},
    {Part::kTest, "name", Part::kValue},
    {Part::kTest, "bytes", Part::kValue},
    {Part::kTotals, "sequential", Part::kTotal},
    {Part::kTotals, "random", Part::kTotal},
    {Part::kTotals, "overall", Part::kTotal},
    {Part::kEnding, "kind", Part::kValue},
    {Part::kEnding, "number", Part::kValue},
    {Part::kEnding, "name", Part::kValue},
};

// The seconds of a test or a total and their spread over several runs.
constexpr const char* kResultKeys[] = {"seconds", "seconds_min", "seconds_max", "seconds_stddev",
                                       "runs"};

Part member_part(Part within, const std::string& key) {
  if (within == Part::kTest || within == Part::kTotal) {
    for (const char* result_key : kResultKeys) {
      if (key == result_key) return Part::kValue;
    }
  }
  for (const Member& member : kMembers) {
    if (member.within == within && key == member.key) return member.part;
  }
  return Part::kSkipped;
}

bool is_list_part(Part part) { return part == Part::kTests || part == Part::kRuns; }
bool is_object_part(Part part) {
  return !is_list_part(part) && part != Part::kValue && part != Part::kSkipped;
}

// The SAX handler (nlohmann::json_sax) that keeps the parts above.
class OutlineReader {
 public:
  explicit OutlineReader(ReportOutline& outline) : outline_(outline) {}

  const std::string& problem() const { return problem_; }

  bool null() { return single(Json(nullptr)); }
  bool boolean(bool value) { return single(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return single(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return single(Json(value)); }
  bool number_float(Json::number_float_t value, const std::string&) { return single(Json(value)); }
  bool string(std::string& value) { return single(Json(std::move(value))); }
  bool binary(Json::binary_t&) { return single(Json(nullptr)); }  // never in a JSON text

  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& key) {
    if (skipped_ == 0) key_ = std::move(key);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // A syntax error, or a number beyond the double range. nlohmann's
    // text: "[json.exception.parse_error.101] parse error at line 1, ..."
    std::string what = error.what();
    const std::size_t start = what.find("] ");
    if (start != std::string::npos) what.erase(0, start + 2);
    return refuse("is not JSON (" + what + ")");
  }

 private:
  struct Frame {
    Json* node;
    Part part;
  };

  bool refuse(std::string why) {
    problem_ = std::move(why);
    return false;
  }

  // The part of the value that comes next, and where it is kept (null
  // when it is not).
  Part next_part() {
    if (open_.empty()) return Part::kDocument;
    const Frame& parent = open_.back();
    if (parent.part == Part::kTests) return Part::kTest;
    if (parent.part == Part::kRuns) {
      ++outline_.run_count;
      return Part::kSkipped;
    }
    return member_part(parent.part, key_);
  }

  Json* keep(Json value) {
    if (open_.empty()) {
      outline_.document = std::move(value);
      return &outline_.document;
    }
    Json& parent = *open_.back().node;
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  bool single(Json value) {
    if (skipped_ > 0) return true;
    const Part part = next_part();
    if (part == Part::kDocument) return refuse("is not a Vantrel report");
    if (part != Part::kSkipped) {
      if (part == Part::kTest && open_.back().node->size() >= kMostTests) return too_many_tests();
      keep(std::move(value));
    }
    return true;
  }

  bool open(bool object) {
    if (++depth_ > kDeepest) {
      return refuse("is not a Vantrel report: nested deeper than " + std::to_string(kDeepest) +
                    " levels");
    }
    if (skipped_ > 0) {
      ++skipped_;
      return true;
    }
    const Part part = next_part();
    if (part == Part::kDocument && !object) return refuse("is not a Vantrel report");
    if (part == Part::kSkipped) {
      skipped_ = 1;
      return true;
    }
    if (part == Part::kTest && open_.back().node->size() >= kMostTests) return too_many_tests();
    if (part == Part::kRuns) outline_.run_count = 0;  // a later "runs" replaces an earlier one
    Json* node = keep(object ? Json::object() : Json::array());
    // Only a container of the kind the comparison reads is read into; any
    // other is kept empty, for the check of its type.
    if ((object && is_object_part(part)) || (!object && is_list_part(part))) {
      open_.push_back(Frame{node, part});
    } else {
      skipped_ = 1;
    }
    return true;
  }

  bool close() {
    --depth_;
    if (skipped_ > 0) {
      --skipped_;
    } else {
      open_.pop_back();
    }
    return true;
  }

  bool too_many_tests() {
    return refuse("is not a Vantrel report: tests holds more than " + std::to_string(kMostTests) +
                  " tests");
  }

  ReportOutline& outline_;
  std::vector<Frame> open_;  // the containers being read into
  int skipped_ = 0;          // the depth within a container let go
  int depth_ = 0;
  std::string key_;
  std::string problem_;
};

}  // namespace

std::string read_report_outline(std::string_view text, ReportOutline& outline) {
  outline = ReportOutline{};
  OutlineReader reader(outline);
  if (!Json::sax_parse(text.begin(), text.end(), &reader)) return reader.problem();
  return "";
}
