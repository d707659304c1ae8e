/*
 * Converts data table columns between file tokens, a code with an axis, and the names shown in
 * file names, headers and the column chooser. FromToken looks a name up in kNames first and in
 * kSpellings second, so older spellings end up on the same codes. GetToken builds the canonical
 * token, and the other name methods start from it and cut off or rearrange its axis prefix. An
 * older spelling is therefore written back under its kNames name.
 */
#include "collections/output_column.h"

#include "collections/keyword_section.h"
#include "platform/number_text.h"
#include "platform/text_encoding.h"

#include <array>
#include <cctype>

namespace orbisk {

namespace {

// Name given to codes outside kNames. It also fills slot 29, which has no token of its own.
constexpr const char* kInvalid = "InvalidOutputColumn";

// The index is the column code, so the order must match OutputColumnCode; an entry put in the
// middle would shift the codes after it. The temperature literal is split because the C would
// otherwise be read as one more hex digit of the escape before it.
constexpr std::array<const char*, 35> kNames{"Cycle",
                                             "Time_S",
                                             "Time_mS",
                                             "Size_um",
                                             "Size_mm",
                                             "Size_mL",
                                             "Displacement_um",
                                             "Displacement_mm",
                                             "Displacement_mL",
                                             "Rotation_deg",
                                             "Force_mN",
                                             "Force_N",
                                             "Force_uN",
                                             "Pressure_psi",
                                             "Pressure_mmHg",
                                             "Torque_Nmm",
                                             "Torque_Nm",
                                             "SetName",
                                             "StressResultant",
                                             "Strain",
                                             "Compensation_mm",
                                             "Compensation_um",
                                             "Dilation_um",
                                             "AvgDilation_um",
                                             "MoveTableIndex",
                                             "Status",
                                             "Temperature_\xC2\xB0"
                                             "C",
                                             "TipDisplacement",
                                             "BaseDisplacement",
                                             kInvalid,
                                             "Repeat",
                                             "System-Time",
                                             "MeasuredStrain_%",
                                             "NominalStrain_%",
                                             "Keyence_um"};

// A name accepted on reading only. Force_psi, for example, gives code 13, which is written as
// Pressure_psi.
struct Spelling
{
    const char* text;
    int32_t code;
    int axis; // -1: the spelling carries no axis
};

// Further spellings of older files, some with the axis in the name.
constexpr std::array<Spelling, 21> kSpellings{{
    {"Temperature", 26, -1},     {"System_Time", 31, -1},    {"Force_psi", 13, -1},
    {"Force_mmHg", 14, -1},      {"XSize_um", 3, 0},         {"YSize_um", 3, 1},
    {"XForce_mN", 10, 0},        {"YForce_mN", 10, 1},       {"ZForce_psi", 13, 2},
    {"ZForce_mmHg", 14, 2},      {"YForce_mmHg", 14, 1},     {"XStressResultant", 18, 0},
    {"YStressResultant", 18, 1}, {"XStrain", 19, 0},         {"YStrain", 19, 1},
    {"XDisplacement_um", 6, 0},  {"YDisplacement_um", 6, 1}, {"CompensationX_um", 21, 0},
    {"CompensationY_um", 21, 1}, {"YTorque_Nmm", 15, 1},     {"YRotation_deg", 9, 1},
}};

} // namespace

// Leaves axis 0 and letter '_', so a per-axis code made this way gets a token such as 0_Force_mN.
OutputColumn OutputColumn::MakeColumn(int32_t code)
{
    OutputColumn column;
    column.code = code;
    return column;
}

OutputColumn OutputColumn::MakeAxisColumn(int axis, int32_t code)
{
    OutputColumn column;
    column.axis = static_cast<uint8_t>(axis);
    column.axisLetter = AxisLetter(axis);
    column.code = code;
    return column;
}

// Axes count from 0 but the letters after Z count from 1: axis 3 gives '4', and its force token is
// 34Force_mN. An axis outside 0 to 5 gives '_'.
char OutputColumn::AxisLetter(int axis)
{
    static constexpr std::array<char, 6> letters{'X', 'Y', 'Z', '4', '5', '6'};
    return axis >= 0 && axis < 6 ? letters[static_cast<size_t>(axis)] : '_';
}

// Never fails: -1, 35 and the unnamed code 29 all give kInvalid.
std::string OutputColumn::CodeName(int32_t code)
{
    return code >= 0 && static_cast<size_t>(code) < kNames.size() ? kNames[static_cast<size_t>(code)]
                                                                  : kInvalid;
}

// Decides whether a token carries the digit and letter prefix. Codes 0 to 2, 17 and 24 to 31
// belong to no axis.
bool OutputColumn::IsAxisColumn(int32_t code)
{
    return (code >= 3 && code <= 16) || (code >= 18 && code <= 23) || (code >= 32 && code <= 34);
}

// Splits 0XForce_mN into axis 0, letter X and the name Force_mN, which is code 10. A name found in
// neither table leaves the code at -1, though an axis already read from the prefix stays set.
OutputColumn OutputColumn::FromToken(const std::string& token)
{
    // The other platform's files carry the degree sign as one Windows-1252 byte.
    const std::string text = ToUtf8(token);
    OutputColumn column;
    std::string rest = text;
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        // A lone digit carries neither letter nor name: an empty column.
        if (text.size() < 3)
            return column;
        column.axis = static_cast<uint8_t>(LeadingInt(text));
        column.axisLetter = text[1];
        rest = text.substr(2);
    }
    for (size_t code = 0; code < kNames.size(); ++code) {
        // The placeholder text must not match its own slot, or reading it would give code 29
        // instead of -1.
        if (rest == kNames[code] && rest != kInvalid) {
            column.code = static_cast<int32_t>(code);
            return column;
        }
    }
    // A spelling with its own axis overrides the prefix, while one with -1 keeps it: 0XForce_psi
    // stays on axis 0 with letter X and gets code 13.
    for (const Spelling& spelling : kSpellings) {
        if (rest == spelling.text) {
            column.code = spelling.code;
            if (spelling.axis >= 0) {
                column.axis = static_cast<uint8_t>(spelling.axis);
                column.axisLetter = AxisLetter(spelling.axis);
            }
            return column;
        }
    }
    return column;
}

