/*
 * Turns an axis' name and unit masks into captions for its load, position and sign direction. The
 * label functions choose the wording by name and append a unit found by FirstSuffix, which walks
 * an ordered list and takes the first unit set in the mask. The sign-convention functions look at
 * the shared system type before the name, because one system has wording of its own for the whole
 * table.
 */
#include "devices/axis_labels.h"

#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"

#include <string_view>
#include <utility>

namespace orbisk {

namespace {

struct UnitSuffix
{
    int code;
    const char* text;
};

// The list order is the priority when a mask holds several units, so reordering a caller's list
// changes captions. Units missing from the list are passed over.
std::string FirstSuffix(uint16_t mask, std::initializer_list<UnitSuffix> order)
{
    for (const UnitSuffix& unit : order) {
        if (HasAxisUnit(mask, unit.code)) {
            return unit.text;
        }
    }
    return {};
}

constexpr std::string_view kInflate = "Inflate";

// The part of the name before "Inflate", or nothing when the name lacks it.
bool SplitAtInflate(const std::string& name, std::string& before)
{
    // "LeftInflate" gives "Left" and plain "Inflate" gives an empty prefix, which still counts as
    // found; text after the word is dropped.
    const auto at = name.find(kInflate);
    if (at == std::string::npos) {
        return false;
    }
    before = name.substr(0, at);
    return true;
}

bool IsRotation(const std::string& name)
{
    return name == "Rotate" || name == "Twist";
}

bool IndexIn(const std::vector<ControllerAxis>& axes, int index)
{
    return index >= 0 && index < static_cast<int>(axes.size());
}

} // namespace

std::string LoadUnitSuffix(uint16_t mask)
{
    return FirstSuffix(mask, {{kUnitMillinewton, "(mN)"},
                              {kUnitNewton, "(N)"},
                              {kUnitMicronewton, "(uN)"},
                              {kUnitKiloPascal, "(kPa)"},
                              {kUnitMegaPascal, "(MPa)"},
                              {kUnitMmHg, "(mmHg)"},
                              {kUnitPsi, "(psi)"},
                              {kUnitNewtonMillimetre, "(Nmm)"},
                              {kUnitNewtonMetre, "(Nm)"}});
}

// The order differs from LoadUnitSuffix: with both uN and N set this gives "uN", while the suffix
// there is "(N)". The two lists therefore cannot be merged without changing texts.
std::string ControllerAxisUnitText(uint16_t mask)
{
    const std::string unit = FirstSuffix(mask, {{kUnitMillinewton, "mN"},
                                                {kUnitMicronewton, "uN"},
                                                {kUnitNewton, "N"},
                                                {kUnitNewtonMillimetre, "Nmm"},
                                                {kUnitNewtonMetre, "Nm"},
                                                {kUnitKiloPascal, "kPa"},
                                                {kUnitMegaPascal, "MPa"},
                                                {kUnitPsi, "psi"},
                                                {kUnitMmHg, "mmHg"}});
    return unit.empty() ? "um" : unit;
}

std::string PositionUnitSuffix(uint16_t mask)
{
    return FirstSuffix(mask, {{kUnitMillimetre, "(mm)"},
                              {kUnitMicrometre, "(um)"},
                              {kUnitDegree, "(\u00B0)"},
                              {kUnitMillilitre, "(mL)"}});
}

std::string AxisLoadLabel(const ControllerAxis& axis)
{
    const std::string unit = LoadUnitSuffix(axis.loadUnitMask);
    std::string before;
    if (axis.name == "Shear") {
        return "Shear Force " + unit;
    }
    if (IsRotation(axis.name)) {
        return "Torque " + unit;
    }
    if (SplitAtInflate(axis.name, before)) {
        return before + "Pressure " + unit;
    }
    return "Force " + unit;
}

std::string AxisPositionLabel(const ControllerAxis& axis)
{
    const std::string unit = PositionUnitSuffix(axis.positionUnitMask);
    std::string before;
    if (axis.name == "Shear") {
        return "Shear Position " + unit;
    }
    if (IsRotation(axis.name)) {
        return "Rotation " + unit;
    }
    if (SplitAtInflate(axis.name, before)) {
        // Only a volume keeps the prefix: "LeftInflate" in mL becomes "LeftVolume (mL)", but in mm
        // it becomes "Dilation Width (mm)".
        if (unit.find("mL") != std::string::npos) {
            return before + "Volume " + unit;
        }
        return "Dilation Width " + unit;
    }
    // The blank before the unit stays when no unit applies, giving "Current Size " with a trailing
    // blank.
    return "Current Size " + unit;
}

std::string SignConventionText(const std::vector<ControllerAxis>& axes, int index, double sign,
                               bool secondGeneration)
{
    if (!IndexIn(axes, index)) {
        return {};
    }
    // On this system neither the sign nor the axis name matters; only a second-generation
    // controller with sub-type 0 gives "Load Cell".
    if (ControllerSystemType.load() == kSystemSylvaran) {
        return secondGeneration && ControllerSubType.load() == 0 ? "Load Cell" : "Spring";
    }
    // Zero counts as positive.
    const bool positive = sign >= 0.0;
    const std::string& name = axes[index].name;
    if (name == "Rotate") {
        return positive ? "CCW +" : "CW +";
    }
    if (name == "Shear") {
        return positive ? "Right +" : "Left +";
    }
    if (name.find(kInflate) != std::string::npos) {
        return positive ? "High +" : "Low +";
    }
    return positive ? "Pull +" : "Push +";
}

std::string SignConventionHeading(const std::vector<ControllerAxis>& axes, int index)
{
    if (!IndexIn(axes, index)) {
        return {};
    }
    if (ControllerSystemType.load() == kSystemSylvaran) {
        return "Test Mode";
    }
    // The first axis is settled by its position before its name is looked at, so a "Shear" axis at
    // index 0 is headed "Primary", or "Sign Convention" when it is alone.
    if (index == 0) {
        return axes.size() == 1 ? "Sign Convention" : "Primary";
    }
    const std::string& name = axes[index].name;
    if (name == "Rotate" || name == "Shear") {
        return name;
    }
    if (name.find(kInflate) != std::string::npos) {
        return "Inflate";
    }
    return "Primary";
}

} // namespace orbisk
