/*
 * Checks the factor conversions and layouts on their own, then runs the programmer against an
 * emulated second-generation controller. The fixture connects and lets the manual-control loop
 * hold at once, while a hand-driven timer decides when an access ends. Each access therefore needs
 * a Settle before the next one, or the model would drop the second request. Results are checked in
 * the model's fields and status, in the frames sent and in the emulated memory.
 */
#include "brascot/core/srom_program_model.h"

#include "brascot/core/deferred_calls.h"
#include "platform/number_text.h"
#include "testing/emulated/gen2_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace brascot {
namespace {

TEST(SromSettings, ConvertBetweenLoadCellAndGaugeFactors)
{
    // The expected value follows from 2.0 × 0.3182 × 100 × 5 / 9.80665 = 32.4474. The next check
    // converts it back, so a change to one of the two formulas alone fails.
    EXPECT_NEAR(SromGaugeFactor(2.0, 100.0, 5.0), 32.4474, 1e-4);
    EXPECT_NEAR(SromLoadCellFactor(SromGaugeFactor(2.0, 100.0, 5.0), 100.0, 5.0), 2.0, 1e-12);
    EXPECT_NEAR(SromForceResolution(1.0, 1000.0, 2.0, 100.0, 5.0), 9.80665, 1e-9);
    // The direction enters only as a sign: the same inputs with -1 give the same size, negated.
    EXPECT_NEAR(SromForceResolution(-1.0, 1000.0, 2.0, 100.0, 5.0), -9.80665, 1e-9);
    // A control box without excitation or system factor gives nothing to show or program.
    EXPECT_EQ(SromNumberText(SromLoadCellFactor(30.0, 100.0, 0.0)), "-");
    EXPECT_EQ(SromNumberText(SromGaugeFactor(2.0, 0.0, 5.0)), "-");
    EXPECT_EQ(SromNumberText(SromForceResolution(1.0, 1000.0, 0.0, 100.0, 5.0)), "-");
    EXPECT_EQ(SromNumberText(2.5), "2.500000");
}

TEST(SromSettings, ResultWordsAndTheLayoutOfEachSensorType)
{
    EXPECT_EQ(SromResultWord(1), "success");
    EXPECT_EQ(SromResultWord(-1), "not detected");
    EXPECT_EQ(SromResultWord(0), "ERROR");
    EXPECT_EQ(EepromResultWord(0), "not programmed");
    // Channel indices start at 0, so index 7 is the eighth channel, which the status line calls
    // Axis 8.
    EXPECT_EQ(SromChannelNames()[7], "AN2");

    const SromTypeLayout thermistor = SromLayoutOfType(5);
    EXPECT_EQ(thermistor.factorLabels,
              (std::array<std::string, 4>{"constant (d)", "linear (c)", "quadratic (b)", "cubic (a)"}));
    EXPECT_FALSE(thermistor.directionShown);
    EXPECT_TRUE(thermistor.directions.empty());
    // A thermistor's gauge factor must stay editable, because DoProgram writes it as typed instead
    // of computing it.
    EXPECT_TRUE(thermistor.gaugeFactorEditable);

    const SromTypeLayout tension = SromLayoutOfType(1);
    EXPECT_TRUE(tension.typicalNotesShown);
    EXPECT_EQ(tension.directions, (std::vector<std::string>{"Tension Pos", "Tension Neg"}));
    EXPECT_EQ(tension.factorLabels[2], "Load Cell Factor (mV/V excitation FullScale)");
    EXPECT_EQ(SromLayoutOfType(3).directions, (std::vector<std::string>{"CCW Pos", "CCW Neg"}));
    EXPECT_EQ(SromLayoutOfType(7).directions, (std::vector<std::string>{"Increase Pos", "Incerase Neg"}));
    // 0 is the undefined type and 8 the first one past the known kinds, so both ends of the range
    // must give an empty layout without failing.
    for (int none : {0, 8})
        EXPECT_TRUE(SromLayoutOfType(none).directions.empty()) << none;
}

// Adds a connected controller and a manual timer to the emulator fixture.
class SromProgramModelTest : public orbisk::Gen2Fixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the controller can connect, and a failed
        // connection ends the test here instead of in every later check.
        orbisk::Gen2Fixture::SetUp();
        ASSERT_EQ(m_Controller.Connect(), 1);
        // The manual-control loop answers every hold at once.
        m_Controller.SetManualHold(true);
    }
    // Lets the access end, as the loop's next round would.
    void Settle() { m_Timers.Advance(0); }
    // Whether a frame sent since `from` has `code` as its second character. Take FrameCount before
    // the action and pass it in, or frames from earlier steps count as well; frames too short to
    // have a second character are skipped.
    bool SentCode(size_t from, char code)
    {
        const std::vector<std::string> frames = FramesSince(from);
        return std::any_of(frames.begin(), frames.end(),
                           [&](const std::string& f) { return f.size() > 1 && f[1] == code; });
    }

    ManualDeferredCalls m_Timers;
};

