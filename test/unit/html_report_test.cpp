#include "report/html_report.h"

#include <gtest/gtest.h>

#include <regex>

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
  EXPECT_EQ(bars[0], (std::pair<std::string, double>{"Sequential write", 300}));
  EXPECT_EQ(bars[1], (std::pair<std::string, double>{"Sequential read", 150}));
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

TEST(HtmlReport, NoTestNoBar) {
  RunReport report = sample_report();
  report.tests.clear();
  const std::string html = html_report(report);
  EXPECT_EQ(html.find("<rect"), std::string::npos);
  EXPECT_NE(html.find("</html>"), std::string::npos);
}

}  // namespace
