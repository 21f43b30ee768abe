// Text from outside the program inside Markdown.
#pragma once

#include <string>

// `text` as plain text inside a line or a table cell: shown as
// printable_text (report/outside_text.h) shows it, so that no line end can
// start a heading, a list or a table of its own, and with a backslash
// before each character that Markdown (with GitHub's tables, strikethrough
// and math) would take as markup: emphasis, code, links, HTML, character
// references, a cell's end.
std::string markdown_escaped(const std::string& text);
