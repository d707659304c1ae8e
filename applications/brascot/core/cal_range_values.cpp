/*
 * Loads four calibration limits from profile text and writes them back once they pass a check. The
 * key table and the value array share one index order, which ties loading, checking and saving
 * together.
 */
#include "brascot/core/cal_range_values.h"

#include "platform/number_text.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace brascot {
namespace {

constexpr const char* kSection = "CalibrationSettings";

// The order matters: Accept takes 0 and 1 as the X pair, 2 and 3 as the Y pair.
struct RangeKey
{
    const char* key;
    const char* fallback;
};
constexpr std::array<RangeKey, 4> kKeys{
    {{"XMin", "0.0"}, {"XMax", "1000.0"}, {"YMin", "300.0"}, {"YMax", "1000.0"}}};

// As the C library reads a number: the longest number at the start after
// blanks, 0 when there is none; without the locale.
double LeadingNumber(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0)
        ++start;
    // from_chars refuses a leading plus, so "+5" needs this step to read as 5.
    if (start < text.size() && text[start] == '+')
        ++start;
    double value = 0.0;
    const std::from_chars_result read =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    // Text after the number is ignored; no number, or one out of range, gives 0.
    return read.ec == std::errc() ? value : 0.0;
}

} // namespace

CalRangeValues::CalRangeValues(orbisk::SettingsStore& profile) : m_Profile(profile)
{
    for (size_t i = 0; i < kKeys.size(); ++i)
        m_Values[i] = LeadingNumber(m_Profile.GetString(kSection, kKeys[i].key, kKeys[i].fallback));
}

bool CalRangeValues::Accept(const std::array<double, 4>& values, orbisk::UiService& ui)
{
    // The negated comparison also refuses NaN, which "<=" would let through.
    if (!(values[1] - values[0] > 0.0) || !(values[3] - values[2] > 0.0)) {
        ui.MessageBox("Error: Maximum must be greater than Minimum", "", orbisk::MB_OK);
        return false;
    }
    m_Values = values;
    for (size_t i = 0; i < kKeys.size(); ++i)
        m_Profile.SetString(kSection, kKeys[i].key, orbisk::FormatC("%f", m_Values[i]));
    return true;
}

} // namespace brascot
