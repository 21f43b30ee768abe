// Text from outside the program inside Markdown.
#pragma once

#include <string>

// `text` safe inside a table cell or a line: characters that Markdown would
// take as markup are escaped.
std::string markdown_escaped(const std::string& text);
