// The columns of the run report's tables, in one list that the CSV,
// Markdown and HTML writers read: each column's heading in each of them,
// when it is shown, and how its figures are written. A column a writer has
// no heading for is left out of that writer's table. The first column, the
// row's name, is not in the list: each writer names its rows its own way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "report/run_report.h"

// A row of the tables: a test, or one of the totals (`test` null).
struct ReportRow {
  const ReportPass* test = nullptr;
  std::int32_t seconds_shown = 0;
  double seconds = 0;
  const std::optional<RunSpread>* spread = nullptr;
};
ReportRow test_row(const ReportPass& test);
ReportRow total_row(const ReportTotal& total);

// What a row gives a column: nothing (a blank cell), a text, a count, a
// flag or a figure.
using CellValue = std::variant<std::monostate, std::string, std::int64_t, std::uint64_t, bool, double>;

enum class ColumnShown { kAlways, kWithLatency, kWithOneRun, kWithSeveralRuns };

// How a figure is written for people (the CSV writes every figure as its
// shortest exact text).
enum class FigureFormat {
  kSeconds,   // six decimals, with "±" the standard deviation of several runs
  kReadable,  // about four significant digits
  kShare,     // a percentage with one decimal
};

struct ReportColumn {
  const char* csv_name;          // null: not in the CSV
  const char* markdown_heading;  // null: not in the Markdown table
  const char* html_heading;      // HTML already; null: not in the HTML table
  ColumnShown shown;
  FigureFormat format;
  CellValue (*value)(const ReportRow& row);
};

// A writer's heading of a column: &ReportColumn::csv_name,
// &ReportColumn::markdown_heading or &ReportColumn::html_heading.
using ColumnHeading = const char* ReportColumn::*;

// The columns of one writer's table for `report`, in order: those it has a
// heading for and that the report's settings show (--latency, several runs).
std::vector<const ReportColumn*> shown_columns(const RunReport& report, ColumnHeading heading);

// The cell as the CSV gives it: counts as digits, a flag as "true" or
// "false", figures as exact_number; empty for no value. Not yet quoted.
std::string machine_cell(const ReportColumn& column, const ReportRow& row);

// The cell as the tables for people give it, by the column's format; not
// yet escaped.
std::string people_cell(const ReportColumn& column, const ReportRow& row);
