/*
 * Turns facts about the connected machine into a description of a control panel, and works out how
 * that panel fits a given height. ReadPanelMachine copies what matters from the controller into a
 * PanelMachine, and MakePanelLayout hands that to one builder per panel kind, so the builders
 * themselves never touch the controller. The result is plain data: buttons, captions, readouts,
 * speeds and flags. CompactPanelHeight then measures a finished layout, and its result can be
 * passed to ArrangePanel as the limit between the stacked and the side-by-side arrangement.
 */
#include "brascot/core/control_panel_layout.h"

#include "devices/controller_axis.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/load_cell_record.h"
#include "devices/vt_controller.h"

#include <algorithm>

namespace brascot {
namespace {

// Bit 13 of an axis's positionUnitMask, tested in ReadPanelMachine for the second axis.
constexpr uint16_t kMillilitreBit = 0x2000;

bool IsShearSensor(int kind)
{
    return kind == orbisk::kSensorShear || kind == orbisk::kSensorShear2;
}

// The pictures of a second-axis pair (the outward button first): by the axis
// name at start, by the kind of load sensor 2 once pressed.
std::pair<JogPicture, JogPicture> SecondAxisByName(const std::string& name, JogPicture outward,
                                                   JogPicture inward)
{
    // Names are compared whole and with case, so "Shear Y" would fall through to the caller's own
    // pair. PrimaryByName below searches within the name instead.
    if (name == "Shear")
        return {JogPicture::Right, JogPicture::Left};
    if (name == "Rotate" || name == "Twist")
        return {JogPicture::RotateRight, JogPicture::RotateLeft};
    return {outward, inward};
}

// Gives the pictures for holdPicture, where SecondAxisByName gives those for picture. The two can
// disagree: an axis named "Shear" with a torsion sensor starts with straight arrows and shows
// rotation arrows once pressed.
std::pair<JogPicture, JogPicture> SecondAxisBySensor(int kind, JogPicture outward, JogPicture inward)
{
    if (IsShearSensor(kind))
        return {JogPicture::Right, JogPicture::Left};
    if (kind == orbisk::kSensorTorsion)
        return {JogPicture::RotateRight, JogPicture::RotateLeft};
    return {outward, inward};
}

std::pair<JogPicture, JogPicture> PrimaryByName(const std::string& name)
{
    // A substring search, so "Inflate Left" counts as well as "Inflate".
    if (name.find("Inflate") != std::string::npos)
        return {JogPicture::Up, JogPicture::Down};
    return {JogPicture::Stretch, JogPicture::Compress};
}

JogButton Button(int id, JogPicture picture, int channel, uint8_t direction, JogSpeedSource speed,
                 int partner, int row, int column)
{
    // The picture goes in twice, as the start picture and as holdPicture. Builders whose buttons
    // change once pressed overwrite holdPicture afterwards by position in the list.
    JogButton button{id, picture, picture, channel, direction, speed, partner};
    button.row = row;
    button.column = column;
    return button;
}

// The four readouts of the two- and three-axis panels: the second-generation
// controller names them from its axis table.
void AxisReadouts(PanelLayout& layout, const PanelMachine& machine)
{
    if (machine.gen2) {
        // The third value is the row's visibility: a second axis without a load or position unit
        // keeps its row in the list, but hidden. The first axis's rows are always visible.
        layout.readouts = {{PanelField::Load1, machine.loadLabels[0]},
                           {PanelField::Load2, machine.loadLabels[1], machine.axis2HasLoadUnit},
                           {PanelField::Position1, machine.positionLabels[0]},
                           {PanelField::Position2, machine.positionLabels[1], machine.axis2HasPositionUnit}};
    } else {
        layout.readouts = {{PanelField::Load1, "Force (N)"},
                           {PanelField::Load2, ""},
                           {PanelField::Position1, "Current Size (mm)"},
                           {PanelField::Position2, ""}};
    }
    layout.initialReadout = "0";
}

// Without gen2 the title is empty, yet the caption row is still added and still takes its height
// in CompactPanelHeight.
std::string AxisTitle(const PanelMachine& machine, size_t axis)
{
    return machine.gen2 ? machine.axisNames[axis] : std::string();
}

void Generic(PanelLayout& layout, const PanelMachine& machine)
{
    using P = JogPicture;
    const auto s = JogSpeedSource::First;
    // Partners are the buttons of the opposite actuator with the same direction value: 1517 on
    // channel 7 and 1516 on channel 6 both have direction 1. Partnership has to be entered on both
    // buttons. Rows and columns 0 to 4 form the cross, with the horizontal actuators sharing row
    // 2.
    layout.buttons = {
        Button(1517, P::Up, 7, 1, s, 1516, 0, 2),    Button(1510, P::Down, 7, 0, s, 1514, 1, 2),
        Button(1516, P::Down, 6, 1, s, 1517, 4, 2),  Button(1514, P::Up, 6, 0, s, 1510, 3, 2),
        Button(1520, P::Right, 5, 1, s, 1512, 2, 4), Button(1518, P::Left, 5, 0, s, 1513, 2, 3),
        Button(1512, P::Left, 4, 1, s, 1520, 2, 0),  Button(1513, P::Right, 4, 0, s, 1518, 2, 1)};
    layout.readouts = {{PanelField::Load1, "Force X (mN)"},
                       {PanelField::Load2, "Force Y (mN)"},
                       {PanelField::Position1, "Current Size X (um)"},
                       {PanelField::Position2, "Current Size Y (um)"},
                       {PanelField::Shutter, "Shutter (ms)"}};
    // The micro-compression tester reports the beam's forces in uN (the shear
    // force only with its sensor), and its arrows move the beam's base: up and
    // down, and sideways.
    if (machine.microCompression) {
        // Replaces the whole list, which drops both position rows; the shutter row therefore has
        // to be added again, after the optional shear force so that it stays last.
        layout.readouts = {{PanelField::Load1, "Force Z (uN)"}};
        if (machine.microShearSensor)
            layout.readouts.push_back({PanelField::Load2, "Force X (uN)"});
        layout.readouts.push_back({PanelField::Shutter, "Shutter (ms)"});
    }
    layout.speeds = {5, 5, 5};
    layout.hasMode = layout.modeVisible = true;
    layout.hasShutter = true;
}

// Builds the buttons for both forms of the primary axis, a single motor or an opposed pair, and
// lets visibility choose between them. The two sets share cells of row 1, for instance 1512 and
// 1519 at column 1, so only one set may be visible at a time.
void TwoAxis(PanelLayout& layout, const PanelMachine& machine)
{
    using P = JogPicture;
    const auto first = JogSpeedSource::First;
    const bool paired = machine.firstMotorPaired;
    const auto [right, left] = SecondAxisByName(machine.axisNames[1], P::Up, P::Down);
    const auto [holdRight, holdLeft] = SecondAxisBySensor(machine.sensorKinds[1], P::Up, P::Down);
    const auto [stretch, compress] = PrimaryByName(machine.axisNames[0]);
    const bool pressure = orbisk::IsPressureSensorKind(machine.sensorKinds[0]);
    layout.buttons = {Button(1517, right, 6, 1, first, 0, 3, 3),
                      Button(1516, left, 6, 0, first, 0, 3, 1),
                      Button(1512, stretch, 4, 1, JogSpeedSource::Second, 0, 1, 1),
                      Button(1513, compress, 4, 0, JogSpeedSource::Second, 0, 1, 3),
                      Button(1524, P::Right, 5, 1, first, 1515, 1, 4),
                      Button(1521, P::Left, 5, 0, first, 1519, 1, 3),
                      Button(1515, P::Left, 4, 1, first, 1524, 1, 0),
                      Button(1519, P::Right, 4, 0, first, 1521, 1, 1)};
    // These indices rely on the order of the list above: 0 and 1 are the second axis, 2 and 3 the
    // single primary motor. A button inserted before them would receive the wrong held picture.
    layout.buttons[0].holdPicture = holdRight;
    layout.buttons[1].holdPicture = holdLeft;
    layout.buttons[2].holdPicture = pressure ? P::Up : P::Stretch;
    layout.buttons[3].holdPicture = pressure ? P::Down : P::Compress;
    for (JogButton& button : layout.buttons) {
        // Large means the single-motor pair 1512 and 1513; small means 1515, 1519, 1521 and 1524,
        // which drive the opposed pair. 1516 and 1517 are neither, so they pass both tests below
        // and stay visible.
        const bool large = button.id == 1512 || button.id == 1513;
        const bool small = button.id >= 1515 && button.id != 1516 && button.id != 1517;
        button.visible = (!large || !paired) && (!small || paired);
    }
    layout.titles = {{0, AxisTitle(machine, 0)}, {2, AxisTitle(machine, 1)}};
    AxisReadouts(layout, machine);
    layout.speedCount = 2;
    layout.speedLabels = {"Jog Speed", "Primary Speed", ""};
    layout.hasMode = true;
    // The opposed buttons move at the first speed, so the second one is hidden. With a single
    // motor, 1512 and 1513 take the second speed, which must then be shown.
    if (paired) {
        layout.speeds = {9, 9, 9};
        layout.speedVisible = {true, false, false};
        layout.modeVisible = true;
        layout.mode = 0;
    } else {
        const bool dravixValves = machine.systemType == orbisk::kSystemDravix && machine.subType == 1;
        layout.speeds = {dravixValves ? 9 : 7, 9, 9};
        layout.speedVisible = {true, true, false};
        layout.modeVisible = false;
        // With no opposed pair there is nothing to mirror, so the panel is set to Independent and
        // the choice is hidden.
        layout.mode = 1;
    }
}

// Differs from TwoAxis in ways that are easy to miss: the primary axis uses the first speed and
// the second axis the second, and the fallback arrows of the second axis are swapped, Down for
// outward. hasMode stays false.
void ThreeAxis(PanelLayout& layout, const PanelMachine& machine)
{
    using P = JogPicture;
    const auto second = JogSpeedSource::Second;
    const auto [right, left] = SecondAxisByName(machine.axisNames[1], P::Down, P::Up);
    const auto [holdRight, holdLeft] = SecondAxisBySensor(machine.sensorKinds[1], P::Down, P::Up);
    const auto [stretch, compress] = PrimaryByName(machine.axisNames[0]);
    layout.buttons = {Button(1519, right, 6, 1, second, 0, 3, 3),
                      Button(1515, left, 6, 0, second, 0, 3, 1),
                      Button(1512, stretch, 4, 1, JogSpeedSource::First, 0, 1, 1),
                      Button(1513, compress, 4, 0, JogSpeedSource::First, 0, 1, 3),
                      Button(1521, P::Up, 5, 1, JogSpeedSource::Third, 0, 5, 1),
                      Button(1524, P::Down, 5, 0, JogSpeedSource::Third, 0, 5, 3)};
    layout.buttons[0].holdPicture = holdRight;
    layout.buttons[1].holdPicture = holdLeft;
    // Fixed whatever the sensor: a primary axis named "Inflate" starts with Up and Down and shows
    // these once pressed.
    layout.buttons[2].holdPicture = P::Stretch;
    layout.buttons[3].holdPicture = P::Compress;
    // Captions sit on the even rows 0, 2 and 4, each directly above its buttons on rows 1, 3 and
    // 5.
    layout.titles = {{0, AxisTitle(machine, 0)}, {2, AxisTitle(machine, 1)}, {4, AxisTitle(machine, 2)}};
    AxisReadouts(layout, machine);
    layout.readouts.push_back({PanelField::Pressure, "Pressure (kPa)"});
    layout.readouts.push_back({PanelField::DilationWidth, "Dilation Width (\xC2\xB5m)"});
    layout.speedCount = 3;
    layout.speeds = {9, 7, 7};
    layout.speedVisible = {true, true, true};
    layout.speedLabels = {"Primary Speed", "Second Axis Speed", "Inflation Speed"};
}

void Artery(PanelLayout& layout, const PanelMachine& machine)
{
    using P = JogPicture;
    const auto s = JogSpeedSource::First;
    const auto r = JogSpeedSource::Rotation;
    layout.buttons = {
        Button(1517, P::Up, 6, 1, r, 0, 3, 3),       Button(1516, P::Down, 6, 0, r, 0, 3, 1),
        Button(1510, P::Up, 5, 0, s, 0, 5, 3),       Button(1514, P::Down, 5, 1, s, 0, 5, 1),
        Button(1520, P::Right, 7, 1, s, 1512, 1, 4), Button(1518, P::Left, 7, 0, s, 1513, 1, 3),
        Button(1512, P::Left, 4, 1, s, 1520, 1, 0),  Button(1513, P::Right, 4, 0, s, 1518, 1, 1)};
    // The load-cell variant measures no rotation: its buttons stay, disabled.
    const bool rotation = !machine.sylvaranLoadCell;
    // Disabled rather than hidden, so the row keeps its place and its height. Indices 0 and 1 are
    // the two rotation buttons at the head of the list.
    layout.buttons[0].enabled = layout.buttons[1].enabled = rotation;
    layout.titles = {{0, "Stretch:"}, {2, "Rotate:", rotation}, {4, "Inflate:"}};
    layout.readouts = {{PanelField::Position1, "Stretch (\xC2\xB5m)"},
                       {PanelField::Position2, "Rotation (\xC2\xB0)"},
                       {PanelField::Load1, "Force (mN)"},
                       {PanelField::Load2, "Torque (N\xC2\xB7mm)"},
                       {PanelField::Pressure, "Pressure (mm Hg)"}};
    layout.speeds = {7, 7, 7};
    layout.hasMode = true;
    // modeVisible keeps its default of false, so the panel runs as Independent without offering
    // the choice.
    layout.mode = 1;
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the C would become part of \xB0.
    layout.temperatureLabel = "Bath Temp. (\xC2\xB0"
                              "C)";
}

void Uni(PanelLayout& layout)
{
    const auto s = JogSpeedSource::First;
    layout.buttons = {Button(1512, JogPicture::Stretch, 4, 1, s, 0, 0, 1),
                      Button(1513, JogPicture::Compress, 4, 0, s, 0, 0, 3)};
    layout.readouts = {{PanelField::Load1, "Force (N)"},
                       {PanelField::Position1, "Current Size (mm)"},
                       {PanelField::Shutter, "Shutter (mS)"}};
    layout.speeds = {9, 9, 9};
    layout.hasShutter = true;
    layout.hasFocus = true;
}

} // namespace

PanelMachine ReadPanelMachine(const orbisk::vtController* controller)
{
    PanelMachine machine;
    // These three are globals and not members of the controller, so they are filled in even when
    // there is no controller.
    machine.systemType = orbisk::ControllerSystemType.load();
    machine.subType = orbisk::ControllerSubType.load();
    machine.thirdCode = orbisk::ControllerThirdCode.load();
    if (controller == nullptr)
        return machine;
    const std::vector<orbisk::ControllerAxis>& axes = controller->m_Axes;
    // Bounded by both sizes: axes past the third are ignored, and absent ones keep an empty name,
    // which matches no special picture.
    for (size_t axis = 0; axis < std::min(axes.size(), machine.axisNames.size()); ++axis)
        machine.axisNames[axis] = axes[axis].name;
    for (size_t axis = 0; axis < 2; ++axis) {
        machine.loadLabels[axis] = controller->GetAxisLoadLabel(static_cast<int>(axis));
        machine.positionLabels[axis] = controller->GetAxisPositionLabel(static_cast<int>(axis));
        machine.sensorKinds[axis] = controller->m_LoadCells[axis].sensorKind;
    }
    // With a single axis the unit flags keep their default of true, so the second axis's readouts
    // are not hidden.
    if (axes.size() > 1) {
        // The unit lookups return -1 for an axis that has no such unit.
        machine.axis2HasPositionUnit = orbisk::ControllerAxisPositionUnit(axes[1]) != -1;
        machine.axis2HasLoadUnit = orbisk::ControllerAxisLoadUnit(axes[1]) != -1;
        machine.axis2PositionInMillilitres = (axes[1].positionUnitMask & kMillilitreBit) != 0;
    }
    machine.firstMotorPaired = controller->HasPairedMotor(0);
    machine.sylvaranLoadCell = controller->IsSylvaranLoadCell();
    machine.noHeater = controller->m_NoHeater;
    machine.loadDecimals = controller->GetLoadDecimals(0);
    // The device type check is what makes the downcast valid. For other devices imageScale stays
    // 0, so it must not be used as a divisor unless gen2 is set.
    if (controller->GetDeviceType() == orbisk::kDeviceVtGen2) {
        machine.gen2 = true;
        machine.imageScale = static_cast<const orbisk::vtGen2*>(controller)->GetImageScale();
    }
    return machine;
}

// The pointer refers into buttons: it is null for an unknown id, and dangles once the vector is
// changed or the layout is destroyed.
const JogButton* PanelLayout::FindButton(int id) const
{
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [id](const JogButton& button) { return button.id == id; });
    return found == buttons.end() ? nullptr : &*found;
}

