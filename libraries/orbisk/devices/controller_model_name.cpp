/*
 * Looks up a machine's model name in a table of tables: the system type selects a group, and the
 * sub-type or third code selects a row in it. Both indexes are checked before use, and a failed
 * check returns a fixed message instead of a name. The base form runs the same lookup and then
 * shortens its result, so the messages pass through it unchanged.
 */
#include "devices/controller_model_name.h"

#include "devices/controller_system.h"

#include <array>
#include <span>
#include <string_view>

namespace orbisk {

namespace {

// Rows of at most 31 characters, grouped by system type.
constexpr std::string_view kPryllox[] = {"Pryllox Model A (TB67S)",
                                         "Pryllox Model B (TB67S)",
                                         "Pryllox Model C (DRV8825)",
                                         "Pryllox Model D (DRV8825)",
                                         "Pryllox Model E (TMC2209)",
                                         "Pryllox Model F (TMC2209)",
                                         "undefined"};
// "undefined" is an ordinary row: sub-type 7 returns it, while sub-type 8 is past the end and
// gives "Invalid Model String".
constexpr std::string_view kTorvanel[] = {"Torvanel Model A (TB67S)",   "Torvanel Model B (TB67S)",
                                          "Torvanel Model C (DRV8825)", "Torvanel Model D (DRV8825)",
                                          "Torvanel Model E (TMC2209)", "Torvanel Model F (TMC2209)",
                                          "Torvanel Model G (TMC2209)", "undefined"};
constexpr std::string_view kFerrolin[] = {"Ferrolin Model A (TB67S)", "Ferrolin Model B (DRV8825)",
                                          "Ferrolin Model C (TMC2209)", "undefined"};
// Shear variants sit on the odd sub-types 1 and 3.
constexpr std::string_view kNubrenta[] = {"Nubrenta Model A", "Nubrenta Model A + Shear", "Nubrenta Model B",
                                          "Nubrenta Model B + Shear", "Nubrenta Model C"};
constexpr std::string_view kFerrolin2[] = {"Ferrolin Model D (TMC2209)", "Ferrolin Model E (TMC2209)",
                                           "Ferrolin Model F (TMC2209)"};
constexpr std::string_view kSylvaran[] = {"Sylvaran", "Sylvaran"};
constexpr std::string_view kTorvanelPlus[] = {"Torvanel",
                                              "Torvanel + Torsion",
                                              "Torvanel + Shear",
                                              "Torvanel + Pressure",
                                              "Torvanel + Torsion + Pressure",
                                              "Torvanel + Shear + Pressure",
                                              "undefined"};
constexpr std::string_view kDravix[] = {"Dravix Model A (TMC2209)", "Dravix Model B (TMC2209)", "undefined"};

// The position in this list is the system type, so groups must not be reordered. Spans let groups
// of different lengths share one array.
constexpr std::array<std::span<const std::string_view>, 8> kRows = {
    kPryllox, kTorvanel, kFerrolin, kNubrenta, kFerrolin2, kSylvaran, kTorvanelPlus, kDravix};

} // namespace

std::string ControllerModelName(int32_t systemType, int subType, int thirdCode)
{
    if (systemType < 0 || systemType >= static_cast<int32_t>(kRows.size())) {
        return "Invalid Product String";
    }
    const auto rows = kRows[systemType];
    // The limit is the length of the chosen group: row 3 exists for system type 2 but not for type
    // 4, which has three rows.
    const int row = systemType == kSystemTorvanelPlus ? thirdCode : subType;
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return "Invalid Model String";
    }
    return std::string(rows[row]);
}

std::string ControllerModelNameBase(int32_t systemType, int subType, int thirdCode)
{
    std::string name = ControllerModelName(systemType, subType, thirdCode);
    // Names without a parenthesis, such as "Nubrenta Model A", are returned whole. Otherwise the
    // blank before the parenthesis stays at the end of the result.
    const auto paren = name.find('(');
    if (paren != std::string::npos) {
        name.resize(paren);
    }
    return name;
}

} // namespace orbisk
