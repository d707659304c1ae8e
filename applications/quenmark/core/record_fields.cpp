/*
 * Writes and reads the numeric fields of comma-separated record lines. The writers put the comma
 * before each value, so their results can be appended to a started line. The readers leave the
 * caller's variable alone when the field is absent, so defaults set beforehand survive a short
 * line.
 */
#include "quenmark/core/record_fields.h"

#include "platform/number_text.h"

namespace quenmark {

std::string IntField(int value)
{
    return "," + orbisk::FormatInt(value);
}

std::string ColourFields(ColorRef colour)
{
    // Red is the lowest byte: 0x0000FF gives ",255,0,0".
    return IntField(colour & 0xFF) + IntField((colour >> 8) & 0xFF) + IntField((colour >> 16) & 0xFF);
}

void TakeInt(const std::vector<std::string>& fields, size_t i, int& value)
{
    if (i < fields.size())
        value = orbisk::LeadingInt(fields[i]);
}

void TakeFlag(const std::vector<std::string>& fields, size_t i, bool& value)
{
    if (i < fields.size())
        value = orbisk::LeadingInt(fields[i]) != 0;
}

void TakeColour(const std::vector<std::string>& fields, size_t i, ColorRef& colour)
{
    if (i + 2 < fields.size())
        colour = Rgb(orbisk::LeadingInt(fields[i]), orbisk::LeadingInt(fields[i + 1]),
                     orbisk::LeadingInt(fields[i + 2]));
}

} // namespace quenmark
