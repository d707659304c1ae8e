/*
 * Checks two models that edit a collection's soft range limits, and the conversion to whole stored
 * units. Each model test sets up a controller, usually with added axes, fills the stored limits
 * and only then builds the model, because the shown values, captions and locks are checked as the
 * constructor leaves them. It then edits the rows of Axes() as a dialog would and calls Apply or
 * Accept. The outcome is read from the parameter block and from the questions that the headless UI
 * recorded. An answer has to be queued before the call that asks for it.
 */
#include "brascot/core/range_limit_settings_model.h"
#include "brascot/core/range_limits_model.h"

#include "brascot/core/set_edit_test_fixture.h"
#include "brascot/core/whole_units.h"
#include "collections/collection_parameters.h"
#include "devices/axis_unit_code.h"
#include "devices/gen1/vt_gen1.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

using testing::MakeAxis;
using testing::UnitBits;

// A second-generation controller whose axes are driven by steppers.
class StepperGen2 final : public orbisk::vtGen2
{
public:
    // With this answer each axis counts as a stepper, which is half of what locks the displacement
    // limit; the other half is a pressure sensor, set by the test itself.
    bool IsNonStepperAxis(int) const override { return false; }
};

// The model under test holds references to the parameter block and the UI, so both live in the
// fixture and outlast the model, a local of each test body.
class RangeLimitsModelTest : public ::testing::Test
{
protected:
    // The controller is passed in rather than taken from the fixture, so a test can use its own
    // kind, as the stepper test does. Each call appends, so the order of calls decides the axis
    // index.
    void AddAxis(orbisk::vtController& controller, const char* name, int positionUnit, int loadUnit)
    {
        controller.m_Axes.push_back(MakeAxis(name, 3, UnitBits({positionUnit}), UnitBits({loadUnit})));
    }

