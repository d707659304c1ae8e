/*
 * Exercises the set editor's shared tables, offered lists, run checks and camera question through
 * their public calls. The table tests need no machine. The list and check tests run on a fixture
 * with a selectable system type and sub-type, because some answers change with the machine without
 * taking it as an argument. The check tests share a recorded controller, whose fields are changed
 * to move a limit, and one error text that the checks append to. That text must therefore be
 * cleared between cases that compare it as a whole. The camera test queues an answer first, then
 * reads back the question that was asked.
 */
#include "brascot/core/set_param_edit_base.h"

#include "brascot/core/set_edit_test_fixture.h"
#include "collections/multi_set_protocol.h"
#include "devices/device_type.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace brascot {
namespace {

using namespace orbisk;
using testing::MakeAxis;
using testing::RecordedGen2;
using testing::UnitBits;
using Texts = std::vector<std::string>;

// A text's position in each list below is its code, so inserting or reordering an entry shifts the
// codes after it. Each loop goes both ways, code to text and text to code, so a change to only one
// direction fails here.
TEST(SetParamEditBaseTables, TextsAndCodesBothWays)
{
    const Texts modes{"Displacement", "Force", "Strain From Image", "Force From Image"};
    const Texts functions{"Ramp", "True Strain", "Custom", "Step", "Sinusoid"};
    // Data rates run from fastest to slowest with "None" last, while image rates run from slowest
    // to fastest with "None" first. The same text therefore has different codes: "10" is 9 as a
    // data frequency and 6 as an image frequency. An index from one table must not be used in the
    // other.
    const Texts data{"1000", "500", "400", "100", "60",  "50",   "30",    "25",
                     "15",   "10",  "5",   "1",   "0.1", "0.01", "0.001", "None"};
    // "None" stands at the same position as 0 Hz, which is the rate the code for no output has to
    // give.
    const std::vector<double> dataHz{1000, 500, 400, 100, 60, 50, 30, 25, 15, 10, 5, 1, 0.1, 0.01, 0.001, 0};
    const Texts image{"None", "0.001", "0.01", "0.1", "1", "5", "10", "15", "25", "30", "50", "60"};
    const std::vector<double> imageHz{0, 0.001, 0.01, 0.1, 1, 5, 10, 15, 25, 30, 50, 60};
    for (int32_t i = 0; i < static_cast<int32_t>(modes.size()); ++i) {
        EXPECT_EQ(CSetParamEditBase::ModeText(i), modes[static_cast<size_t>(i)]);
        EXPECT_EQ(CSetParamEditBase::ParseMode(modes[static_cast<size_t>(i)]), i);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(functions.size()); ++i) {
        EXPECT_EQ(CSetParamEditBase::FunctionText(i), functions[static_cast<size_t>(i)]);
        EXPECT_EQ(CSetParamEditBase::ParseFunction(functions[static_cast<size_t>(i)]), i);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(data.size()); ++i) {
        EXPECT_EQ(CSetParamEditBase::DataFrequencyText(i), data[static_cast<size_t>(i)]);
        EXPECT_EQ(CSetParamEditBase::ParseDataFrequency(data[static_cast<size_t>(i)]), i);
        EXPECT_DOUBLE_EQ(CSetParamEditBase::DataFrequencyHz(i), dataHz[static_cast<size_t>(i)]);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(image.size()); ++i) {
        EXPECT_EQ(CSetParamEditBase::ImageFrequencyText(i), image[static_cast<size_t>(i)]);
        EXPECT_EQ(CSetParamEditBase::ParseImageFrequency(image[static_cast<size_t>(i)]), i);
        EXPECT_DOUBLE_EQ(CSetParamEditBase::ImageFrequencyHz(i), imageHz[static_cast<size_t>(i)]);
    }
    const Texts units{"%",    "um",  "mN",  "uN",  "mm",  "N",  "psi",
                      "mmHg", "kPa", "MPa", "Deg", "Nmm", "Nm", "mL"};
    for (int32_t i = 0; i < static_cast<int32_t>(units.size()); ++i) {
        EXPECT_EQ(CSetParamEditBase::UnitsText(i), units[static_cast<size_t>(i)]);
        EXPECT_EQ(CSetParamEditBase::ParseUnitsText(units[static_cast<size_t>(i)]), i);
    }
    // Force scales lead to millinewtons: 1 uN is 0.001 mN and 1 N is 1000 mN. The invalid code 255
    // scales by 1, so a value with an unknown unit keeps its number.
    EXPECT_DOUBLE_EQ(CSetParamEditBase::UnitsScale(kUnitMicronewton), 0.001);
    EXPECT_DOUBLE_EQ(CSetParamEditBase::UnitsScale(kUnitNewton), 1000.0);
    EXPECT_DOUBLE_EQ(CSetParamEditBase::UnitsScale(255), 1.0);

    // Outside the tables; texts compare exactly, letter case too.
    EXPECT_EQ(CSetParamEditBase::ModeText(4), "InvalidMode");
    // Codes are signed, so the lower bound needs its own check besides the one just past the end.
    EXPECT_EQ(CSetParamEditBase::ModeText(-1), "InvalidMode");
    EXPECT_EQ(CSetParamEditBase::ParseMode("force"), 255);
    EXPECT_EQ(CSetParamEditBase::FunctionText(5), "InvalidFunction");
    EXPECT_EQ(CSetParamEditBase::ParseFunction("Strain"), 255);
    EXPECT_EQ(CSetParamEditBase::DataFrequencyText(16), "InvalidDataFreq");
    // An index past the table gives 0 Hz, the same as "None", so the rate alone can't tell an
    // invalid index from no output; the text can.
    EXPECT_DOUBLE_EQ(CSetParamEditBase::DataFrequencyHz(16), 0.0);
    EXPECT_EQ(CSetParamEditBase::ParseDataFrequency(""), 255);
    EXPECT_EQ(CSetParamEditBase::ImageFrequencyText(12), "InvalidImageFreq");
    EXPECT_DOUBLE_EQ(CSetParamEditBase::ImageFrequencyHz(-1), 0.0);
    // The image parser reports failure as -1, where the other four parsers give 255. Callers must
    // compare with kInvalidImageIndex here, not with kInvalidCode.
    EXPECT_EQ(CSetParamEditBase::ParseImageFrequency(""), -1);
    EXPECT_EQ(CSetParamEditBase::UnitsText(14), "InvalidUnits");
    EXPECT_EQ(CSetParamEditBase::ParseUnitsText("MN"), 255);
}

// Checks factors in both directions between units, and that a pair that is not two different
// pressures returns the value untouched instead of failing.
TEST(SetParamEditBaseTables, PressureUnitsConvertBetweenTheFourPressures)
{
    // Each row holds the source unit, the target unit, the value and the expected result. The rows
    // starting from 6.89476 kPa and 7500.62 mmHg run a factor backwards and must come back to 1.
    const std::tuple<int32_t, int32_t, float, float> cases[] = {
        {kUnitPsi, kUnitMmHg, 1.0f, 51.7149f},
        {kUnitPsi, kUnitKiloPascal, 1.0f, 6.89476f},
        {kUnitMegaPascal, kUnitPsi, 1.0f, 145.038f},
        {kUnitMegaPascal, kUnitMmHg, 1.0f, 7500.62f},
        {kUnitMegaPascal, kUnitKiloPascal, 1.0f, 1000.0f},
        {kUnitKiloPascal, kUnitMmHg, 1.0f, 7.50062f},
        {kUnitKiloPascal, kUnitPsi, 6.89476f, 1.0f},
        {kUnitMmHg, kUnitMegaPascal, 7500.62f, 1.0f},
        {kUnitPsi, kUnitPsi, 3.5f, 3.5f},                // the same unit
        {kUnitMillinewton, kUnitKiloPascal, 3.5f, 3.5f}, // not a pressure
        {kUnitPsi, kUnitNewton, 3.5f, 3.5f},
    };
    // The comparison allows a few units in the last place, since a float multiplied or divided by
    // a rounded factor need not hit the literal exactly. The codes are printed because the rows
    // share one assertion.
    for (const auto& [from, to, value, expected] : cases)
        EXPECT_FLOAT_EQ(CSetParamEditBase::ConvertPressureUnits(from, to, value), expected)
            << from << "->" << to;
}

TEST(SetParamEditBaseTables, MinimumDurationIsShortOnlyForTheUniaxialSubTypesZeroAndThree)
{
    EXPECT_DOUBLE_EQ(CSetParamEditBase::MinNonZeroDuration(1, 0), 0.05);
    EXPECT_DOUBLE_EQ(CSetParamEditBase::MinNonZeroDuration(1, 3), 0.05);
    EXPECT_DOUBLE_EQ(CSetParamEditBase::MinNonZeroDuration(1, 1), 0.25);
    EXPECT_DOUBLE_EQ(CSetParamEditBase::MinNonZeroDuration(0, 0), 0.25);
    EXPECT_DOUBLE_EQ(CSetParamEditBase::MinNonZeroDuration(6, 3), 0.25);
}

TEST(SetParamEditBaseTables, PreloadLabelFollowsTheAxisLoadUnit)
{
    // Starts at 0, a value neither case expects, so the first check also proves that the call
    // writes the factor.
    double factor = 0;
    EXPECT_EQ(CSetParamEditBase::PreloadLabelForAxis(MakeAxis("X", 3, 0, 0), factor),
              "Preload Magnitude (mN)");
    EXPECT_DOUBLE_EQ(factor, 1.0);
    // With both newton and psi in the load mask, newton names the label and sets the factor. The
    // axis above has an empty load mask and falls back to mN with factor 1.
    EXPECT_EQ(CSetParamEditBase::PreloadLabelForAxis(MakeAxis("X", 3, 0, UnitBits({kUnitNewton, kUnitPsi})),
                                                     factor),
              "Preload Magnitude (N)");
    EXPECT_DOUBLE_EQ(factor, 1000.0);
}

// Adds nothing to the base fixture; the separate name only groups the list tests, which can switch
// the machine through SetMachine.
class SetParamEditBaseListTest : public testing::MachineCodesTest
{
};

// The list is cut from the top by three things: the sample rate, the device type and, when they
// apply, the controller's limits. "None" stays at the end in each case.
TEST_F(SetParamEditBaseListTest, DataFrequenciesFollowControllerAndLimits)
{
    const ControllerLimits none;
    // 60 and 30 have codes in the table but are not offered, so a position in this list is not a
    // frequency code. The chosen text has to be parsed to get the code.
    EXPECT_EQ(CSetParamEditBase::FillDataFrequencyList(none, kDeviceVtGen2, 2000),
              (Texts{"1000", "500", "400", "100", "50", "25", "15", "10", "5", "1", "0.1", "0.01", "0.001",
                     "None"}));
    // The bound is inclusive: a sample rate of 500 drops 1000 but keeps 500.
    EXPECT_EQ(CSetParamEditBase::FillDataFrequencyList(none, kDeviceVtGen2, 500),
              (Texts{"500", "400", "100", "50", "25", "15", "10", "5", "1", "0.1", "0.01", "0.001", "None"}));
    // Another device type stops at 100 Hz although its sample rate of 2000 would allow more.
    EXPECT_EQ(CSetParamEditBase::FillDataFrequencyList(none, 67, 2000),
              (Texts{"100", "50", "25", "15", "10", "5", "1", "0.1", "0.01", "0.001", "None"}));
    ControllerLimits limited;
    limited.apply = true;
    limited.maxDataHz = 10;
    // The limit of 10 Hz is below the sample rate of 100 and decides the list; 10 itself stays in.
    EXPECT_EQ(CSetParamEditBase::FillDataFrequencyList(limited, kDeviceVtGen2, 100),
              (Texts{"10", "5", "1", "0.1", "0.01", "0.001", "None"}));
}

TEST_F(SetParamEditBaseListTest, ImageFrequenciesFollowTheCameraAndLimits)
{
    const ControllerLimits none;
    EXPECT_EQ(CSetParamEditBase::FillImageFrequencyList(none, 30),
              (Texts{"25", "15", "10", "5", "1", "0.1", "0.01", "0.001", "None"}));
    // The camera's rate is not a strict ceiling: at 45 frames per second 50 is still offered,
    // while at 30 the list starts with 25.
    EXPECT_EQ(CSetParamEditBase::FillImageFrequencyList(none, 45).front(), "50");
    ControllerLimits limited;
    limited.apply = true;
    // Image capture is off by default in the limits, so once they apply only "None" is left,
    // whatever maxImageHz says.
    EXPECT_EQ(CSetParamEditBase::FillImageFrequencyList(limited, 45), (Texts{"None"}));
    limited.imageCapture = true;
    limited.maxImageHz = 15;
    // With capture allowed, the limit of 15 Hz takes over from the camera's 45 and is itself
    // included.
    EXPECT_EQ(CSetParamEditBase::FillImageFrequencyList(limited, 45),
              (Texts{"15", "10", "5", "1", "0.1", "0.01", "0.001", "None"}));
}

TEST_F(SetParamEditBaseListTest, ModesFunctionsAndUnitsFollowTheAxis)
{
    // The second argument is the mask of modes the axis offers; 0xF turns on all four. The two
    // unit masks are built out of order on purpose of the checks below, which expect the list's
    // own fixed order.
    const ControllerAxis all = MakeAxis("X", 0xF, UnitBits({kUnitMicrometre, kUnitPercent, kUnitMillimetre}),
                                        UnitBits({kUnitNewton, kUnitMillinewton, kUnitKiloPascal}));
    ControllerLimits limits;
    EXPECT_EQ(CSetParamEditBase::FillModeList(limits, all),
              (Texts{"Displacement", "Force", "Strain From Image", "Force From Image"}));
    limits.apply = true; // force control not allowed
    // Refusing force control removes "Force" alone; "Force From Image" stays.
    EXPECT_EQ(CSetParamEditBase::FillModeList(limits, all),
              (Texts{"Displacement", "Strain From Image", "Force From Image"}));
    // Displacement is offered even by an axis whose mode mask is empty, so the list has at least
    // one entry.
    EXPECT_EQ(CSetParamEditBase::FillModeList(limits, MakeAxis("X", 0, 0, 0)), (Texts{"Displacement"}));

    // Begins at -1, which is no list position, so a call that left it unset would show.
    int defaultIndex = -1;
    EXPECT_EQ(CSetParamEditBase::FillFunctionList(ModeDisp, defaultIndex), (Texts{"Ramp", "Sinusoid"}));
    EXPECT_EQ(defaultIndex, 1);
    CSetParamEditBase::FillFunctionList(ModeForce, defaultIndex);
    EXPECT_EQ(defaultIndex, 0);
    CSetParamEditBase::FillFunctionList(ModeDispFromImage, defaultIndex);
    EXPECT_EQ(defaultIndex, 1);
    CSetParamEditBase::FillFunctionList(ModeForceFromImage, defaultIndex);
    EXPECT_EQ(defaultIndex, 0);

    EXPECT_EQ(CSetParamEditBase::FillUnitsList(ModeDisp, all), (Texts{"%", "mm", "um"}));
    EXPECT_EQ(CSetParamEditBase::FillUnitsList(ModeForce, all), (Texts{"mN", "N", "kPa"}));
    EXPECT_EQ(CSetParamEditBase::FillUnitsList(ModeForceFromImage, all), (Texts{"mN", "N", "kPa"}));
    // Strain from image takes its units from the machine too: this system allows only "%", while
    // the next one gives the same three units as displacement does.
    SetMachine(kSystemPryllox, 0);
    EXPECT_EQ(CSetParamEditBase::FillUnitsList(ModeDispFromImage, all), (Texts{"%"}));
    SetMachine(kSystemSylvaran, 0);
    EXPECT_EQ(CSetParamEditBase::FillUnitsList(ModeDispFromImage, all), (Texts{"%", "mm", "um"}));
}

// Shared setup for the checks: a controller with two axes that count in different units, and the
// text that collects messages. Tests change the controller's fields before a call to move the
// limit they are after.
class SetParamEditBaseCheckTest : public testing::MachineCodesTest
{
protected:
    void SetUp() override
    {
        MachineCodesTest::SetUp();
        // X offers micrometres and Y millimetres, so the choice of axis decides whether a velocity
        // message counts in um/S or mm/S.
        m_Controller.m_Axes = {MakeAxis("X", 3, UnitBits({kUnitPercent, kUnitMicrometre}), 0),
                               MakeAxis("Y", 3, UnitBits({kUnitPercent, kUnitMillimetre}), 0)};
    }
    // Stretch and recovery over the given durations, Ramp.
    bool Check(int axis, int32_t units, double size, double magnitude, double stretch, double recovery,
               int32_t mode = ModeDisp)
    {
        // Both skip flags are false, so one call can report stretch and recovery together. Tests
        // that need a phase skipped call CheckVelocity directly.
        return CSetParamEditBase::CheckVelocity(axis, mode, m_Controller, FunctionRamp, size, magnitude,
                                                axis == 0 ? 'X' : 'Y', units, false, false, stretch, recovery,
                                                m_Errors);
    }
    RecordedGen2 m_Controller;
    // Only ever appended to by the checks; a message left from an earlier call would break the
    // next comparison of the whole text.
    std::string m_Errors;
};

TEST_F(SetParamEditBaseCheckTest, PercentNeedsASpecimenSize)
{
    // Without a size a strain is no displacement: nothing is checked.
    EXPECT_FALSE(Check(0, kUnitPercent, 0.0, 100.0, 0.1, 0.1));
    EXPECT_EQ(m_Errors, "");
    // 100 % of 5000 um in 1 s is twice the 2500 um/s the motor makes.
    EXPECT_TRUE(Check(0, kUnitPercent, 5000.0, 100.0, 1.0, 10.0));
    // Recovery over 10 s needs just 500 um/s, so only the stretch is reported.
    EXPECT_EQ(m_Errors, "Error:  Maximum X Stretch Velocity = 2500 um/S\n");
    m_Errors.clear();
    // With recovery cut to 1 s as well, both phases need 5000 um/s. Their messages land in one
    // text, stretch first.
    EXPECT_TRUE(Check(0, kUnitPercent, 5000.0, 100.0, 1.0, 1.0));
    EXPECT_EQ(m_Errors,
              "Error:  Maximum X Stretch Velocity = 2500 um/S\nError:  Maximum X Recovery Velocity = "
              "2500 um/S\n");
    // A compression is limited alike.
    m_Errors.clear();
    EXPECT_TRUE(Check(0, kUnitPercent, 5000.0, -100.0, 1.0, 10.0));
    EXPECT_EQ(m_Errors, "Error:  Maximum X Stretch Velocity = 2500 um/S\n");
    // A force set passes, and so does a controller without motor records.
    m_Errors.clear();
    EXPECT_FALSE(Check(0, kUnitPercent, 5000.0, 100.0, 1.0, 1.0, ModeForce));
    m_Controller.m_Records = false;
    EXPECT_FALSE(Check(0, kUnitPercent, 5000.0, 100.0, 1.0, 1.0));
    EXPECT_EQ(m_Errors, "");
}

TEST_F(SetParamEditBaseCheckTest, AMotorScaleNoVelocityHoldsAllowsNoMove)
{
    // The scale comes from the controller: a limit no int holds refuses every move
    // instead of passing any velocity.
    for (const double scale : {std::numeric_limits<double>::quiet_NaN(), 1e10, -1e10}) {
        // Converting a NaN or an out-of-range double to an integer is undefined in C++, so the
        // limit has to be tested before it becomes an int32_t. These scales cover not-a-number and
        // both ends of the range.
        m_Controller.m_Scale = scale;
        m_Errors.clear();
        // Recovery asks for just 1 um/s here and is refused too, which shows that the limit has
        // become 0 and not some large number.
        EXPECT_TRUE(Check(0, kUnitMicrometre, 0.0, 10.0, 1.0, 10.0)) << scale;
        EXPECT_EQ(
            m_Errors,
            "Error:  Maximum X Stretch Velocity = 0 um/S\nError:  Maximum X Recovery Velocity = 0 um/S\n")
            << scale;
    }
}

TEST_F(SetParamEditBaseCheckTest, MillimetreAxesCountInMillimetres)
{
    // 3 mm in 1 s on a millimetre axis; the limit shows as 2500 / 1000.
    EXPECT_TRUE(Check(1, kUnitMillimetre, 0.0, 3.0, 1.0, 10.0));
    // The half is dropped in whole millimetres, so 2.5 reads as 2. Recovery at 0.3 mm/s stays
    // below the limit.
    EXPECT_EQ(m_Errors, "Error:  Maximum Y Stretch Velocity = 2 mm/S\n");
}

TEST_F(SetParamEditBaseCheckTest, RampsMustBeReachableWithTheAxisAcceleration)
{
    // Acceleration code 1: 1000 um/s^2 reaches 1000 * 0.25^2 = 62.5 um in 0.5 s.
    m_Controller.m_MotionSettings.acceleration[0] = 1;
    // Half the time speeds up and half brakes, and each half covers a * (t/2)^2 / 2; together that
    // is a * (t/2)^2, with t/2 = 0.25 s.
    EXPECT_DOUBLE_EQ(CSetParamEditBase::MaxRampDistance(0, 0.5, m_Controller), 62.5);
    EXPECT_FALSE(Check(0, kUnitMicrometre, 0.0, 60.0, 0.5, 10.0));
    // 100 um in 0.5 s is only 200 um/s, far below the velocity limit, so acceleration alone causes
    // both messages. The negative magnitude is measured by its size.
    EXPECT_TRUE(Check(0, kUnitMicrometre, 0.0, -100.0, 0.5, 0.5));
    EXPECT_EQ(
        m_Errors,
        "Error:  Cannot achieve X Stretch Phase\n\tIncrease Acceleration (Settings->Motion Control)\n\tOr "
        "Reduce Magnitude\n\tOr Increase Stretch Duration\n\nError:  Cannot achieve X Recovery "
        "Phase\n\tIncrease Acceleration (Settings->Motion Control)\n\tOr Reduce Magnitude\n\tOr Increase "
        "Recovery Duration\n\n");
    // Skipped phases are not checked.
    m_Errors.clear();
    EXPECT_FALSE(CSetParamEditBase::CheckVelocity(0, ModeDisp, m_Controller, FunctionRamp, 0, 100.0, 'X',
                                                  kUnitMicrometre, true, true, 0.5, 0.5, m_Errors));
}

TEST_F(SetParamEditBaseCheckTest, UniaxialSubTypeThreeAsksForThePeakVelocity)
{
    // The machine must be set before the check, since this sub-type is judged by the peak of the
    // ramp and not just by its average velocity.
    SetMachine(kSystemTorvanel, 3);
    m_Controller.m_Axes[0].positionUnitMask = UnitBits({kUnitMillimetre});
    m_Controller.m_RatePerCode = 1.0e6; // 1e7 um/s^2 at the default code 10
    // 49.5 mm in 0.5 s averages 99 mm/s, below the 100 mm/s limit, but the
    // ramp with its accelerations peaks above it.
    EXPECT_TRUE(CSetParamEditBase::CheckVelocity(0, ModeDisp, m_Controller, FunctionRamp, 0, 49.5, 'X',
                                                 kUnitMillimetre, false, true, 0.5, 10.0, m_Errors));
    // With acceleration a, a ramp covers d = v * t - v^2 / a. For 49.5 mm in 0.5 s at 10000 mm/s^2
    // this gives v of about 101.0 mm/s, the peak shown in the message.
    EXPECT_EQ(m_Errors,
              "Error:  Cannot achieve Stretch Phase\n\tIncrease Stretch Duration\n\tOr Reduce Stretch "
              "Magnitude\n\tOr Increase Acceleration (Settings->Motion Control)\n\tBecause Of "
              "Accelerations\n\tPeak Velocity (101.0 mm/S) Exceeds 100 mm/S\n\n");
    // A ramp that no acceleration makes reads as -1.
    m_Errors.clear();
    m_Controller.m_RatePerCode = 0.0;
    EXPECT_TRUE(CSetParamEditBase::CheckVelocity(0, ModeDisp, m_Controller, FunctionRamp, 0, 1.0, 'X',
                                                 kUnitMillimetre, false, false, 10.0, 0.5, m_Errors));
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix. It also shows that the 10 s stretch put no message before the one for the 0.5 s
    // recovery.
    EXPECT_EQ(m_Errors.rfind("Error:  Cannot achieve Recovery Phase\n", 0), 0u) << m_Errors;
}

TEST_F(SetParamEditBaseCheckTest, PreloadCapacityRegulatorAndStrainWarning)
{
    m_Controller.m_LoadCells[1].capacity = 250.0; // 2.5 N
    // Capacity counts in hundredths of a newton and the preload in millinewtons: 250 is 2500 mN.
    // The preload's sign is ignored, and a preload equal to the capacity still passes.
    EXPECT_FALSE(CSetParamEditBase::CheckPreloadCapacity(m_Controller, -2500.0, 1, m_Errors));
    EXPECT_TRUE(CSetParamEditBase::CheckPreloadCapacity(m_Controller, -2600.0, 1, m_Errors));
    EXPECT_EQ(m_Errors, "Error:  Specified Preload\nIs Greater than Load Cell capacity of 2.50N\n");

    // A 10 psi regulator is 68.9476 kPa.
    const ControllerAxis regulator = MakeAxis("Inflate", 2, 0, UnitBits({kUnitKiloPascal}), 5);
    m_Errors.clear();
    EXPECT_FALSE(
        CSetParamEditBase::CheckPressureRegulator(regulator, 68.9, m_Controller, kUnitKiloPascal, m_Errors));
    EXPECT_TRUE(
        CSetParamEditBase::CheckPressureRegulator(regulator, 69.0, m_Controller, kUnitKiloPascal, m_Errors));
    // The limit is 10 * 6.89476 = 68.9476 kPa, converted to the set's unit and rounded to two
    // decimals only for the message. That is why 68.9 passes and 69.0 does not.
    EXPECT_EQ(m_Errors,
              "Error:  Specified Magnitude is Greater than Pressure Regulator \nCapacity of 68.95 kPa\n");
    m_Errors.clear();
    // A negative pressure is refused for its sign, with a message of its own and none about
    // capacity.
    EXPECT_TRUE(
        CSetParamEditBase::CheckPressureRegulator(regulator, -1.0, m_Controller, kUnitKiloPascal, m_Errors));
    EXPECT_EQ(m_Errors,
              "Error:  Specified Magnitude is Negative Which is Not Accepted by a Pressure Regulator");
    m_Errors.clear();
    // An axis without a regulator has no such capacity, so even a huge magnitude passes.
    EXPECT_FALSE(CSetParamEditBase::CheckPressureRegulator(MakeAxis("X", 2, 0, 0), 1e9, m_Controller,
                                                           kUnitKiloPascal, m_Errors));

    // Kept apart from m_Errors because this check yields a warning, which must not be counted
    // among the errors.
    std::string warnings;
    m_Controller.m_MotionSettings.velocity[1] = 4;
    EXPECT_FALSE(CSetParamEditBase::CheckStrainFromImagePreload(ModeDispFromImage, m_Controller, PreloadFirst,
                                                                1, warnings));
    // 4 is the highest velocity setting that passes. From here on it is 5, so the next two calls
    // pass only because of the missing preload and the displacement mode.
    m_Controller.m_MotionSettings.velocity[1] = 5;
    EXPECT_FALSE(CSetParamEditBase::CheckStrainFromImagePreload(ModeDispFromImage, m_Controller, PreloadNone,
                                                                1, warnings));
    EXPECT_FALSE(
        CSetParamEditBase::CheckStrainFromImagePreload(ModeDisp, m_Controller, PreloadEvery, 1, warnings));
    EXPECT_TRUE(CSetParamEditBase::CheckStrainFromImagePreload(ModeDispFromImage, m_Controller, PreloadEvery,
                                                               1, warnings));
    EXPECT_EQ(warnings, "Warning:  Using Preloads with Strain from Image\n\tRequires Force Control Max. "
                        "Velocity\n\tTo be set to 4 or less.\n\t(see: Motion Control from Settings menu)\n");
}

TEST_F(SetParamEditBaseCheckTest, CameraQuestionForFastImageRates)
{
    HeadlessUiService ui;
    int sheets = 0;
    // No camera is given, so the size in the questions stays at the default 2048x2048. The
    // callback counts how often the hardware settings sheet would open.
    CSetParamEditBase withSheet(m_Controller.m_Axes, m_Controller, nullptr, {}, ui, [&sheets] { ++sheets; });
    // No question for other rates.
    EXPECT_EQ(withSheet.AskCameraRate(6), 0);
    // Image index 6 is 10 Hz, the highest rate the warning below recommends, so nothing is asked
    // and no answer had to be queued.
    EXPECT_TRUE(ui.Questions().empty());

    ui.QueueAnswer(IDYES); // Apply Anyway
    EXPECT_EQ(withSheet.AskCameraRate(8), 0);
    // Taken as a copy, so it remains the 25 Hz question (index 8) while later calls record more.
    const MessageBoxRequest asked = ui.Questions().back();
    EXPECT_EQ(asked.text,
              "Warning:\nAt this camera resolution (2048x2048)\nand 25 Hz Image Output Frequency\nyour "
              "system may not be able to capture or save all images.\n\nVeltrane recommends:\nLowering "
              "Camera Resolution (Settings->Hardware)\nOr reducing image output frequency to 10Hz or "
              "lower.");
    // The third button, Cancel, is the default, so pressing Enter at once does not apply the
    // doubtful rate.
    EXPECT_EQ(asked.flags, MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONEXCLAMATION);
    EXPECT_EQ(asked.replacementTexts[17], "Apply Anyway");
    EXPECT_EQ(asked.replacementTexts[9], "Reduce Camera Resolution");
    EXPECT_EQ(asked.replacementTexts[1], "Reduce Image Output Frequency");
    ui.QueueAnswer(IDCANCEL);
    EXPECT_EQ(withSheet.AskCameraRate(8), 1);
    EXPECT_EQ(sheets, 0);
    ui.QueueAnswer(IDNO);
    // Choosing the resolution opens the sheet and still returns 1: the editor stays open so that
    // the set can be looked at again after the change.
    EXPECT_EQ(withSheet.AskCameraRate(8), 1);
    EXPECT_EQ(sheets, 1);

    // Index 10 is 50 Hz, where the question is an error and offers no way to go on. Yes now means
    // the resolution change, not "Apply Anyway", and both answers return 1.
    ui.QueueAnswer(IDYES); // Reduce Camera Resolution
    EXPECT_EQ(withSheet.AskCameraRate(10), 1);
    EXPECT_EQ(ui.Questions().back().text,
              "Error:\n50 Hz Image Output Frequency is not supported at this camera resolution (2048x2048)");
    EXPECT_EQ(sheets, 2);
    ui.QueueAnswer(IDNO);
    EXPECT_EQ(withSheet.AskCameraRate(10), 1);
    EXPECT_EQ(sheets, 2);

    // Without the hardware settings sheet no resolution change is offered.
    CSetParamEditBase without(m_Controller.m_Axes, m_Controller, nullptr, {}, ui);
    ui.QueueAnswer(IDOK);
    EXPECT_EQ(without.AskCameraRate(8), 0);
    // With one choice fewer the box has just OK and Cancel. OK takes the role of "Apply Anyway"
    // and returns 0, and Cancel, now the second button, is again the default.
    EXPECT_EQ(ui.Questions().back().flags, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.Questions().back().replacementTexts[11], "Apply Anyway");
    ui.QueueAnswer(IDCANCEL);
    EXPECT_EQ(without.AskCameraRate(8), 1);
}

} // namespace
} // namespace brascot