TEST_F(SromProgramModelTest, ReadShowsTheSensorAndTheControlBoxOfTheChannel)
{
    SromProgramModel model(&m_Controller, m_Ui, m_Timers);
    EXPECT_EQ(model.Status(), "Ready!");
    model.Read();
    // The work is over, but the hold is released by a timer with no delay, which runs only once
    // Settle advances it.
    EXPECT_TRUE(model.IsAccessing());
    Settle();
    EXPECT_FALSE(model.IsAccessing());
    // A count of 0 proves that the loop was really let go; IsAccessing alone only tells that the
    // model dropped its hold object.
    EXPECT_EQ(m_Controller.GetHoldCount(), 0);
    const SromProgramModel::Fields& f = model.Values();
    EXPECT_EQ(model.Status(), "Axis 1 READ: srom success | eeprom success");
    EXPECT_EQ(f.serialNumber, "1001");
    EXPECT_EQ(f.sensorType, 1);
    EXPECT_EQ(f.direction, 0);
    EXPECT_EQ(f.excitation, "5.000000");
    EXPECT_EQ(f.systemFactor, "100.000000");
    // The sensor holds a factory factor of 30, and 500 is the system factor 100 times the
    // excitation 5. The expected text goes through the same formatting as the field, so the two
    // can be compared exactly.
    EXPECT_EQ(f.loadCellFactor, SromNumberText(30.0 * 9.80665 / 0.3182 / 500.0));

    // The last channel has a sensor but no control box entry, so one part of the read succeeds
    // while the other fails.
    model.Edit().channel = 7;
    model.Read();
    Settle();
    EXPECT_EQ(model.Status(), "Axis 8 READ: srom success | eeprom not programmed");
    EXPECT_EQ(model.Values().systemFactor, "0.000000");
    EXPECT_EQ(model.Values().loadCellFactor, "-") << "no system factor to convert with";
}

TEST_F(SromProgramModelTest, ProgrammingWritesTheConvertedFactorAndKeepsItInTheUserList)
{
    SromProgramModel model(&m_Controller, m_Ui, m_Timers);
    SromProgramModel::Fields& f = model.Edit();
    f.channel = 1;
    f.sensorType = 1;
    f.direction = 0;
    // The fraction is deliberate: 4321 is expected in the sensor, in the emulator and in the
    // calibration list.
    f.serialNumber = "4321.9";
    f.fullScale = "1000";
    f.loadCellFactor = "2.0";
    f.noLoad = "0.1";
    f.deflection = "12.1";
    f.excitation = "5";
    f.analogReference = "2.5";
    f.systemFactor = "100";
    // Taken after the fields are filled and before Program, so that only the frames of this access
    // are searched below.
    const size_t before = FrameCount();
    model.Program();
    Settle();
    // With a type and a system factor given, there is nothing to ask about and no value to refuse.
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(model.Status(), "Axis 2 WRITE: srom success | eeprom success");
    EXPECT_EQ(model.Values().gaugeFactor, SromNumberText(SromGaugeFactor(2.0, 100.0, 5.0)));
    // The field holds six decimals, so the parsed value is compared with a tolerance that allows
    // for the rounding.
    EXPECT_NEAR(orbisk::LeadingDouble(model.Values().forceResolution), 9.80665, 1e-5);
    Machine([](emulators::Gen2State& s) {
        EXPECT_EQ(s.loadCells[1].serialNumber, 4321);
        EXPECT_NEAR(s.loadCells[1].factoryFactor, 32.4474, 1e-4);
        // The memory holds single precision, so 12.1 has to be compared as a float.
        EXPECT_FLOAT_EQ(s.loadCells[1].further2, 12.1f);
        EXPECT_EQ(s.loadCells[1].sign, 1);
    });
    EXPECT_TRUE(SentCode(before, 'F')) << "the controller learns the new identity";
    EXPECT_EQ(m_Controller.Calibrations()[0].serialNumber, 4321);
}