    orbisk::CollectionParameters m_Parameters;
    orbisk::vtGen1 m_Controller;
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(RangeLimitsModelTest, ShowsInTheAxisUnitsAndStoresTheSameValuesBack)
{
    AddAxis(m_Controller, "Stretch", orbisk::kUnitMillimetre, orbisk::kUnitNewton);
    AddAxis(m_Controller, "Y", orbisk::kUnitMicrometre, orbisk::kUnitMillinewton);
    // The numbers are position minimum and maximum, then force minimum and maximum, in micrometres
    // and millinewtons. The first axis divides them by 1000, so 1500 shows as 1.5 mm and 2500 as
    // 2.5 N; the second shows them unchanged.
    for (auto& limits : m_Parameters.m_RangeLimits)
        limits = {false, 1500, 30000, false, -2500, 2500, false};
    RangeLimitsModel model(m_Parameters, m_Controller, 2, m_Ui);
    const RangeLimitsAxis& mm = model.Axes()[0];
    EXPECT_EQ(mm.caption, "Stretch Axis");
    EXPECT_EQ(mm.displacementCaption, "Displacement Soft Limit (mm)");
    EXPECT_EQ(mm.forceCaption, "Force Soft Limit (N)");
    EXPECT_DOUBLE_EQ(mm.displacementMin, 1.5);
    EXPECT_DOUBLE_EQ(mm.forceMax, 2.5);
    EXPECT_DOUBLE_EQ(model.Axes()[1].displacementMin, 1500.0);
    EXPECT_DOUBLE_EQ(model.Axes()[1].forceMax, 2500.0);

    // Apply multiplies the shown values back, 1.5 mm to 1500. The force maximum of 2500 mN equals
    // the sensor's capacity, and only a maximum above it raises the question, so none is expected.
    ASSERT_TRUE(model.Apply());
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(model.Status(), "Successfully Applied.");
    for (int n = 0; n < 2; ++n) {
        const orbisk::RangeLimits& stored = m_Parameters.m_RangeLimits[static_cast<size_t>(n)];
        EXPECT_EQ(stored.positionMin, 1500) << n;
        EXPECT_EQ(stored.positionMax, 30000) << n;
        EXPECT_EQ(stored.forceMin, -2500) << n;
        EXPECT_EQ(stored.forceMax, 2500) << n;
        EXPECT_TRUE(stored.forceOn) << "every Apply enables the force limits";
    }
}

TEST_F(RangeLimitsModelTest, DefaultToTheSensorFollowsItsCapacity)
{
    AddAxis(m_Controller, "X", orbisk::kUnitMicrometre, orbisk::kUnitMillinewton);
    AddAxis(m_Controller, "Y", orbisk::kUnitMicrometre, orbisk::kUnitMillinewton);
    // The stored capacity counts steps of 10 mN: 2500 of them are 25 N, which a millinewton axis
    // shows as 25000.
    m_Controller.m_LoadCells[0].capacity = 2500; // 25 N
    m_Controller.m_LoadCells[1].capacity = 2500;
    m_Controller.m_LoadCells[1].sensorKind = orbisk::kSensorPressure;
    // The flag is set before the model is built and ApplyDefaultRule is not called here, so the
    // expected values show that construction already applies the rule. The load cell gets -25000
    // to 25000, the pressure sensor 0 to 25000.
    for (auto& limits : m_Parameters.m_RangeLimits)
        limits.forceFromLoadCell = true;
    RangeLimitsModel model(m_Parameters, m_Controller, 2, m_Ui);
    EXPECT_EQ(model.Axes()[0].defaultText, "Default to Load Cell");
    EXPECT_DOUBLE_EQ(model.Axes()[0].forceMax, 25000.0);
    EXPECT_DOUBLE_EQ(model.Axes()[0].forceMin, -25000.0);
    EXPECT_EQ(model.Axes()[1].defaultText, "Default to Pressure Sensor");
    EXPECT_DOUBLE_EQ(model.Axes()[1].forceMax, 25000.0);
    EXPECT_DOUBLE_EQ(model.Axes()[1].forceMin, 0.0);
}

TEST_F(RangeLimitsModelTest, LimitsAboveCapacityAreAskedOnceAndYesStoresThem)
{
    for (const char* name : {"X", "Y", "Z"})
        AddAxis(m_Controller, name, orbisk::kUnitMicrometre, orbisk::kUnitMillinewton);
    // A default block holds a force maximum of -1, which lets the check after No tell an untouched
    // value from a written one.
    m_Parameters.m_RangeLimits = {};
    RangeLimitsModel model(m_Parameters, m_Controller, 3, m_Ui);
    model.Axes()[0].forceMax = 3000; // capacity 2500 mN
    model.Axes()[2].forceMax = 2600;
    // Apply asks and reads the answer within the same call, so the answer must be waiting
    // beforehand.
    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_FALSE(model.Apply());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    const std::string tail = " Load Cell Force Range Limit\nIs Greater than Load Cell capacity\n\nAre you "
                             "Sure you want to Continue?";
    // Axes are named by position counted from one, so indices 0 and 2 become Axis 1 and Axis 3.
    // Both warnings stand in a single question, joined with nothing between them, and the second
    // axis is left out because its maximum was not raised.
    EXPECT_EQ(m_Ui.Questions()[0].text, "Warning:  Axis 1" + tail + "Warning:  Axis 3" + tail);
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_YESNO | orbisk::MB_ICONQUESTION | orbisk::MB_DEFBUTTON2);
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].forceMax, -1) << "No writes nothing";
    // Declining leaves the status empty, whereas a refused range sets it to "Not Applied."
    EXPECT_EQ(model.Status(), "");

    // The same model is applied again: the edited maxima survive the No, so only the answer
    // differs this time.
    m_Ui.QueueAnswer(orbisk::IDYES);
    EXPECT_TRUE(model.Apply());
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].forceMax, 3000);
    EXPECT_EQ(m_Parameters.m_RangeLimits[2].forceMax, 2600);
}

TEST_F(RangeLimitsModelTest, AReversedOrEmptyRangeIsRefusedNamingItsLimitAndNothingIsWritten)
{
    for (const char* name : {"X", "Y"})
        AddAxis(m_Controller, name, orbisk::kUnitMicrometre, orbisk::kUnitMillinewton);
    m_Parameters.m_RangeLimits = {};
    const auto before = m_Parameters.m_RangeLimits;
    RangeLimitsModel model(m_Parameters, m_Controller, 2, m_Ui);
    model.Axes()[0].displacementMin = 8000;
    model.Axes()[0].displacementMax = 2000;
    // The force range is checked only while it does not follow the load cell, so the flag has to
    // be cleared before the empty range of 50 to 50 can be found.
    model.Axes()[1].defaultToLoadCell = false;
    model.Axes()[1].forceMin = 50;
    model.Axes()[1].forceMax = 50;
    // No answer is queued, since the refusal only informs. The single recorded question also shows
    // that Apply stops before it reaches the capacity check.
    EXPECT_FALSE(model.Apply());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "X Axis Displacement Soft Limit: Min 8000 um is above Max 2000 um, so the range is reversed.\n"
              "Y Axis Force Soft Limit: Min and Max are both 50 mN, so the range is empty.\n\n"
              "Min must lie below Max. Nothing was applied.");
    EXPECT_EQ(m_Ui.Questions()[0].caption, "Range Limit Settings");
    EXPECT_EQ(model.Status(), "Not Applied.");
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].positionMin, before[0].positionMin);
    EXPECT_EQ(m_Parameters.m_RangeLimits[1].forceFromLoadCell, before[1].forceFromLoadCell);

    // Correcting one bound of each range is enough, as the model keeps the other edits: the ranges
    // become 8000 to 9000 um and -50 to 50 mN.
    model.Axes()[0].displacementMax = 9000;
    model.Axes()[1].forceMin = -50;
    EXPECT_TRUE(model.Faults().empty());
    EXPECT_TRUE(model.Apply());
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].positionMax, 9000);
    EXPECT_EQ(model.Status(), "Successfully Applied.");
}

