#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenmark {

// The fields of the comma-separated lines of the analysis files. A text that
// holds a comma, a quote, a tab or a line end, or that begins or ends with a
// blank, is written in quotes with its quotes doubled; any other text is
// written as it is, so that the lines of the other platform's files read the
// same as before.

// `text` as one field of a line. Line ends inside it become blanks (no line
// of these files may span two).
std::string TemplateField(std::string_view text);

// The fields of one line, unquoted: one more than the separating commas. A
// quote that is never closed is taken as text.
std::vector<std::string> SplitTemplateLine(std::string_view line);

} // namespace quenmark