TEST_F(SromProgramModelTest, DoubtfulOrUnwritableValuesAskOrRefuse)
{
    SromProgramModel model(&m_Controller, m_Ui, m_Timers);
    SromProgramModel::Fields& f = model.Edit();
    f.sensorType = 0;
    f.systemFactor = "0";
    f.excitation = "5";
    m_Ui.QueueAnswer(orbisk::IDNO);
    size_t before = FrameCount();
    model.Program();
    Settle();
    // Both doubts come in one box. Each warning ends its own line and the question adds two line
    // breaks, which makes the three in the expected text.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(
        m_Ui.Questions()[0].text,
        "Sensor Type is undefined.\nSystem Factor is undefined.\n\n\nWould you like to program anyway?");
    EXPECT_FALSE(SentCode(before, 'm')) << "No programs nothing";

    // Programmed anyway, a zero system factor would give a factor that is no number.
    m_Ui.QueueAnswer(orbisk::IDYES);
    // The type is now defined but the system factor is still 0, so Program asks again, and Yes
    // leads on to the conversion that fails.
    f.sensorType = 1;
    before = FrameCount();
    model.Program();
    Settle();
    // Three boxes in all: the first question, the second question and the refusal, which is an
    // error message and not a question.
    ASSERT_EQ(m_Ui.Questions().size(), 3u);
    EXPECT_EQ(m_Ui.Questions()[2].flags, orbisk::MB_ICONERROR);
    EXPECT_FALSE(SentCode(before, 'm'));
}

TEST_F(SromProgramModelTest, EraseAsksThenClearsTheControlBoxEntry)
{
    SromProgramModel model(&m_Controller, m_Ui, m_Timers);
    m_Ui.QueueAnswer(orbisk::IDNO);
    model.EraseEeprom();
    Settle();
    // No must end before any access starts, so even the status is unchanged.
    EXPECT_EQ(model.Status(), "Ready!");
    m_Ui.QueueAnswer(orbisk::IDYES);
    model.EraseEeprom();
    Settle();
    EXPECT_EQ(model.Status(), "Axis 1 WRITE: eeprom cleared");
    EXPECT_EQ(model.Values().systemFactor, "0.000000");
    // Looks into the emulated controller's memory, so the clearing is seen there and not only in
    // the model's fields.
    Machine([](emulators::Gen2State& s) { EXPECT_EQ(s.memory[0x1540], 0); });
}

TEST_F(SromProgramModelTest, NothingHappensWhileTheLoopDoesNotHold)
{
    m_Controller.SetManualHold(false);
    SromProgramModel model(&m_Controller, m_Ui, m_Timers);
    model.Read();
    // One poll interval more than the hold waits at most, so the attempt has been given up and its
    // release has run by the time of the checks.
    m_Timers.Advance(ControllerHold::kPollMs * (ControllerHold::kMaxPolls + 1));
    EXPECT_EQ(model.Status(), "Ready!");
    EXPECT_FALSE(model.IsAccessing());
    EXPECT_EQ(m_Controller.GetHoldCount(), 0);
}

} // namespace
} // namespace brascot
