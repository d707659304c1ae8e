/*
 * Decides for each text whether it can stand bare in a comma-separated line or has to be quoted,
 * and leaves quoting and splitting to the platform's CSV functions.
 */
#include "quenmark/core/template_fields.h"

#include "platform/csv_fields.h"

namespace quenmark {

std::string TemplateField(std::string_view text)
{
    const bool plain = text.find_first_of(",\"\t\r\n") == std::string_view::npos &&
                       (text.empty() || (text.front() != ' ' && text.back() != ' '));
    return plain ? std::string(text) : orbisk::QuotedCsvField(text);
}

std::vector<std::string> SplitTemplateLine(std::string_view line)
{
    return orbisk::SplitCsvLine(line);
}

} // namespace quenmark
