/*
 * Tests the cycle editor by driving it as its dialog would: a protocol set is prepared, a model is
 * built over it, list positions and values are written into the model's fields, and a handler or
 * Ok() is called. Results are read in three places: the model's own lists and labels, the boxes
 * recorded by the headless UI, and the caller's set, which shows whether anything was written
 * back. The velocity limits come from a static function, so some tests check them without building
 * a model. Controller and set have to be prepared before the model is constructed, because
 * construction already fills the lists from them.
 */
#include "brascot/core/cycle_edit_model.h"

#include "brascot/core/set_edit_test_fixture.h"
#include "devices/axis_unit_code.h"
#include "devices/gen1/vt_gen1.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

#include <limits>

namespace brascot {
namespace {

using testing::MakeAxis;
using testing::UnitBits;

// Holds the controller, the set and the UI that a model refers to. The model keeps references to
// them, so they must outlive it; as fixture members they outlast every model local to a test body,
// and each test starts with fresh ones.
class CycleEditModelTest : public testing::MachineCodesTest
{
protected:
    CycleEditModel::Machine On(orbisk::vtController& controller)
    {
        // The frame rate stays at its default of 15 and the data link stays off. Each specimen
        // side is 10 mm, so a magnitude of 1 % stands for about 100 um.
        CycleEditModel::Machine machine;
        machine.controller = &controller;
        machine.sizes = {10000.0, 10000.0};
        machine.trueStrainSegments = 10;
        return machine;
    }
    // A first-generation uniaxial machine whose stretch axis is in mm.
    void MakeUniaxialInMm()
    {
        SetMachine(orbisk::kSystemTorvanel, 0);
        m_Gen1.m_Axes = {
            MakeAxis("Stretch", 3, UnitBits({orbisk::kUnitMillimetre}), UnitBits({orbisk::kUnitNewton}))};
    }
    // Gives an empty string when no box was shown, so a comparison fails with a readable message
    // instead of calling back() on an empty list.
    std::string LastBox() const { return m_Ui.Questions().empty() ? "" : m_Ui.Questions().back().text; }

    orbisk::vtGen1 m_Gen1;
    orbisk::ProtocolSet m_Set;
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(CycleEditModelTest, UniaxialFamilyEditsXAloneInItsOwnUnits)
{
    MakeUniaxialInMm();
    m_Set.preloadMagnitude[0] = 1500; // mN
    CycleEditModel model(m_Set, On(m_Gen1), m_Ui);
    EXPECT_TRUE(model.Uniaxial());
    EXPECT_EQ(model.XCaption(), "Magnitude");
    EXPECT_EQ(model.XPreloadLabel(), "Preload Magnitude (N)");
    EXPECT_FLOAT_EQ(model.m_Axes[0].preload, 1.5f);
    EXPECT_EQ(model.m_Axes[0].units, (std::vector<std::string>{"%", "mm"}));
    EXPECT_EQ(model.m_Axes[0].functions,
              (std::vector<std::string>{"True Strain", "Ramp", "Sinusoid", "Custom"}));
    EXPECT_EQ(model.m_Axes[0].magnitudeLabel, "Stretch Magnitude");

    // Position 1 is "mm" in the unit list checked above; the magnitude is then read in
    // millimetres, while the velocity limit is held in um/s.
    model.m_Axes[0].unit = 1;
    model.m_Axes[0].magnitude = 20.0f; // 20 mm in 0.5 s: 40000 um/s
    model.m_Stretch = 0.5f;
    EXPECT_FALSE(model.Ok());
    // Finding the text at position 0 makes this a prefix check, so further error lines may follow
    // the first one.
    EXPECT_EQ(LastBox().rfind("Error:  Maximum X Stretch Velocity = 20mm/S\n", 0), 0u) << LastBox();
    EXPECT_DOUBLE_EQ(m_Set.stretchDuration, 10.0) << "nothing written";
}

TEST_F(CycleEditModelTest, AMotorScaleNoVelocityHoldsAllowsNoVelocity)
{
    testing::RecordedGen2 gen2;
    // Neither scale yields a usable int32_t: NaN has no integer value, and 1e10 mm/s would be 1e13
    // um/s, far beyond the type's range. Both must end as a limit of 0.
    for (const double scale : {std::numeric_limits<double>::quiet_NaN(), 1e10}) {
        gen2.m_Scale = scale;
        const CycleVelocityLimits limits =
            CycleEditModel::VelocityLimits(gen2, orbisk::FunctionRamp, orbisk::FunctionSinusoid);
        EXPECT_EQ(limits.x, 0) << scale;
        EXPECT_EQ(limits.y, 0) << scale;
    }
}

TEST_F(CycleEditModelTest, PlanarBiaxialSecondGenerationLimitsFollowTheFirstMotor)
{
    testing::RecordedGen2 gen2;
    gen2.m_Scale = 3.0;
    const CycleVelocityLimits limits =
        CycleEditModel::VelocityLimits(gen2, orbisk::FunctionRamp, orbisk::FunctionSinusoid);
    // The limit depends on the function of each axis: at a scale of 3.0 the ramp gets 3000 um/s
    // and the sinusoid three fifths of that, 1800. The warning rates keep the same ratio, 2000 to
    // 1200.
    EXPECT_EQ(limits.x, 3000);
    EXPECT_EQ(limits.y, 1800);
    EXPECT_EQ(limits.xWarning, 2000);
    EXPECT_EQ(limits.yWarning, 1200);

    m_Set.units[0] = orbisk::kUnitMicrometre;
    // A ramp of 2500 um in 1 s runs at 2500 um/s, above the warning rate of 2000 but below the
    // limit of 3000, so Ok() asks a question instead of reporting an error. The zero Y magnitude
    // keeps that axis out of the text.
    m_Set.magnitude[0] = 2500.0; // um in 1 s
    m_Set.magnitude[1] = 0.0;
    m_Set.stretchDuration = 1.0;
    CycleEditModel model(m_Set, On(gen2), m_Ui);
    model.m_Axes[0].function = 1; // Ramp
    const std::string warning =
        "Warning: The specified protocol requires peak X specimen deformation rates in excess of 2mm/s. At "
        "these velocities the use of a plastic gooseneck bracket is recommended as a substitute for the "
        "standard stainless steel gooseneck bracket in order to minimize the inertia-induced and/or "
        "vibration-induced load errors. Please see the user manual for more information.\n\nWould you like "
        "to "
        "apply these settings anyway and continue?";
    // The answer is queued first because Ok() asks during the call. No makes it return false, and
    // the same model can be used again afterwards.
    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_FALSE(model.Ok());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, warning);
    EXPECT_EQ(m_Ui.Questions()[0].flags,
              orbisk::MB_YESNO | orbisk::MB_ICONEXCLAMATION | orbisk::MB_DEFBUTTON2);
    EXPECT_DOUBLE_EQ(m_Set.stretchDuration, 1.0);

