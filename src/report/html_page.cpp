/*
 * Supplies the markup that pages and charts are assembled from: escaped text, a page's opening
 * with its style, an SVG's opening tag and a whisker. Each function returns a string for the
 * caller to append. Only html_escaped escapes; the others insert titles, labels and attributes as
 * they come.
 */
#include "report/html_page.h"

#include "report/outside_text.h"
#include "report/report_text.h"

namespace {

// The first column is sticky and so needs an opaque background, or the scrolled cells would show
// through it. A key without `--colour` falls back to the blue.
constexpr char kStyle[] = R"(
body { margin: 24px 36px; font: 15px/1.4 "DejaVu Sans", "Segoe UI", Helvetica, Arial, sans-serif;
       color: #1f2430; background: #fbfbfd; }
p { margin: 0 0 4px; color: #3c4353; }
.table-box { max-width: 100%; overflow-x: auto; }
.table-box td:first-child, .table-box tr:first-child th:first-child { position: sticky; left: 0; }
.table-box td:first-child { background: #fff; }
.table-box tr.total td:first-child { background: #f4f5f9; }
table { border-collapse: collapse; font-size: 14px; background: #fff; }
th, td { padding: 4px 7px; border-bottom: 1px solid #e3e5ec; text-align: right; white-space: nowrap; }
th { background: #eef0f5; font-weight: 600; }
th:first-child, td:first-child { text-align: left; }
td { font-variant-numeric: tabular-nums; }
tr.total td { font-weight: bold; background: #f4f5f9; }
figure { margin: 0; min-width: 0; max-width: 100%; overflow-x: auto; }
figcaption { font-weight: bold; margin-bottom: 6px; }
.key { font-weight: normal; font-size: 13px; margin-left: 12px; white-space: nowrap; }
.key::before { content: ""; display: inline-block; width: 12px; height: 12px; margin-right: 5px;
               vertical-align: -1px; background: var(--colour, #3b6fd4); }
svg { display: block; max-width: 100%; height: auto; }
svg text { font-size: 13px; fill: #1f2430; }
line.whisker { stroke: #1f2430; stroke-width: 1.2; }
line.grid { stroke: #e3e5ec; stroke-width: 1; }
line.axis { stroke: #6a7080; stroke-width: 1; }
@media (max-width: 600px) { body { margin: 12px; } }
)";

}  // namespace

std::string html_escaped(const std::string& text) {
  std::string out;
  // Each character is replaced once in a single pass, so the & of a reference just written is not
  // escaped again: a<b&c becomes a&lt;b&amp;c. The bytes of a longer UTF-8 character match no case
  // and pass unchanged.
  for (char c : printable_text(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string html_page_head(const std::string& title, const char* own_style) {
  // The page's own style comes last so that its rules win over shared ones of equal specificity.
  // The body is left open for the caller to close.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         title + "</title>\n<style>" + kStyle + own_style + "</style>\n</head>\n<body>\n";
}

std::string svg_element(int width, int height, const std::string& label,
                        const std::string& attributes, int smallest_text) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  // The least width is where the smallest text shrinks to kLeastTextSize: 410 pixels with text of
  // 13 gives 410 * 10 / 13 = 315 in whole numbers. `smallest_text` must not be 0.
  return "<svg viewBox=\"0 0 " + w + " " + h + "\" width=\"" + w + "\" height=\"" + h +
         "\" style=\"min-width: " + std::to_string(width * kLeastTextSize / smallest_text) +
         "px\" role=\"img\" aria-label=\"" + label + "\"" + attributes + ">\n";
}

std::string whisker_svg(const std::string& attributes, double low, double high, int middle,
                        int cap_top, int cap_bottom) {
  const std::string x_low = fixed_number(low, 3);
  const std::string x_high = fixed_number(high, 3);
  const std::string y_middle = std::to_string(middle);
  // Starts with the quote that closes x2, so it fits only directly after an x value.
  const std::string cap = "\" y1=\"" + std::to_string(cap_top) + "\" y2=\"" +
                          std::to_string(cap_bottom) + "\"/>\n";
  // Only the long line carries `attributes`; a lookup by them finds one element per whisker, not
  // three.
  return "<line class=\"whisker\"" + attributes + " x1=\"" + x_low + "\" x2=\"" + x_high +
         "\" y1=\"" + y_middle + "\" y2=\"" + y_middle + "\"/>\n" +
         "<line class=\"whisker\" x1=\"" + x_low + "\" x2=\"" + x_low + cap +
         "<line class=\"whisker\" x1=\"" + x_high + "\" x2=\"" + x_high + cap;
}
