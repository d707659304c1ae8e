/*
 * Reads a column header into axis, kind and unit, and builds the display label from those fields.
 * ParseColumnName splits the header at underscores, settles the axis token if there is one, passes
 * the kind token to ParseKindToken and then looks up the unit token. Later steps can overwrite
 * what earlier ones set, so their order counts. Parsing can leave the axis or unit as it was, and
 * thus expects a freshly built DataColumnInfo, whose axis starts at 0.
 */
#include "quenmark/core/data_column_info.h"

#include <array>

namespace quenmark {

namespace {

// The index is the UnitCode, so the order must follow that enum: mN at index 7 is
// UnitMillinewtons.
constexpr std::array<const char*, 21> kUnitTokens = {
    "mS",   "S",   "min", "hr",      "um",      "mm",  "uN", "mN", "N",  "kN", "psi",
    "mmHg", "kPa", "MPa", "Degrees", "Radians", "Nmm", "Nm", "°C", "°F", "%",
};

bool StartsWith(std::string_view text, std::string_view word)
{
    return text.substr(0, word.size()) == word;
}

// The word's first occurrence starts at the token's second character (after an axis letter).
bool AtOne(std::string_view token, std::string_view word)
{
    return token.find(word) == 1;
}

// Letters are matched in upper case; others keep the current axis.
int AxisFromLetter(char letter, int current)
{
    switch (letter) {
    case 'X':
        return 0;
    case 'Y':
        return 1;
    case 'Z':
        return 2;
    default:
        return current;
    }
}

struct KindRule
{
    const char* word;
    int kind;
};

// Kinds that may carry an axis letter in front of the word; tried in this order.
constexpr KindRule kLetterKinds[] = {
    {"Displacement", ChannelDisplacement},
    {"Tip Displacement", ChannelTipDisplacement},
    {"Base Displacement", ChannelBaseDisplacement},
    {"Rotation", ChannelRotation},
    {"Strain", ChannelStrain},
    {"Torque", ChannelTorque},
    {"StressResultant", ChannelStress},
    {"NominalStrain", ChannelNominalStrain},
    {"MeasuredStrain", ChannelMeasuredStrain},
};

// The first matching rule wins: Force and Size, then kLetterKinds, then the remaining words. A
// word of the first two groups at the start of the token leaves the caller's axis, while a letter
// before it selects the axis: YStrain gives axis 1, Strain keeps what was set.
void ParseKindToken(std::string_view token, DataColumnInfo& info)
{
    auto withLetter = [&](int kind) {
        info.kind = kind;
        info.axis = AxisFromLetter(token.front(), info.axis);
    };
    // Clears even an axis found in the header, since these channels belong to no axis.
    auto withoutAxis = [&](int kind) {
        info.kind = kind;
        info.axis = -1;
    };
    bool matched = false;
    if (StartsWith(token, "Force")) {
        info.kind = ChannelForce;
        matched = true;
    } else if (AtOne(token, "Force")) {
        withLetter(ChannelForce);
        matched = true;
    } else if (AtOne(token, "Size")) {
        withLetter(ChannelSize);
        matched = true;
    } else if (StartsWith(token, "Size") || StartsWith(token, "Current Size")) {
        info.kind = ChannelSize;
        matched = true;
    }
    for (const KindRule& rule : kLetterKinds) {
        if (matched)
            break;
        if (StartsWith(token, rule.word)) {
            info.kind = rule.kind;
            matched = true;
        } else if (AtOne(token, rule.word)) {
            withLetter(rule.kind);
            matched = true;
        }
    }
    if (matched) {
        // nothing further
    } else if (StartsWith(token, "Time")) {
        withoutAxis(ChannelTime);
    } else if (StartsWith(token, "Repeat")) {
        withoutAxis(ChannelRepeat);
    } else if (StartsWith(token, "SetName") || StartsWith(token, "Set Name")) {
        withoutAxis(ChannelSetName);
    } else if (StartsWith(token, "Cycle")) {
        withoutAxis(ChannelCycle);
    } else if (StartsWith(token, "Temperature")) {
        withoutAxis(ChannelTemperature);
        // A default for headers without a unit; a later unit token replaces it, even with -1 if
        // unknown, as in Temperature_C.
        info.unit = UnitCelsius;
    } else if (StartsWith(token, "Dilation")) {
        info.kind = ChannelDilation;
    } else if (StartsWith(token, "AvgDilation")) {
        info.kind = ChannelAvgDilation;
    } else if (StartsWith(token, "Compensation")) {
        info.kind = ChannelCompensation;
    } else {
        info.kind = -1;
    }
    // Older headers carry the unit in parentheses inside the kind token.
    if (token.find("(ms)") != std::string_view::npos)
        info.unit = UnitMilliseconds;
    else if (token.find("(uN)") != std::string_view::npos)
        info.unit = UnitMicronewtons;
    else if (token.find("(um)") != std::string_view::npos)
        info.unit = UnitMicrometres;
}

const char* KindWord(int kind)
{
    switch (kind) {
    case ChannelRepeat:
        return "Repeat";
    case ChannelSetName:
        return "SetName";
    case ChannelCycle:
        return "Cycle";
    case ChannelTime:
        return "Time";
    case ChannelTemperature:
        return "Temperature";
    case ChannelDisplacement:
        return "Displacement";
    case ChannelSize:
        return "Size";
    case ChannelRotation:
        return "Rotation";
    case ChannelForce:
        return "Force";
    case ChannelTorque:
        return "Torque";
    case ChannelStress:
        return "Stress";
    case ChannelStressResultant:
        return "StressResultant";
    case ChannelStrain:
        return "Strain";
    case ChannelMeasuredStrain:
        return "MeasuredStrain";
    case ChannelCompensation:
        return "Compensation";
    case ChannelDilation:
        return "Dilation";
    case ChannelAvgDilation:
        return "AvgDilation";
    default:
        return "";
    }
}

} // namespace

std::string UnitCodeToText(int unitCode)
{
    // Percent is the last table entry and falls outside this bound, so its token is read from
    // headers but not shown in labels.
    if (unitCode < 0 || unitCode >= UnitPercent)
        return {};
    return kUnitTokens[static_cast<size_t>(unitCode)];
}

int UnitCodeFromToken(std::string_view token)
{
    for (size_t i = 0; i < kUnitTokens.size(); ++i) {
        // Case counts: mN is found, mn and MN give -1.
        if (token == kUnitTokens[i])
            return static_cast<int>(i);
    }
    return -1;
}

void DataColumnInfo::ParseColumnName(std::string_view header, const std::vector<std::string>& axisNames)
{
    name = std::string(header);
    std::vector<std::string_view> tokens;
    size_t from = 0;
    for (size_t at = header.find('_'); at != std::string_view::npos; at = header.find('_', from)) {
        tokens.push_back(header.substr(from, at - from));
        from = at + 1;
    }
    // The rest after the last underscore, or the whole header, so there is at least one token.
    // Empty tokens are kept.
    tokens.push_back(header.substr(from));

    // Two or more '_': axis, kind, unit (further tokens ignored); else kind [, unit].
    size_t next = 0;
    if (tokens.size() >= 3) {
        const std::string_view token = tokens[next++];
        axis = -1;
        for (size_t i = 0; i < axisNames.size(); ++i) {
            if (axisNames[i] == token)
                axis = static_cast<int>(i); // the last match wins
        }
        // Names given by the caller go first; a lone X, Y or Z is the fallback, so X_Size_um gets
        // axis 0 even when the names are Primary and Rotate.
        if (axis == -1 && token.size() == 1)
            axis = AxisFromLetter(token.front(), -1);
    }
    // next is 1 after an axis token and 0 otherwise, so the kind token exists in both cases.
    if (!tokens[next].empty())
        ParseKindToken(tokens[next], *this);
    else
        kind = -1;
    ++next;
    // Without a unit token, a unit found in the kind token, such as (ms), stays.
    if (next < tokens.size())
        unit = UnitCodeFromToken(tokens[next]);
}

std::string DataColumnInfo::GetLabel(const std::vector<std::string>& axisNames) const
{
    std::string prefix;
    const int count = static_cast<int>(axisNames.size());
    // An axis beyond the names falls back to its letter: axis 2 with two names gives Z. A sole
    // name is left out for axis 0.
    if (axis >= count) {
        if (axis <= 2)
            prefix = std::string(1, static_cast<char>('X' + axis)) + " ";
    } else if (axis >= 0 && count != 1) {
        prefix = axisNames[static_cast<size_t>(axis)] + " ";
    }
    const std::string unitText = UnitCodeToText(unit);
    const std::string unitPart = unitText.empty() ? std::string() : "(" + unitText + ")";
    return prefix + KindWord(kind) + " " + unitPart;
}

} // namespace quenmark