TEST_F(RangeLimitsModelTest, SensorFlagAndStepperOnPressureSensorLockTheirControls)
{
    StepperGen2 stepper;
    AddAxis(stepper, "Inflate", orbisk::kUnitMillilitre, orbisk::kUnitKiloPascal);
    // The pressure sensor and the stepper together lock the displacement check, while the cleared
    // present flag on the next line is what disables the force controls.
    stepper.m_LoadCells[0].sensorKind = orbisk::kSensorPressure2;
    stepper.m_LoadCells[0].present = 0;
    // Stored as on, so that the expected false proves the lock overrides the stored value instead
    // of merely repeating it.
    m_Parameters.m_RangeLimits[0].positionOn = true;
    RangeLimitsModel model(m_Parameters, stepper, 1, m_Ui);
    EXPECT_FALSE(model.Axes()[0].displacementOn);
    EXPECT_FALSE(model.Axes()[0].displacementCheckEnabled);
    EXPECT_FALSE(model.Axes()[0].forceControlsEnabled);
    EXPECT_DOUBLE_EQ(model.Axes()[0].displacementFactor, 1000.0) << "mL";
}

TEST(WholeUnits, SaturatesInsteadOfOverflowing)
{
    // The product loses its fraction: -0.0015 times 1000 is -1.5 and gives -1, not -2. Products
    // beyond the int range stop at 2147483647 on either side of zero, so the lowest result is one
    // above the smallest int.
    EXPECT_EQ(WholeUnits(1.5, 1000.0), 1500);
    EXPECT_EQ(WholeUnits(-0.0015, 1000.0), -1);
    EXPECT_EQ(WholeUnits(1e12, 1000.0), 2147483647);
    EXPECT_EQ(WholeUnits(-1e12, 1000.0), -2147483647);
}

// Adds nothing to its base; GoogleTest takes the suite name from the fixture class, so this gives
// the other model's tests a suite of their own with the same setup.
class RangeLimitSettingsModelTest : public RangeLimitsModelTest
{
};

TEST_F(RangeLimitSettingsModelTest, SecondAxisInItsOwnUnitsStaysUnchangedWhenAccepted)
{
    // At 1400 the stored force limits are shown; at 1300, in the last test, they are not.
    m_Controller.m_FirmwareRevision = 1400;
    AddAxis(m_Controller, "X", orbisk::kUnitMicrometre, orbisk::kUnitMillinewton);
    AddAxis(m_Controller, "Y", orbisk::kUnitMillimetre, orbisk::kUnitNewton);
    // The axes differ in units and in the force switch, so an axis converted with its neighbour's
    // factor or a switch set the same for both would fail the comparison.
    m_Parameters.m_RangeLimits[0] = {true, 1000, 40000, true, -2000, 2000, false};
    m_Parameters.m_RangeLimits[1] = {true, 1500, 35000, false, -1500, 1500, false};
    const auto before = m_Parameters.m_RangeLimits;
    RangeLimitSettingsModel model(m_Parameters, m_Controller, m_Ui);
    EXPECT_EQ(model.Axes()[1].displacementCaption, "Displacement Size Y (mm)");
    EXPECT_EQ(model.Axes()[1].forceCaption, "Force Y (N)");
    EXPECT_DOUBLE_EQ(model.Axes()[1].displacementMin, 1.5);
    EXPECT_DOUBLE_EQ(model.Axes()[1].forceMax, 1.5);
    ASSERT_TRUE(model.Accept());
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(m_Parameters.m_RangeLimits[n].positionMin, before[n].positionMin);
        EXPECT_EQ(m_Parameters.m_RangeLimits[n].positionMax, before[n].positionMax);
        EXPECT_EQ(m_Parameters.m_RangeLimits[n].forceMax, before[n].forceMax);
        EXPECT_EQ(m_Parameters.m_RangeLimits[n].forceMin, before[n].forceMin);
        EXPECT_EQ(m_Parameters.m_RangeLimits[n].forceOn, before[n].forceOn) << "not this dialog's";
    }
}

