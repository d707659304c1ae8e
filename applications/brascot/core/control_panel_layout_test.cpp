/*
 * Checks the panel descriptions and height arrangements as plain data, with no window involved.
 * Most tests fill in a PanelMachine by hand, pass it to MakePanelLayout and inspect buttons by id
 * and readouts by field; one reads the facts from real controller objects instead. Several tests
 * keep changing the same machine between layouts, so the order of their steps matters: a later
 * layout inherits the earlier settings.
 */
#include "brascot/core/control_panel_layout.h"

#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/load_cell_record.h"
#include "devices/vt_virtual.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

using P = JogPicture;

// Finds a readout by field, so the tests do not depend on display order. The pointer refers into
// the layout passed in, which must outlive it, and is null when the panel has no such row.
const PanelReadoutRow* Row(const PanelLayout& layout, PanelField field)
{
    for (const PanelReadoutRow& row : layout.readouts) {
        if (row.field == field)
            return &row;
    }
    return nullptr;
}

TEST(ControlPanelLayoutTest, TwoAxisPanelFollowsTheOpposedPair)
{
    PanelMachine machine;
    // A default machine has one primary motor and no known system type, which gives a first speed
    // of 7.
    PanelLayout single = MakePanelLayout(PanelKind::TwoAxis, machine);
    EXPECT_FALSE(single.modeVisible);
    EXPECT_EQ(single.mode, 1);
    EXPECT_EQ(single.speeds[0], 7);
    EXPECT_EQ(single.speeds[1], 9);
    EXPECT_TRUE(single.speedVisible[1]);
    EXPECT_TRUE(single.FindButton(1512)->visible);
    EXPECT_FALSE(single.FindButton(1524)->visible);

    // The system type and sub-type count only together, and raise the first speed from 7 to 9.
    machine.systemType = orbisk::kSystemDravix;
    machine.subType = 1;
    EXPECT_EQ(MakePanelLayout(PanelKind::TwoAxis, machine).speeds[0], 9);

    // The machine is still the one with a first speed of 9, so that value alone does not show the
    // paired branch; the visible mode choice and the hidden second speed do.
    machine.firstMotorPaired = true;
    const PanelLayout paired = MakePanelLayout(PanelKind::TwoAxis, machine);
    EXPECT_TRUE(paired.modeVisible);
    EXPECT_EQ(paired.mode, 0);
    EXPECT_EQ(paired.speeds[0], 9);
    EXPECT_EQ(paired.speeds[1], 9);
    EXPECT_FALSE(paired.speedVisible[1]);
    EXPECT_FALSE(paired.FindButton(1512)->visible);
    EXPECT_FALSE(paired.FindButton(1513)->visible);
    // 1516 and 1517 belong to the second axis and are visible with or without a pair.
    for (int id : {1515, 1519, 1521, 1524, 1516, 1517})
        EXPECT_TRUE(paired.FindButton(id)->visible) << id;
}

TEST(ControlPanelLayoutTest, PicturesFollowTheAxisNamesAndTheLoadSensors)
{
    // One row gives the two axis names and the start pictures they lead to; right and left stand
    // for buttons 1517 and 1516, whatever arrow these show.
    struct Case
    {
        const char* axis1;
        const char* axis2;
        P right, left, stretch, compress;
    };
    // "Y" and "Z" have no picture of their own and test the fallback; "Inflate Left" tests that
    // the primary name is searched rather than compared whole.
    const Case cases[] = {
        {"Stretch", "Shear", P::Right, P::Left, P::Stretch, P::Compress},
        {"Stretch", "Rotate", P::RotateRight, P::RotateLeft, P::Stretch, P::Compress},
        {"Stretch", "Twist", P::RotateRight, P::RotateLeft, P::Stretch, P::Compress},
        {"Inflate", "Y", P::Up, P::Down, P::Up, P::Down},
        {"Inflate Left", "Z", P::Up, P::Down, P::Up, P::Down},
    };
    for (const Case& c : cases) {
        PanelMachine machine;
        machine.axisNames = {c.axis1, c.axis2, ""};
        const PanelLayout two = MakePanelLayout(PanelKind::TwoAxis, machine);
        EXPECT_EQ(two.FindButton(1517)->picture, c.right) << c.axis2;
        EXPECT_EQ(two.FindButton(1516)->picture, c.left) << c.axis2;
        EXPECT_EQ(two.FindButton(1512)->picture, c.stretch) << c.axis1;
        EXPECT_EQ(two.FindButton(1513)->picture, c.compress) << c.axis1;
        // Only the primary and inflation buttons are compared here, because the second axis's
        // fallback is reversed on this panel: "Y" gives Down for outward, where TwoAxis gives Up.
        const PanelLayout three = MakePanelLayout(PanelKind::ThreeAxis, machine);
        EXPECT_EQ(three.FindButton(1512)->picture, c.stretch) << c.axis1;
        // Pressed, the three-axis primary buttons always stretch and compress.
        EXPECT_EQ(three.FindButton(1512)->holdPicture, P::Stretch);
        EXPECT_EQ(three.FindButton(1521)->picture, P::Up);
        EXPECT_EQ(three.FindButton(1524)->picture, P::Down);
    }

    // Pressed and restored, the pictures follow the kinds of the load sensors.
    PanelMachine machine;
    machine.axisNames = {"Stretch", "Shear", ""};
    // The second axis is named "Shear" but carries a torsion sensor, so the held picture of 1517
    // can be RotateRight only if it comes from the sensor. The first entry likewise turns the held
    // picture of 1512 from Stretch to Up.
    machine.sensorKinds = {orbisk::kSensorPressure2, orbisk::kSensorTorsion};
    const PanelLayout two = MakePanelLayout(PanelKind::TwoAxis, machine);
    EXPECT_EQ(two.FindButton(1517)->holdPicture, P::RotateRight);
    EXPECT_EQ(two.FindButton(1512)->holdPicture, P::Up);
    machine.sensorKinds = {orbisk::kSensorTensionCompression, orbisk::kSensorShear2};
    const PanelLayout shear = MakePanelLayout(PanelKind::TwoAxis, machine);
    EXPECT_EQ(shear.FindButton(1516)->holdPicture, P::Left);
    EXPECT_EQ(shear.FindButton(1513)->holdPicture, P::Compress);
}

