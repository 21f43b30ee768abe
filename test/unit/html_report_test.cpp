#include "report/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "report/html_page.h"
#include "report/outside_text.h"
#include "report_fixture.h"

namespace {

TEST(HtmlReport, RowsAndBarsPerTest) {
  const std::string html = html_report(sample_report());
  for (const char* name : {"Sequential write", "Sequential read", "Stepping-by-10"}) {
    EXPECT_NE(html.find(std::string("<tr data-test=\"") + name + "\">"), std::string::npos) << name;
  }
  // Bar widths are in proportion to MiB/s: the fastest fills the space, a
  // test without a rate has no bar.
  const std::regex bar("<rect class=\"bar [a-z]+\" data-test=\"([^\"]+)\"[^>]* width=\"([0-9.]+)\"");
  std::vector<std::pair<std::string, double>> bars;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), bar); it != std::sregex_iterator();
       ++it) {
    bars.emplace_back((*it)[1], std::stod((*it)[2]));
  }
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0], (std::pair<std::string, double>{"Sequential write", 200}));
  EXPECT_EQ(bars[1], (std::pair<std::string, double>{"Sequential read", 100}));
  EXPECT_EQ(bars[2], (std::pair<std::string, double>{"Stepping-by-10", 0}));
  EXPECT_NE(html.find("<tr class=\"total\" data-total=\"overall\">"), std::string::npos);
}

TEST(HtmlReport, SelfContainedAndEscaped) {
  RunReport report = sample_report();
  report.ending = {"break", 0, "", ""};
  const std::string html = html_report(report);
  for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "http"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(html.find("/srv/a|b &lt;c&gt; &amp; &quot;d&quot;"), std::string::npos);
  EXPECT_EQ(html.find("<c>"), std::string::npos);
  EXPECT_NE(html.find("class=\"ending-break\""), std::string::npos);
  EXPECT_EQ(html_escaped("it's <&>"), "it&#39;s &lt;&amp;&gt;");
}

// The readings' columns, a suspended test marked, and with --latency the
// percentile chart: a line per test that has a histogram, and its marks
// placed on the axes the chart states.
TEST(HtmlReport, ReadingsAndThePercentileChart) {
  EXPECT_EQ(html_report(sample_report()).find("<polyline"), std::string::npos);
  const std::string html = html_report(measured_report());
  EXPECT_NE(html.find("<tr data-test=\"Sequential read\" class=\"suspended\"><td>Sequential read"
                      "<span class=\"suspended-mark\">(suspended)</span></td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td>250000</td><td>0</td><td>0</td><td>25.0%</td><td></td>"),
            std::string::npos);
  const std::regex line("<polyline class=\"latency\" data-test=\"([^\"]+)\"");
  std::vector<std::string> lines;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), line); it != std::sregex_iterator();
       ++it) {
    lines.push_back((*it)[1]);
  }
  EXPECT_EQ(lines, std::vector<std::string>{"Sequential write"});
  std::smatch axes;
  ASSERT_TRUE(std::regex_search(html, axes,
                                std::regex("data-plot=\"([0-9.]+) ([0-9.]+) ([0-9.]+) ([0-9.]+)\" "
                                           "data-nines=\"([0-9]+)\" data-log-microseconds=\"(-?[0-9]+) (-?[0-9]+)\"")));
  const double top = std::stod(axes[2]);
  const double height = std::stod(axes[4]);
  const double low = std::stod(axes[6]);
  const double high = std::stod(axes[7]);
  EXPECT_EQ(low, -1);  // 0.5 µs
  EXPECT_EQ(high, 1);  // 2.5 µs
  const std::regex mark("data-percentile=\"([0-9.]+)\" data-microseconds=\"([0-9.]+)\" "
                        "cx=\"[0-9.]+\" cy=\"([0-9.]+)\"");
  int marks = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), mark); it != std::sregex_iterator();
       ++it, ++marks) {
    const double cy = std::stod((*it)[3]);
    const double shown = std::pow(10.0, low + (top + height - cy) / height * (high - low));
    EXPECT_NEAR(shown, std::stod((*it)[2]), 0.01 * shown) << (*it)[1];
  }
  EXPECT_EQ(marks, 4);
}

