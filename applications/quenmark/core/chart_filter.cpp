/*
 * Compares chart filters and writes them as template lines. Both treat a filter as plain values
 * and change nothing.
 */
#include "quenmark/core/chart_filter.h"

#include "platform/number_text.h"
#include "quenmark/core/template_fields.h"

namespace quenmark {

namespace {

bool SameOrAll(const std::string& a, const std::string& b)
{
    return a == b || a == "All" || b == "All";
}

} // namespace

bool ChartFilter::Matches(const ChartFilter& other) const
{
    // Wildcards work from either side, so matching is not transitive: cycle "1" matches "All" and
    // "All" matches "2", yet "1" does not match "2".
    return SameOrAll(phase, other.phase) && SameOrAll(cycle, other.cycle) &&
           SameOrAll(repeat, other.repeat) &&
           (setNumber == other.setNumber || setNumber == 0 || other.setNumber == 0) &&
           visible == other.visible;
}

std::string FormatFilterLine(const ChartFilter& filter)
{
    using orbisk::FormatInt;
    // Red sits in the lowest byte, so 0x00FF0000 is written as 0,0,255.
    const ColorRef colour = filter.line.colour;
    return "FILTER," + FormatInt(filter.visible ? 1 : 0) + "," + FormatInt(filter.setNumber) + "," +
           TemplateField(filter.setName) + "," + TemplateField(filter.cycle) + "," +
           TemplateField(filter.phase) + "," + TemplateField(filter.repeat) + "," +
           FormatInt(filter.line.width) + "," + FormatInt(colour & 0xFF) + "," +
           FormatInt((colour >> 8) & 0xFF) + "," + FormatInt((colour >> 16) & 0xFF) + "," +
           FormatInt(filter.line.style) + "\n";
}

} // namespace quenmark