TEST(ControlPanelLayoutTest, SecondGenerationLabelsComeFromTheAxisTable)
{
    PanelMachine machine;
    machine.gen2 = true;
    machine.axisNames = {"Stretch", "Twist", "Inflate"};
    machine.loadLabels = {"Force Stretch (N)", "Torque Twist (Nmm)"};
    machine.positionLabels = {"Current Size Stretch (mm)", "Rotation Twist (Deg)"};
    // Hides the second position row without removing it, so Row still finds it below. The load row
    // has a flag of its own and stays visible.
    machine.axis2HasPositionUnit = false;
    for (PanelKind kind : {PanelKind::TwoAxis, PanelKind::ThreeAxis}) {
        const PanelLayout layout = MakePanelLayout(kind, machine);
        EXPECT_EQ(Row(layout, PanelField::Load1)->label, "Force Stretch (N)");
        EXPECT_EQ(Row(layout, PanelField::Load2)->label, "Torque Twist (Nmm)");
        EXPECT_TRUE(Row(layout, PanelField::Load2)->visible);
        EXPECT_FALSE(Row(layout, PanelField::Position2)->visible);
        EXPECT_EQ(layout.titles[0].text, "Stretch");
        EXPECT_EQ(layout.titles[1].text, "Twist");
        EXPECT_EQ(layout.initialReadout, "0");
    }
    // Only the three-axis panel has a third caption, so this check stands outside the loop.
    EXPECT_EQ(MakePanelLayout(PanelKind::ThreeAxis, machine).titles[2].text, "Inflate");

    // Other controllers: fixed labels, no axis names.
    machine.gen2 = false;
    const PanelLayout other = MakePanelLayout(PanelKind::TwoAxis, machine);
    EXPECT_EQ(Row(other, PanelField::Load1)->label, "Force (N)");
    EXPECT_EQ(Row(other, PanelField::Position1)->label, "Current Size (mm)");
    EXPECT_EQ(Row(other, PanelField::Load2)->label, "");
    EXPECT_TRUE(Row(other, PanelField::Position2)->visible);
    EXPECT_EQ(other.titles[0].text, "");
}

TEST(ControlPanelLayoutTest, AMicroCompressionRigShowsTheForcesItHas)
{
    PanelMachine machine;
    machine.microCompression = true;
    for (const bool shear : {false, true}) {
        machine.microShearSensor = shear;
        const PanelLayout layout = MakePanelLayout(PanelKind::Generic, machine);
        std::vector<std::string> labels;
        for (const PanelReadoutRow& row : layout.readouts)
            labels.push_back(row.label);
        // The whole list is compared in order, so this also checks that the position rows are gone
        // and that the shear force comes before the shutter.
        const std::vector<std::string> expected =
            shear ? std::vector<std::string>{"Force Z (uN)", "Force X (uN)", "Shutter (ms)"}
                  : std::vector<std::string>{"Force Z (uN)", "Shutter (ms)"};
        EXPECT_EQ(labels, expected);
    }
}

