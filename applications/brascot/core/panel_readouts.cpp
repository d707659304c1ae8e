/*
 * Translates the coded text messages of the machine into what a control panel shows. Interpret
 * looks the code up in the table of its panel kind, which names the field and the conversion, and
 * returns nothing for a code that the panel does not show. A lost link is remembered in the object
 * and silences the machine's fields from then on. Command flags take a separate route into the
 * document, and PanelLog prepares text for the log and the status line.
 */
#include "brascot/core/panel_readouts.h"

#include "brascot/core/brascot_doc.h"
#include "platform/number_text.h"

#include <array>
#include <cmath>

namespace brascot {
namespace {

enum class Conversion
{
    Raw,
    Load,          // L
    Position,      // P
    AxisPosition2, // R
    Pressure,      // K
    ImageScale,    // S
    Temperature,
    Focus,
};

// One row of a panel's table: a message with this code fills this field after this conversion. The
// tables are searched from the top, so a code should appear once per table.
struct ReadoutRule
{
    char code;
    PanelField field;
    Conversion conversion;
};

using F = PanelField;
using C = Conversion;

constexpr std::array kGeneric{
    ReadoutRule{'+', F::Shutter, C::Raw},   ReadoutRule{',', F::Temperature, C::Temperature},
    ReadoutRule{'/', F::Load1, C::Raw},     ReadoutRule{'0', F::Load2, C::Raw},
    ReadoutRule{'2', F::Position1, C::Raw}, ReadoutRule{'3', F::Position2, C::Raw},
};
// Several codes may feed one field: '/' brings the first load as an integer to be divided by 1000,
// 'H' brings it as finished text. This panel has no fields of its own for pressure and image
// width, so 'J' goes to the second load and 'L' and 'M' to the second position. The three-axis
// table gives them separate fields.
constexpr std::array kTwoAxis{
    ReadoutRule{',', F::Temperature, C::Temperature},
    ReadoutRule{'/', F::Load1, C::Load},
    ReadoutRule{'0', F::Load2, C::Load},
    ReadoutRule{'2', F::Position1, C::Position},
    ReadoutRule{'3', F::Position2, C::AxisPosition2},
    ReadoutRule{'F', F::Position1, C::Raw},
    ReadoutRule{'G', F::Position2, C::Raw},
    ReadoutRule{'H', F::Load1, C::Raw},
    ReadoutRule{'I', F::Load2, C::Raw},
    ReadoutRule{'J', F::Load2, C::Pressure},
    ReadoutRule{'L', F::Position2, C::Raw},
    ReadoutRule{'M', F::Position2, C::ImageScale},
};
constexpr std::array kThreeAxis{
    ReadoutRule{',', F::Temperature, C::Temperature},
    ReadoutRule{'/', F::Load1, C::Load},
    ReadoutRule{'0', F::Load2, C::Load},
    ReadoutRule{'2', F::Position1, C::Position},
    ReadoutRule{'3', F::Position2, C::AxisPosition2},
    ReadoutRule{'F', F::Position1, C::Raw},
    ReadoutRule{'G', F::Position2, C::Raw},
    ReadoutRule{'H', F::Load1, C::Raw},
    ReadoutRule{'I', F::Load2, C::Raw},
    ReadoutRule{'J', F::Pressure, C::Pressure},
    ReadoutRule{'L', F::DilationWidth, C::Raw},
    ReadoutRule{'M', F::DilationWidth, C::ImageScale},
};
constexpr std::array kArtery{
    ReadoutRule{',', F::Temperature, C::Temperature},
    ReadoutRule{'2', F::Position1, C::Raw},
    ReadoutRule{'3', F::Position2, C::Raw},
    ReadoutRule{'F', F::Position1, C::Raw},
    ReadoutRule{'G', F::Position2, C::Raw},
    ReadoutRule{'H', F::Load1, C::Raw},
    ReadoutRule{'I', F::Load2, C::Raw},
    ReadoutRule{'J', F::Pressure, C::Pressure},
};
// 'N' names the shutter field but yields a focus readout, which carries a number and no text.
constexpr std::array kUni{
    ReadoutRule{'+', F::Shutter, C::Raw},   ReadoutRule{',', F::Temperature, C::Temperature},
    ReadoutRule{'/', F::Load1, C::Load},    ReadoutRule{'2', F::Position1, C::Position},
    ReadoutRule{'N', F::Shutter, C::Focus},
};

// The tables differ in length, and the length is part of the array type, hence the template. The
// pointer stays valid because the tables are constants that live as long as the program.
template <size_t N> const ReadoutRule* Find(const std::array<ReadoutRule, N>& rules, int code)
{
    for (const ReadoutRule& rule : rules) {
        if (rule.code == code)
            return &rule;
    }
    return nullptr;
}

const ReadoutRule* FindRule(PanelKind kind, int code)
{
    switch (kind) {
    case PanelKind::Generic:
        return Find(kGeneric, code);
    case PanelKind::TwoAxis:
        return Find(kTwoAxis, code);
    case PanelKind::ThreeAxis:
        return Find(kThreeAxis, code);
    case PanelKind::Artery:
        return Find(kArtery, code);
    case PanelKind::Uni:
        return Find(kUni, code);
    }
    return nullptr;
}

} // namespace

std::string PanelReadouts::TemperatureText(std::string_view text)
{
    // The text is passed on unchanged, not reformatted, when its number lies between 1 and 200
    // inclusive. Otherwise "NC" is shown, so a reading of 0 or 250 never appears as a temperature.
    return IsTemperature(orbisk::LeadingDouble(text)) ? std::string(text) : std::string("NC");
}

bool PanelReadouts::IsTemperature(double value)
{
    // Both comparisons are false for NaN, so it is rejected as well.
    return value >= 1.0 && value <= 200.0;
}

bool PanelReadouts::IsMachineField(PanelField field)
{
    return field != PanelField::Temperature && field != PanelField::Shutter;
}

std::optional<PanelReadout> PanelReadouts::Interpret(int code, std::string_view text)
{
    // Tested before the table lookup, so it works for all panel kinds. The flag stays set for
    // later calls; only temperature and shutter readouts still pass after it.
    if (code == kReadoutLinkLost) {
        m_LinkLost = true;
        PanelReadout readout;
        readout.kind = PanelReadout::Kind::LinkLost;
        readout.text = text;
        return readout;
    }
    const ReadoutRule* rule = FindRule(m_Kind, code);
    // A value that still comes after the link was lost is no value of the machine's.
    if (rule == nullptr || (m_LinkLost && IsMachineField(rule->field)))
        return std::nullopt;
    PanelReadout readout;
    readout.field = rule->field;
    switch (rule->conversion) {
    case C::Raw:
        readout.text = text;
        break;
    case C::Load:
        readout.text = orbisk::FormatFixed(orbisk::LeadingInt(text) / 1000.0, m_Machine.loadDecimals);
        // Dividing by 1000.0 keeps the fraction that integer division would drop: 1250 becomes
        // 1.25 with two decimals.
        break;
    case C::Position:
        readout.text = orbisk::FormatFixed(orbisk::LeadingInt(text) / 1000.0, 3);
        break;
    case C::AxisPosition2: {
        double value = orbisk::LeadingInt(text);
        // With third code 1 the value is used as it comes; otherwise it is divided by 1000. So
        // 12500 shows as 12.500 with three decimals or 12.5 with one.
        if (m_Machine.thirdCode != 1)
            value /= 1000.0;
        readout.text = orbisk::FormatFixed(value, m_Machine.axis2PositionInMillilitres ? 3 : 1);
        break;
    }
    case C::Pressure:
        readout.text = orbisk::FormatFixed(orbisk::LeadingDouble(text) / 1000.0, 2);
        break;
    // The scale must be finite and above zero, which keeps out NaN and a division by zero. The
    // blank in the format reserves the place of a minus sign: 250 pixels at scale 20 give " 12.5".
    case C::ImageScale:
        // Without a usable scale the pixels stay as they came.
        if (m_Machine.gen2 && std::isfinite(m_Machine.imageScale) && m_Machine.imageScale > 0)
            readout.text = orbisk::FormatC("% .1f", orbisk::LeadingDouble(text) / m_Machine.imageScale);
        else
            readout.text = text;
        break;
    case C::Temperature:
        readout.kind = PanelReadout::Kind::Temperature;
        readout.text = TemperatureText(text);
        // The number is set even when the text is "NC", so a user of it has to check the range
        // with IsTemperature.
        readout.value = orbisk::LeadingDouble(text);
        break;
    case C::Focus:
        readout.kind = PanelReadout::Kind::Focus;
        readout.value = orbisk::LeadingInt(text);
        break;
    }
    return readout;
}

void PanelReadouts::ApplyCommandFlag(int code, std::string_view text, CBrascotDoc& document)
{
    // Zero means off and other numbers mean on. The codes handled here are in none of the readout
    // tables, so Interpret returns nothing for them.
    const bool on = orbisk::LeadingInt(text) != 0;
    switch (code) {
    case '4':
        // Code '4' switches one command, while '5' switches five together.
        document.m_bZeroLoadEnabled = on;
        break;
    case '5':
        document.m_bResetEnabled = on;
        document.m_bPositionCalEnabled = on;
        document.m_bMoveToCentreEnabled = on;
        document.m_bMoveToSizeEnabled = on;
        document.m_bMoveToLoadEnabled = on;
        break;
    case '6':
        document.m_bSystemCalEnabled = on;
        break;
    default:
        break;
    }
}

std::string PanelLog::Append(std::string_view text)
{
    std::string converted;
    // A lower bound only: the result grows by one character per line break.
    converted.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            converted += "\r\n";
            // The count carries on across calls, so it covers the whole log and not just this
            // text.
            ++m_Lines;
        } else {
            converted += c;
        }
    }
    return converted;
}

// Finds the last line that is not blank and trims it. For "A\r\n  B \r\n" the last visible
// character is B, the break before it ends at index 2, and the rest trims to "B". Blank text gives
// an empty string.
std::string PanelLog::StatusLine(std::string_view text)
{
    constexpr std::string_view kBlank = " \t\r\n";
    const size_t last = text.find_last_not_of(kBlank);
    if (last == std::string_view::npos)
        return {};
    const size_t lineStart = text.find_last_of("\r\n", last);
    const std::string_view line = text.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1);
    // Cannot fail, since the line contains the character found at last.
    const size_t first = line.find_first_not_of(kBlank);
    return std::string(line.substr(first, line.find_last_not_of(kBlank) - first + 1));
}

} // namespace brascot
