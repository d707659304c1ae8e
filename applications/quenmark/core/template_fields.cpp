#include "quenmark/core/template_fields.h"

namespace quenmark {

std::string TemplateField(std::string_view text)
{
    const bool plain = text.find_first_of(",\"\t\r\n") == std::string_view::npos &&
                       (text.empty() || (text.front() != ' ' && text.back() != ' '));
    if (plain)
        return std::string(text);
    std::string field = "\"";
    for (char c : text) {
        if (c == '"')
            field += '"';
        field += c == '\r' || c == '\n' ? ' ' : c;
    }
    return field + '"';
}

namespace {

// The text of the quoted field opening at `open`, and where its closing quote
// ends; none when it is never closed.
bool ReadQuoted(std::string_view line, size_t open, std::string& text, size_t& after)
{
    text.clear();
    for (size_t at = open + 1; at < line.size(); ++at) {
        if (line[at] != '"') {
            text += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
            text += '"';
            ++at;
        } else {
            after = at + 1;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> SplitTemplateLine(std::string_view line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        std::string field;
        size_t after = at;
        if (at < line.size() && line[at] == '"' && ReadQuoted(line, at, field, after))
            at = after;
        else
            field.clear();
        const size_t comma = line.find(',', at);
        field += line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        fields.push_back(std::move(field));
        if (comma == std::string_view::npos)
            return fields;
        at = comma + 1;
    }
}

} // namespace quenmark