// Axis 0, letter X and code 10 give 0XForce_mN. Columns without an axis give the bare name,
// whatever their axis field holds.
std::string OutputColumn::GetToken() const
{
    if (!IsAxisColumn(code))
        return CodeName(code);
    return FormatC("%d%c%s", axis, axisLetter, CodeName(code).c_str());
}

// Drops the axis digit, and the letter too when it is only the '_' placeholder: 0XForce_mN becomes
// XForce_mN and 0_Force_mN becomes Force_mN.
std::string OutputColumn::GetFileName() const
{
    const std::string token = GetToken();
    if (token.empty() || !std::isdigit(static_cast<unsigned char>(token[0])))
        return token;
    return token.size() > 1 && token[1] == '_' ? token.substr(2) : token.substr(1);
}

// The text after the last underscore is taken as the unit, so XForce_mN becomes XForce (mN) and
// then X Force (mN). Names without an underscore get no brackets.
std::string OutputColumn::GetDisplayName() const
{
    std::string name = ToUtf8(GetFileName());
    const size_t last = name.rfind('_');
    if (last != std::string::npos)
        name = name.substr(0, last) + " (" + name.substr(last + 1) + ")";
    // Only X, Y and Z are set apart by a space; a digit letter stays joined, as in 4Force (mN).
    if (!name.empty() && (name[0] == 'X' || name[0] == 'Y' || name[0] == 'Z'))
        name.insert(1, " ");
    for (char& c : name)
        if (c == '-')
            c = ' ';
    return name;
}

// With two or more axis names, the controller's name replaces the digit and letter: 1YForce_mN
// with X and Y gives Y_Force_mN. With fewer, the axis would say nothing and is left out. An axis
// beyond the table gives an empty name, so the header starts with the underscore.
std::string OutputColumn::GetHeaderText(const std::vector<std::string>& axisNames) const
{
    const std::string token = GetToken();
    if (token.empty() || !std::isdigit(static_cast<unsigned char>(token[0])))
        return token;
    const std::string name = token.size() > 2 ? token.substr(2) : std::string();
    if (axisNames.size() < 2)
        return name;
    const std::string axisName = axis < axisNames.size() ? axisNames[axis] : std::string();
    return axisName + "_" + name;
}

} // namespace orbisk