// Builders write only what differs from PanelLayout's defaults, so changing a default in the
// struct changes each panel that does not set that value.
PanelLayout MakePanelLayout(PanelKind kind, const PanelMachine& machine)
{
    PanelLayout layout;
    layout.kind = kind;
    switch (kind) {
    case PanelKind::Generic:
        Generic(layout, machine);
        break;
    case PanelKind::TwoAxis:
        TwoAxis(layout, machine);
        break;
    case PanelKind::ThreeAxis:
        ThreeAxis(layout, machine);
        break;
    case PanelKind::Artery:
        Artery(layout, machine);
        break;
    case PanelKind::Uni:
        Uni(layout);
        break;
    }
    // Set after the switch because the heater decides this alike for all five kinds.
    layout.temperatureVisible = !machine.noHeater;
    return layout;
}

// With a compactHeight of 368, a height of 600 gives the default arrangement, 400 the stacked one
// with 28-pixel buttons, and 367 the side-by-side one. Left at its default, compactHeight equals
// kTallPanelHeight and the middle case cannot occur.
PanelArrangement ArrangePanel(int height, int compactHeight)
{
    if (height >= kTallPanelHeight)
        return {};
    // A jog button stays a comfortable target for a mouse.
    if (height >= compactHeight)
        return {false, 28, 2, 3, 0};
    return {true, 28, 2, 3, 460};
}