TEST(ControlPanelLayoutTest, OptionalRowsAndButtons)
{
    // noHeater must take effect on each of the five kinds, since it is applied after the kind's
    // own builder.
    PanelMachine machine;
    machine.noHeater = true;
    for (PanelKind kind :
         {PanelKind::Generic, PanelKind::TwoAxis, PanelKind::ThreeAxis, PanelKind::Artery, PanelKind::Uni})
        EXPECT_FALSE(MakePanelLayout(kind, machine).temperatureVisible) << static_cast<int>(kind);
    EXPECT_TRUE(MakePanelLayout(PanelKind::Generic, {}).temperatureVisible);

    // Rotation loses its two buttons and its caption, titles[1], while the inflation button 1510
    // stays enabled.
    machine.sylvaranLoadCell = true;
    const PanelLayout artery = MakePanelLayout(PanelKind::Artery, machine);
    EXPECT_FALSE(artery.FindButton(1517)->enabled);
    EXPECT_FALSE(artery.FindButton(1516)->enabled);
    EXPECT_FALSE(artery.titles[1].enabled);
    EXPECT_TRUE(artery.FindButton(1510)->enabled);
    EXPECT_TRUE(MakePanelLayout(PanelKind::Artery, {}).FindButton(1517)->enabled);

    const PanelLayout three = MakePanelLayout(PanelKind::ThreeAxis, {});
    EXPECT_EQ(three.FindButton(1521)->speed, JogSpeedSource::Third);
    EXPECT_EQ(three.FindButton(1524)->speed, JogSpeedSource::Third);
    EXPECT_EQ(three.speeds, (std::array<int, 3>{9, 7, 7}));
    // The three-axis builder leaves hasMode at its default.
    EXPECT_FALSE(three.hasMode);

    const PanelLayout generic = MakePanelLayout(PanelKind::Generic, {});
    EXPECT_EQ(generic.speeds[0], 5);
    EXPECT_TRUE(generic.modeVisible);
    EXPECT_TRUE(generic.hasShutter);
    EXPECT_TRUE(MakePanelLayout(PanelKind::Uni, {}).hasFocus);
    EXPECT_EQ(MakePanelLayout(PanelKind::Uni, {}).speeds[0], 9);
    EXPECT_EQ(MakePanelLayout(PanelKind::Artery, {}).speeds[0], 7);
}

TEST(ControlPanelLayoutTest, TheMachineIsReadFromItsController)
{
    // Without a controller the struct's defaults must come through, among them three load
    // decimals.
    const PanelMachine none = ReadPanelMachine(nullptr);
    EXPECT_EQ(none.loadDecimals, 3);
    EXPECT_FALSE(none.gen2);

    orbisk::vtVirtual simulated;
    simulated.BuildDefaultAxisTable(0);
    simulated.m_NoHeater = true;
    // A capacity of 1000 gives two decimals, which differs from the default of three and so proves
    // that the value was read from the controller.
    simulated.m_LoadCells[0].capacity = 1000;
    const PanelMachine plain = ReadPanelMachine(&simulated);
    EXPECT_FALSE(plain.gen2);
    EXPECT_TRUE(plain.noHeater);
    EXPECT_EQ(plain.loadDecimals, 2);
    EXPECT_EQ(plain.axisNames[0], "X");
    EXPECT_FALSE(plain.firstMotorPaired);

    orbisk::vtGen2 gen2;
    gen2.BuildDefaultAxisTable(3);
    gen2.m_LoadCells[1].sensorKind = orbisk::kSensorTorsion;
    // Passing a vtGen2 sets gen2 through its device type, the check that also guards the downcast
    // in ReadPanelMachine.
    const PanelMachine second = ReadPanelMachine(&gen2);
    EXPECT_TRUE(second.gen2);
    EXPECT_EQ(second.axisNames[1], "Twist");
    EXPECT_EQ(second.sensorKinds[1], orbisk::kSensorTorsion);
    // Compared with the controller's own answers rather than literals, so new label wording there
    // does not break this test.
    EXPECT_EQ(second.loadLabels[1], gen2.GetAxisLoadLabel(1));
    EXPECT_EQ(second.positionLabels[0], gen2.GetAxisPositionLabel(0));
}

// Stacked where the height holds them, else side by side in a wider column,
// with jog buttons still a comfortable target and a log of a few lines.
TEST(ControlPanelLayoutTest, AShortPanelSetsItsPartsSideBySide)
{
    // The limit itself still counts as tall; the loop below starts one pixel under it.
    const PanelArrangement tall = ArrangePanel(kTallPanelHeight);
    EXPECT_FALSE(tall.readoutsBesideJogs);
    EXPECT_EQ(tall.jogButtonSize, 40);
    EXPECT_EQ(tall.logLines, 0);
    EXPECT_EQ(tall.leastColumnWidth, 0);
    EXPECT_FALSE(ArrangePanel(1000).readoutsBesideJogs);
    // No compactHeight is passed, so it equals kTallPanelHeight and each of these heights goes
    // straight to the side-by-side arrangement, down to a height of 0.
    for (int height : {kTallPanelHeight - 1, 412, 272, 0}) {
        const PanelArrangement compact = ArrangePanel(height);
        EXPECT_TRUE(compact.readoutsBesideJogs) << height;
        // These are bounds rather than exact values: the present 28 pixels, 3 lines and 460 width
        // can be tuned as long as they stay within them.
        EXPECT_GE(compact.jogButtonSize, 28) << height;
        EXPECT_LT(compact.jogButtonSize, tall.jogButtonSize) << height;
        EXPECT_GE(compact.logLines, 2) << height;
        EXPECT_GE(compact.leastColumnWidth, 400) << height;
    }
}

} // namespace
} // namespace brascot