TEST_F(RangeLimitSettingsModelTest, CapacityWarningsByTheFirstAxisUnit)
{
    m_Controller.m_FirmwareRevision = 1500;
    AddAxis(m_Controller, "X", orbisk::kUnitMillimetre, orbisk::kUnitNewton);
    AddAxis(m_Controller, "Y", orbisk::kUnitMicrometre, orbisk::kUnitMillinewton);
    // The unit of the first axis decides which axes are tested: in newtons only the first one is,
    // in millinewtons both are. That is why 9000 on Y goes unmentioned in the first half.
    m_Parameters.m_RangeLimits = {};
    RangeLimitSettingsModel newton(m_Parameters, m_Controller, m_Ui);
    EXPECT_EQ(newton.Axes()[0].forceCaption, "Force (N)");
    EXPECT_EQ(newton.Axes()[0].displacementCaption, "Displacement Size (mm)");
    newton.Axes()[0].forceMax = 3.0;  // capacity 2.5 N
    newton.Axes()[1].forceMax = 9000; // not tested on a newton machine
    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_FALSE(newton.Accept());
    EXPECT_EQ(m_Ui.Questions().back().text,
              "Warning:  X Load Cell Force Range Limit\nIs Greater than Load Cell capacity of 2.50N\n\nAre "
              "you Sure you want to Continue?");

    // Replaces X by a millinewton axis and builds a second model on it; now both maxima of 3000
    // exceed 2500 mN and the question names X and Y.
    m_Controller.m_Axes[0] =
        MakeAxis("X", 3, UnitBits({orbisk::kUnitMicrometre}), UnitBits({orbisk::kUnitMillinewton}));
    RangeLimitSettingsModel millinewton(m_Parameters, m_Controller, m_Ui);
    millinewton.Axes()[0].forceMax = 3000;
    millinewton.Axes()[1].forceMax = 3000;
    m_Ui.QueueAnswer(orbisk::IDYES);
    EXPECT_TRUE(millinewton.Accept());
    const std::string ask = "\n\nAre you Sure you want to Continue?";
    EXPECT_EQ(m_Ui.Questions().back().text,
              "Warning:  X Load Cell Force Range Limit\nIs Greater than Load Cell capacity of 2500mN" + ask +
                  "Warning:  Y Load Cell Force Range Limit\nIs Greater than Load Cell capacity of 2500mN" +
                  ask);
    EXPECT_EQ(m_Parameters.m_RangeLimits[1].forceMax, 3000);
    // Only the maximum was edited; the stored minimum is its negative.
    EXPECT_EQ(m_Parameters.m_RangeLimits[1].forceMin, -3000);
}

TEST_F(RangeLimitSettingsModelTest, AReversedDisplacementRangeIsRefused)
{
    m_Controller.m_FirmwareRevision = 1400;
    AddAxis(m_Controller, "X", orbisk::kUnitMicrometre, orbisk::kUnitMillinewton);
    AddAxis(m_Controller, "Y", orbisk::kUnitMillimetre, orbisk::kUnitNewton);
    m_Parameters.m_RangeLimits[0] = {true, 1000, 40000, true, -2000, 2000, false};
    m_Parameters.m_RangeLimits[1] = {true, 1500, 35000, false, -1500, 1500, false};
    RangeLimitSettingsModel model(m_Parameters, m_Controller, m_Ui);
    // Entered in the axis's own unit: 40 mm lies above the stored 35000 um, shown as 35 mm.
    model.Axes()[1].displacementMin = 40;
    EXPECT_FALSE(model.Accept());
    EXPECT_EQ(m_Ui.Questions().back().text,
              "Displacement Size Y: Min 40 mm is above Max 35 mm, so the range is reversed.\n\nMin must lie "
              "below Max. Nothing was applied.");
    EXPECT_EQ(m_Parameters.m_RangeLimits[1].positionMin, 1500);
}

TEST_F(RangeLimitSettingsModelTest, OldFirmwareLeavesTheForceLimitsAlone)
{
    m_Controller.m_FirmwareRevision = 1300;
    // The stored maximum is 700 but the model shows -1, so the checks after Accept catch a shown
    // placeholder being written over the real limits. No axis is added, yet the model still offers
    // a first row.
    m_Parameters.m_RangeLimits[0] = {false, 1000, 9000, true, -700, 700, true};
    RangeLimitSettingsModel model(m_Parameters, m_Controller, m_Ui);
    EXPECT_FALSE(model.ForceEditable());
    EXPECT_DOUBLE_EQ(model.Axes()[0].forceMax, -1.0);
    ASSERT_TRUE(model.Accept());
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].forceMax, 700);
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].forceMin, -700);
}

} // namespace
} // namespace brascot
