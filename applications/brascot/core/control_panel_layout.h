#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orbisk {
class vtController;
}

namespace brascot {

// The five control panels, one per machine kind.
enum class PanelKind
{
    Generic,   // planar biaxial tester, four actuators in a cross (template 2)
    TwoAxis,   // a primary axis (one actuator or an opposed pair) and a second axis (template 9)
    ThreeAxis, // primary, second and inflation axes (template 10)
    Artery,    // stretch by two opposed actuators, rotation, inflation (template 8)
    Uni,       // one axis (template 7)
};

// What the panels read of the machine when they are laid out.
struct PanelMachine
{
    bool gen2 = false;
    std::array<std::string, 3> axisNames;
    std::array<std::string, 2> loadLabels;     // of axes 1 and 2 (gen2)
    std::array<std::string, 2> positionLabels; // of axes 1 and 2 (gen2)
    bool axis2HasPositionUnit = true;
    bool axis2HasLoadUnit = true;
    bool axis2PositionInMillilitres = false;
    bool firstMotorPaired = false;
    int systemType = -1;
    int subType = 255;
    int thirdCode = 255;
    std::array<int, 2> sensorKinds{}; // load sensors 1 and 2
    bool sylvaranLoadCell = false;
    bool noHeater = false;
    int loadDecimals = 3;  // of load sensor 1
    double imageScale = 0; // gen2: pixels per um
    // The micro-compression tester, which borrows the planar biaxial panel,
    // and whether it has the sensor of the shear axis, whose force it reports.
    bool microCompression = false;
    bool microShearSensor = false;
};
// The facts of a controller; the defaults without one.
PanelMachine ReadPanelMachine(const orbisk::vtController* controller);

// The arrow pictures of the jog buttons; each has a pressed form on yellow.
enum class JogPicture
{
    Up,
    Down,
    Left,
    Right,
    Stretch,  // two arrows pointing apart
    Compress, // two arrows pointing at each other
    RotateRight,
    RotateLeft,
};

// Which jog speed a button moves at.
enum class JogSpeedSource
{
    First,
    Second,
    Third,
    Rotation, // the artery panel's rotation: the larger of the speed and 4, less 3
};

// One press-and-hold button.
struct JogButton
{
    int id;                 // control identifier, 1510 to 1524
    JogPicture picture;     // shown at start
    JogPicture holdPicture; // shown pressed (its pressed form) and after the release
    int channel;            // jog channel 4 to 7
    uint8_t direction;      // 1 outward, 0 inward
    JogSpeedSource speed;
    int partner = 0; // shown pressed with it in Mirror Matching mode; 0 none
    bool visible = true;
    bool enabled = true;
    int row = 0; // place in the panel's jog box
    int column = 0;
};

// The values a panel shows, each in one read-only field.
enum class PanelField
{
    Load1,
    Load2,
    Position1,
    Position2,
    Pressure,
    DilationWidth,
    Shutter,
    Temperature,
};

struct PanelReadoutRow
{
    PanelField field;
    std::string label;
    bool visible = true;
};

// A caption over a row of the jog box.
struct JogRowTitle
{
    int row;
    std::string text;
    bool enabled = true;
};

// A panel as its initial update leaves it: the jog buttons in hit-test order,
// the readouts in display order, speeds, modes and the optional rows.
struct PanelLayout
{
    PanelKind kind = PanelKind::Generic;
    std::vector<JogButton> buttons;
    std::vector<JogRowTitle> titles;
    std::vector<PanelReadoutRow> readouts;
    std::string initialReadout; // "0" on the two- and three-axis panels
    int speedCount = 1;
    std::array<int, 3> speeds{5, 5, 5};
    std::array<bool, 3> speedVisible{true, false, false};
    std::array<std::string, 3> speedLabels{"Jog Speed", "", ""};
    bool hasMode = false;     // the panel passes the mode's independent flag on a release
    bool modeVisible = false; // the Mirror / Independent choice is shown
    int mode = 0;             // 0 Mirror Matching, 1 Independent
    bool temperatureVisible = true;
    std::string temperatureLabel = "Current Temp. (\xC2\xB0"
                                   "C)";
    bool hasShutter = false;
    bool hasFocus = false; // the one-axis panel's camera focus slider

    const JogButton* FindButton(int id) const;
};

PanelLayout MakePanelLayout(PanelKind kind, const PanelMachine& machine);

// The least height at which a panel's parts fit stacked in one column (the
// tallest, the planar biaxial panel's, needs about 555 logical pixels).
constexpr int kTallPanelHeight = 560;

// How a panel sets out its parts in the height its window gives it. Stacked:
// readouts, jog box, speeds and mode, log. Short: the readouts with the speeds
// and mode beside the jog box with the log under it, closer rows, smaller jog
// buttons and a log of a few lines (it scrolls its own lines), in a column
// wide enough for the two sides.
struct PanelArrangement
{
    bool readoutsBesideJogs = false;
    int jogButtonSize = 40;
    int rowSpacing = -1;      // between readout and speed rows; -1 the style's
    int logLines = 0;         // the log's least height in lines; 0 for kTallLogHeight
    int leastColumnWidth = 0; // the panel column's least width
};
constexpr int kTallLogHeight = 100;
// The arrangement for a panel of that height: stacked from kTallPanelHeight,
// stacked with the short arrangement's buttons, rows and log from
// `compactHeight` (CompactPanelHeight), side by side below.
PanelArrangement ArrangePanel(int height, int compactHeight = kTallPanelHeight);

// The least height at which a panel's parts fit stacked in its base column
// with the short arrangement's smaller jog buttons, closer rows and log of a
// few lines: a panel of few rows (the micro tester's) keeps its column where
// a taller one sets its parts side by side.
int CompactPanelHeight(const PanelLayout& layout);

} // namespace brascot
