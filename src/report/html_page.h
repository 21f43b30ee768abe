// What the two HTML pages share (the run report and the comparison of
// saved reports): the escaping of text, the head with the style they both
// use, an SVG chart's element, and the whisker of several runs.
#pragma once

#include <string>

// `text` as HTML text or an attribute's value: shown as printable_text
// shows it (well-formed UTF-8, no line end or control character), with &,
// <, >, " and ' written as character references.
std::string html_escaped(const std::string& text);

// From "<!DOCTYPE html>" to "<body>": UTF-8, a viewport as wide as the
// screen, `title` (HTML already), the shared style and then `own_style`.
// The style lays a page out for a phone up to a wide screen: a table
// scrolls sideways inside its box (class "table-box"), a chart's figure
// too where the chart would otherwise be drawn too small to read, and the
// charts scale down to the width.
std::string html_page_head(const std::string& title, const char* own_style);

// The text of the charts is 13 pixels unless a chart says otherwise; it
// may be drawn down to 10.
inline constexpr int kChartTextSize = 13;
inline constexpr int kLeastTextSize = 10;

// The opening tag of a chart `width` x `height` pixels that scales with
// the page's width, down to where its smallest text (`smallest_text`
// pixels) would be drawn smaller than kLeastTextSize (its figure scrolls
// sideways below that); `label` names it for screen readers, `attributes`
// (each with a blank before it) follow.
std::string svg_element(int width, int height, const std::string& label,
                        const std::string& attributes = "",
                        int smallest_text = kChartTextSize);

// The rates of the slowest and the fastest of several runs, drawn as a
// whisker across a bar.
struct Whisker {
  double low;
  double high;
};

// A whisker in SVG: a line at height `middle` from x `low` to x `high`,
// carrying `attributes` (each with a blank before it), and a cap across
// each end from `cap_top` to `cap_bottom`.
std::string whisker_svg(const std::string& attributes, double low, double high, int middle,
                        int cap_top, int cap_bottom);