    model.m_Name = "Fast";
    m_Ui.QueueAnswer(orbisk::IDYES);
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(m_Set.name, "Fast");
}

TEST_F(CycleEditModelTest, OtherControllersLimitByTheirFamily)
{
    struct Case
    {
        int32_t systemType;
        int32_t limit;
    } cases[] = {{orbisk::kSystemPryllox, 10000},
                 {orbisk::kSystemTorvanel, 20000},
                 {orbisk::kSystemTorvanelPlus, 20000}};
    for (const Case& c : cases) {
        SetMachine(c.systemType, 0);
        // X and Y get different functions on purpose: in these families the limit is the same for
        // both, unlike the second generation's.
        const CycleVelocityLimits limits =
            CycleEditModel::VelocityLimits(m_Gen1, orbisk::FunctionSinusoid, orbisk::FunctionRamp);
        EXPECT_EQ(limits.x, c.limit) << c.systemType;
        EXPECT_EQ(limits.y, c.limit) << c.systemType;
        EXPECT_EQ(limits.xWarning, 0);
    }
}

TEST_F(CycleEditModelTest, CustomFunctionsAreRefusedUnlessTheControllerChecksNothing)
{
    m_Set.function[1] = orbisk::FunctionCustom;
    {
        CycleEditModel model(m_Set, On(m_Gen1), m_Ui);
        EXPECT_FALSE(model.Ok());
        EXPECT_EQ(LastBox(), "Error:  Custom Control Functions Not yet supported\n");
    }
    // The refusal left the set untouched, so a second model starts from the same custom function.
    // The UI still holds the earlier box, hence the comparison of counts.
    m_Gen1.m_NoErrors = true;
    const size_t boxes = m_Ui.Questions().size();
    CycleEditModel model(m_Set, On(m_Gen1), m_Ui);
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(m_Ui.Questions().size(), boxes) << "no box with NoErrors";
    EXPECT_EQ(m_Set.function[1], orbisk::FunctionCustom);
}

TEST_F(CycleEditModelTest, FirstGenerationWarnsOfTrueStrainSegmentsAndGoesOn)
{
    for (size_t a = 0; a < 2; ++a) {
        m_Set.function[a] = orbisk::FunctionStrain;
        m_Set.units[a] = orbisk::kUnitPercent;
        m_Set.magnitude[a] = 1.0;
    }
    m_Set.stretchDuration = 2.0; // 10 segments of 0.25 s take 2.5 s
    m_Set.recoveryDuration = 2.0;
    CycleEditModel model(m_Set, On(m_Gen1), m_Ui);
    // Needing 2.5 s where 2 s are given is a warning, not an error: the box has just an OK button,
    // and Ok() still writes the set.
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(LastBox(), "Warning:  Number of X Stretch True Strain segments Will be reduced\n"
                         "Warning:  Number of Y Stretch True Strain segments Will be reduced\n"
                         "Warning:  Number of X Recovery True Strain segments Will be reduced\n"
                         "Warning:  Number of Y Recovery True Strain segments Will be reduced\n");
    EXPECT_EQ(m_Ui.Questions().back().flags, orbisk::MB_OK);
}

TEST_F(CycleEditModelTest, AModeTheEditorDoesNotOfferIsKeptAsItWas)
{
    m_Set.mode[0] = orbisk::ModeForceFromImage;
    m_Set.mode[1] = orbisk::ModeForce;
    m_Gen1.m_CapacityLimitFlag = 1; // limits apply and allow no force control
    m_Gen1.m_CapacityLimits = {10, 100, 15, 0, 1, 0};
    // Step and mN are what the force lists offer, so both axes have a valid choice and Ok() can
    // succeed with the kept modes.
    m_Set.function[0] = orbisk::FunctionStep;
    m_Set.units[0] = orbisk::kUnitMillinewton;
    m_Set.function[1] = orbisk::FunctionStep;
    m_Set.units[1] = orbisk::kUnitMillinewton;
    CycleEditModel model(m_Set, On(m_Gen1), m_Ui);
    EXPECT_TRUE(model.m_Axes[0].modeKept);
    EXPECT_EQ(model.m_Axes[0].modes, (std::vector<std::string>{"Force From Image"}));
    EXPECT_EQ(model.m_Axes[0].magnitudeLabel, "Load Magnitude");
    EXPECT_TRUE(model.m_Axes[1].modeKept);
    EXPECT_EQ(model.m_Axes[1].modes, (std::vector<std::string>{"Force"}));
    EXPECT_TRUE(model.Ok()) << LastBox();
    EXPECT_EQ(m_Set.mode[0], orbisk::ModeForceFromImage);
    EXPECT_EQ(m_Set.mode[1], orbisk::ModeForce);
}

TEST_F(CycleEditModelTest, TheCallersSetChangesOnlyOnOk)
{
    const orbisk::ProtocolSet before = m_Set;
    CycleEditModel model(m_Set, On(m_Gen1), m_Ui);
    model.m_Axes[0].preload = 50000.0f; // above the capacity of 2500 mN
    model.m_Axes[0].preloadType = orbisk::PreloadEvery;
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(LastBox(), "Error:  Specified Preload\nIs Greater than Load Cell capacity of 2.50N\n");
    EXPECT_DOUBLE_EQ(m_Set.preloadMagnitude[0], before.preloadMagnitude[0]);
    EXPECT_EQ(m_Set.preloadType[0], before.preloadType[0]);
    // The same model is corrected and accepted: 100 mN lies below the capacity of 2500 mN, and
    // only now do preload and type reach the caller's set.
    model.m_Axes[0].preload = 100.0f;
    EXPECT_TRUE(model.Ok());
    EXPECT_DOUBLE_EQ(m_Set.preloadMagnitude[0], 100.0);
    EXPECT_EQ(m_Set.preloadType[0], orbisk::PreloadEvery);
}

TEST_F(CycleEditModelTest, ModeChangeAndSameAsXRefillTheLists)
{
    CycleEditModel model(m_Set, On(m_Gen1), m_Ui);
    EXPECT_EQ(model.m_Axes[0].modes, (std::vector<std::string>{"Displacement", "Force"}));
    model.m_Axes[0].unit = 1; // "um"
    model.m_Axes[0].mode = 1;
    model.OnModeChanged(0);
    EXPECT_EQ(model.m_Axes[0].functions, (std::vector<std::string>{"Step"}));
    EXPECT_EQ(model.m_Axes[0].units, (std::vector<std::string>{"mN"}));
    EXPECT_EQ(model.m_Axes[0].unit, -1) << "the shorter list has no such position";
    EXPECT_EQ(model.m_Axes[0].magnitudeLabel, "Load Magnitude");

    // The mode change left no unit selected, so one is chosen again to give OnSameAsX() a position
    // to carry over to Y.
    model.m_Axes[0].unit = 0;
    model.m_Axes[0].magnitude = 42.0f;
    model.m_Axes[0].preloadType = orbisk::PreloadFirst;
    model.OnSameAsX();
    const CycleEditAxis& y = model.m_Axes[1];
    EXPECT_EQ(y.mode, 1);
    EXPECT_EQ(y.units, (std::vector<std::string>{"mN"}));
    EXPECT_EQ(y.unit, 0);
    EXPECT_FLOAT_EQ(y.magnitude, 42.0f);
    EXPECT_EQ(y.preloadType, orbisk::PreloadFirst);
    EXPECT_EQ(y.magnitudeLabel, "Load Magnitude");
}

TEST_F(CycleEditModelTest, FrequencyListsFollowTheCameraAndTheLimits)
{
    CycleEditModel::Machine machine = On(m_Gen1);
    // At 12 frames per second the image list begins at 10, the next listed rate below. The data
    // list is not bound by the camera and begins at 15.
    machine.frameRate = 12.0;
    m_Gen1.m_CapacityLimitFlag = 1;
    m_Gen1.m_CapacityLimits = {10, 15, 10, 1, 1, 0};
    CycleEditModel model(m_Set, machine, m_Ui);
    EXPECT_EQ(model.m_ImageFrequencies,
              (std::vector<std::string>{"10", "5", "1", "0.1", "0.01", "0.001", "None"}));
    EXPECT_EQ(model.m_DataFrequencies,
              (std::vector<std::string>{"15", "10", "5", "1", "0.1", "0.01", "0.001", "None"}));
}

} // namespace
} // namespace brascot