// Records per second beside MiB/s, and with --latency p90 and p99.9 among
// the percentiles; the page sized for any screen, its table in a box that
// scrolls sideways.
TEST(HtmlReport, RatesPercentilesAndViewport) {
  const std::string html = html_report(measured_report());
  EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
  EXPECT_NE(html.find("<div class=\"table-box\">\n<table>"), std::string::npos);
  EXPECT_NE(html.find("<th>records</th><th>records/s</th><th>MiB/s</th>"), std::string::npos);
  EXPECT_NE(html.find("<th>p50 &micro;s</th><th>p90 &micro;s</th><th>p99 &micro;s</th>"
                      "<th>p99.9 &micro;s</th><th>max &micro;s</th>"),
            std::string::npos);
  // The write: 8 records a second; p50 1, p90 2, p99 2, p99.9 2, max 2.5 µs.
  EXPECT_NE(html.find("<td>4</td><td>8.000</td><td>2.000</td>"), std::string::npos);
  EXPECT_NE(html.find("<td>1.000</td><td>2.000</td><td>2.000</td><td>2.000</td><td>2.500</td></tr>"),
            std::string::npos);
}

// Rates that span more than 100 times are drawn on a log axis: 2 MiB/s
// and 0.01 MiB/s on one from 0.001 to 10, 50 pixels a power of ten.
TEST(HtmlReport, WideSpanOfRatesOnALogAxis) {
  RunReport report = sample_report();
  report.tests[1].bytes = 10486;  // 0.0100002 MiB in its second
  const std::string html = html_report(report);
  EXPECT_NE(html.find(" data-scale=\"log\" data-axis-mib-per-second=\"0.001 10\""), std::string::npos);
  const std::regex bar("<rect class=\"bar [a-z]+\" data-test=\"([^\"]+)\"[^>]* width=\"([0-9.]+)\"");
  std::vector<double> widths;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), bar); it != std::sregex_iterator();
       ++it) {
    widths.push_back(std::stod((*it)[2]));
  }
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_NEAR(widths[0], 50 * (3 + std::log10(2.0)), 0.001);
  EXPECT_NEAR(widths[1], 50, 0.001);
  EXPECT_EQ(widths[2], 0);
  EXPECT_NE(html.find(">MiB/s (log scale)</text>"), std::string::npos);
}

TEST(HtmlReport, NoTestNoBar) {
  RunReport report = sample_report();
  report.tests.clear();
  const std::string html = html_report(report);
  EXPECT_EQ(html.find("<rect"), std::string::npos);
  EXPECT_NE(html.find("</html>"), std::string::npos);
}

std::vector<std::string> tags_of(const std::string& html) {
  const std::regex tag("<[/!]?[A-Za-z]+");
  std::vector<std::string> tags;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator();
       ++it) {
    tags.push_back(it->str());
  }
  return tags;
}

// An outside text is text in the page: the same elements and lines as for a
// plain directory name, well-formed UTF-8, and, line ends and backslashes
// aside, nothing that printable_text would change (no control character,
// no bidirectional override).
TEST(HtmlReport, OutsideTextIsText) {
  const std::string plain = html_report(hostile_report("/srv/data"));
  const auto line_count = [](const std::string& html) {
    return std::count(html.begin(), html.end(), '\n');
  };
  for (const HostileText& hostile : hostile_texts()) {
    SCOPED_TRACE(percent_encoded(hostile.text));
    const std::string html = html_report(hostile_report(hostile.text));
    EXPECT_TRUE(is_utf8(html));
    EXPECT_EQ(line_count(html), line_count(plain));
    EXPECT_EQ(tags_of(html), tags_of(plain));
    std::string rest = html;
    std::erase(rest, '\n');
    std::erase(rest, '\\');
    EXPECT_EQ(printable_text(rest), rest);
    EXPECT_NE(html.find(html_escaped(hostile.kept)), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(HtmlReport, SeveralRunsHaveWhiskersAndARange) {
  const std::string html = html_report(sample_report_of_two_runs());
  EXPECT_NE(html.find("<td>0.500000 ± 0.353553</td><td>0.250000–0.750000</td>"), std::string::npos);
  EXPECT_NE(html.find("; 2 runs</p>"), std::string::npos);
  // The fastest run of the write (0.25 s, 4 MiB/s) ends the longest line
  // and fills the 200 pixels of bar space from x = 150; its bar, at the
  // median's 2 MiB/s, is half of it, the slowest run (1.333 MiB/s) a third.
  const std::regex bar("<rect class=\"bar [a-z]+\" data-test=\"Sequential write\"[^>]* width=\"([0-9.]+)\"");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(html, found, bar));
  EXPECT_EQ(found[1], "100.000");
  EXPECT_NE(html.find("<line class=\"whisker\" data-test=\"Sequential write\" x1=\"216.667\" "
                      "x2=\"350.000\""),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("<line class=\"whisker\" data-test=\"Sequential read\""), std::string::npos);
}

}  // namespace
