/*
 * Cuts a line at every comma, quoted or not, into views of the caller's text, which must outlive
 * them.
 */
#include "review/comma_fields.h"

namespace review {

std::vector<std::string_view> SplitAtCommas(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t from = 0;
    for (size_t at = line.find(','); at != std::string_view::npos; at = line.find(',', from)) {
        fields.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    fields.push_back(line.substr(from));
    return fields;
}

} // namespace review