// Adds up the visible parts of a finished layout. For the default Uni panel, five field rows
// (temperature, three readouts, one speed) take 120, the jog box 8 + 30, the frame 30 and the log
// 60, giving 248.
int CompactPanelHeight(const PanelLayout& layout)
{
    // Logical pixels of the program's font at 96 dpi: a row of a field, a
    // jog row of 28 px buttons, a caption over jog buttons, the box's own
    // margins, the panel's margins and the room between its four parts, and
    // a log of three lines.
    constexpr int kFieldRow = 24;
    constexpr int kJogRow = 30;
    constexpr int kCaptionRow = 17;
    constexpr int kJogBoxMargins = 8;
    constexpr int kFrame = 12 + 3 * 6;
    constexpr int kLog = 60;
    int fields = layout.temperatureVisible ? 1 : 0;
    for (const PanelReadoutRow& readout : layout.readouts)
        fields += readout.visible ? 1 : 0;
    // speedCount must not exceed 3, the size of speedVisible.
    for (int i = 0; i < layout.speedCount; ++i)
        fields += layout.speedVisible[static_cast<size_t>(i)] ? 1 : 0;
    fields += layout.modeVisible ? 1 : 0;
    // Stays -1 when there is no visible button and no title, so the jog box then counts its
    // margins alone.
    int lastRow = -1;
    for (const JogButton& button : layout.buttons)
        if (button.visible)
            lastRow = std::max(lastRow, button.row);
    for (const JogRowTitle& title : layout.titles)
        lastRow = std::max(lastRow, title.row);
    int jogs = kJogBoxMargins;
    // Rows are counted up to the last one in use, and a row without a visible button takes a
    // caption's height whether or not it has a title. TwoAxis has captions on rows 0 and 2 and
    // buttons on 1 and 3: 8 + 17 + 30 + 17 + 30 = 102.
    for (int row = 0; row <= lastRow; ++row) {
        const bool hasButton = std::any_of(layout.buttons.begin(), layout.buttons.end(),
                                           [row](const JogButton& b) { return b.visible && b.row == row; });
        jogs += hasButton ? kJogRow : kCaptionRow;
    }
    return kFrame + fields * kFieldRow + jogs + kLog;
}

} // namespace brascot
