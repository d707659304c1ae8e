/*
 * Exercises the set editor's rules without a window: each test prepares a controller, a protocol
 * set and sometimes a camera, opens a model on them, changes the model's fields as the controls
 * would, and calls its handlers or Ok. Open copies the prepared state into a Machine, so the set,
 * the camera and the data link flag must be arranged before it is called. Results are read from
 * three places: the model's lists and positions, the message boxes recorded by the headless UI
 * service, and the caller's set, which must stay unchanged whenever Ok returns false.
 */
#include "brascot/core/set_edit_model.h"

#include "brascot/core/set_edit_test_fixture.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brascot {
namespace {

using namespace orbisk;
using testing::MakeAxis;
using testing::RatedCamera;
using testing::RecordedGen2;
using testing::UnitBits;
using Texts = std::vector<std::string>;

constexpr uint16_t kPositionUnits = UnitBits({kUnitPercent, kUnitMicrometre});
constexpr uint16_t kLoadUnits = UnitBits({kUnitMillinewton, kUnitNewton});

class SetEditModelTest : public testing::MachineCodesTest
{
protected:
    // The base SetUp must run first, because it selects the machine codes that the unit lists and
    // velocity limits depend on. Y offers micrometres alone, so its unit list is shorter than X's.
    void SetUp() override
    {
        MachineCodesTest::SetUp();
        m_Controller.m_Axes = {MakeAxis("X", 3, kPositionUnits, kLoadUnits),
                               MakeAxis("Y", 3, UnitBits({kUnitMicrometre}), kLoadUnits),
                               MakeAxis("Z", 3, kPositionUnits, kLoadUnits)};
        m_Set.name = "Precon1";
        m_Set.magnitude[0] = 10.0; // 10 % of 5000 um
    }
    // Builds a fresh model from the current m_Set and destroys the one opened before. References
    // taken from an earlier Open, including those to its axes, must not be used afterwards.
    SetEditModel& Open(int axes = 1)
    {
        SetEditModel::Machine machine;
        machine.axes = &m_Controller.m_Axes;
        machine.controller = &m_Controller;
        machine.camera = m_Camera.get();
        machine.sizes = {5000.0, 4000.0, 0.0};
        machine.hasDataLink = m_DataLink;
        // The handler dereferences m_Camera, so a test that sets m_Sheet has to create a camera
        // too. The changed frame rate lets a test see that the model read the camera again.
        if (m_Sheet)
            machine.openHardwareSettings = [this] {
                ++m_SheetsShown;
                m_Camera->m_FrameRate = 10.0;
            };
        m_Model = std::make_unique<SetEditModel>(axes, m_Set, machine, m_Ui);
        return *m_Model;
    }
    // Returns void because ASSERT_NE needs that. A text that is not in the list ends this helper,
    // not the calling test, and leaves the position as it was.
    static void Choose(std::vector<std::string>& list, int& position, const std::string& text)
    {
        const auto found = std::find(list.begin(), list.end(), text);
        ASSERT_NE(found, list.end()) << text;
        position = static_cast<int>(found - list.begin());
    }
    // Collects the texts of the questions since the test began, so a later call also returns the
    // earlier ones.
    std::vector<std::string> QuestionTexts() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& question : m_Ui.Questions())
            texts.push_back(question.text);
        return texts;
    }

    RecordedGen2 m_Controller;
    ProtocolSet m_Set;
    HeadlessUiService m_Ui;
    std::unique_ptr<RatedCamera> m_Camera;
    bool m_DataLink = false;
    bool m_Sheet = false;
    int m_SheetsShown = 0;
    std::unique_ptr<SetEditModel> m_Model;
};

TEST_F(SetEditModelTest, OpensWithTheSetsChoices)
{
    m_Set.function[0] = FunctionSinusoid;
    m_Set.preloadType[0] = PreloadFirst;
    m_Set.preloadMagnitude[0] = 1500.0;
    // With newtons as the only load unit, the preload label and factor change to N: the stored
    // 1500 is divided by 1000 and shown as 1.5.
    m_Controller.m_Axes[0].loadUnitMask = UnitBits({kUnitNewton});
    SetEditModel& model = Open();
    const SetEditAxis& x = model.m_Axes[0];
    EXPECT_EQ(x.caption, "X Axis");
    EXPECT_EQ(x.modes, (Texts{"Displacement", "Force"}));
    EXPECT_EQ(x.mode, 0);
    EXPECT_EQ(x.functions, (Texts{"Ramp", "Sinusoid"}));
    EXPECT_EQ(x.function, 1);
    EXPECT_EQ(x.units, (Texts{"%", "um"}));
    EXPECT_EQ(x.unit, 0);
    EXPECT_EQ(x.preloadLabel, "Preload Magnitude (N)");
    EXPECT_FLOAT_EQ(x.preload, 1.5f);
    EXPECT_EQ(model.m_DataFrequencies.front(), "100"); // 100 samples/s
    EXPECT_EQ(model.m_DataFrequencies[static_cast<size_t>(model.m_DataFrequency)], "1");
    EXPECT_EQ(model.m_ImageFrequencies[static_cast<size_t>(model.m_ImageFrequency)], "1");
    EXPECT_FALSE(model.m_DoNotStretch);
    EXPECT_TRUE(model.HasSendGroup());
    EXPECT_FALSE(model.SendGroupVisible());
    EXPECT_FALSE(model.SameAsXVisible());

    // A force set on an axis that has only force from image finds that mode.
    m_Set.mode[0] = ModeForce;
    m_Set.units[0] = kUnitMillinewton;
    m_Controller.m_Axes[0].channelMask = kAxisForceFromImage;
    m_Controller.m_Axes[0].loadUnitMask = kLoadUnits;
    m_DataLink = true;
    SetEditModel& force = Open();
    EXPECT_EQ(force.m_Axes[0].modes, (Texts{"Force From Image"}));
    EXPECT_EQ(force.m_Axes[0].mode, 0);
    EXPECT_EQ(force.m_Axes[0].units, (Texts{"mN", "N"}));
    EXPECT_EQ(force.m_Axes[0].unit, 0);
    EXPECT_TRUE(force.SendGroupVisible());
}

TEST_F(SetEditModelTest, ValuesTheListsDoNotOfferMustBeChosen)
{
    m_Set.dataFrequencyIndex = 4; // "60" is never offered
    SetEditModel& model = Open();
    EXPECT_EQ(model.m_DataFrequency, -1);
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(QuestionTexts(), (Texts{"Please choose a value for Data Output Frequency (Hz)."}));
    EXPECT_EQ(m_Set.dataFrequencyIndex, 4);
    // Ok stores the table index, not the list position: "10" is the fifth entry of this list
    // (position 4) but has index 9 in the table of data frequencies.
    Choose(model.m_DataFrequencies, model.m_DataFrequency, "10");
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(m_Set.dataFrequencyIndex, 9);
}

TEST_F(SetEditModelTest, NamesAndSendTextsTheTestFileCannotStoreAreRefused)
{
    SetEditModel& model = Open();
    // The last name has neither a tab nor a line break; the character run "[_]" is refused with
    // the same message.
    for (const char* name : {"", "Two\tWords", "A[_]B"}) {
        model.m_Name = name;
        EXPECT_FALSE(model.Ok()) << name;
    }
    // A space is allowed in the name but not in the text to send, so the next refusal comes from
    // the send text alone.
    model.m_Name = "Hold A";
    model.m_SendComText = "two words";
    EXPECT_FALSE(model.Ok());
    const std::string name = "Please enter a name without tabs or line breaks.";
    EXPECT_EQ(
        QuestionTexts(),
        (Texts{name, name, name, "Please enter the text to send as one word of at most 79 characters."}));
    EXPECT_EQ(m_Set.name, "Precon1");
    model.m_SendComText = std::string(79, 'x');
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(m_Set.name, "Hold A");
}

TEST_F(SetEditModelTest, DoNotStretchAndDoNotRecoverKeepTheirDurations)
{
    m_Set.stretchDuration = 0.0;
    SetEditModel& model = Open();
    EXPECT_TRUE(model.m_DoNotStretch);
    EXPECT_FALSE(model.StretchEditable());
    EXPECT_FALSE(model.m_DoNotRecover);
    model.m_DoNotStretch = false;
    model.OnDoNotStretch();
    EXPECT_FLOAT_EQ(model.m_Stretch, 10.0f);
    EXPECT_TRUE(model.StretchEditable());
    // The 4 seconds are not remembered: ticking the box sets the duration to 0, and clearing it
    // gives 10 again.
    model.m_Recovery = 4.0f;
    model.m_DoNotRecover = true;
    model.OnDoNotRecover();
    EXPECT_FLOAT_EQ(model.m_Recovery, 0.0f);
    model.m_DoNotRecover = false;
    model.OnDoNotRecover();
    EXPECT_FLOAT_EQ(model.m_Recovery, 10.0f);
}

TEST_F(SetEditModelTest, ModeChangesRefillFunctionsAndUnits)
{
    SetEditModel& model = Open();
    SetEditAxis& x = model.m_Axes[0];
    x.unit = 1;
    Choose(x.modes, x.mode, "Force");
    model.OnModeChanged(0);
    EXPECT_EQ(x.functions[static_cast<size_t>(x.function)], "Ramp");
    EXPECT_EQ(x.units, (Texts{"mN", "N"}));
    EXPECT_EQ(x.unit, 1); // the position stays
    Choose(x.modes, x.mode, "Displacement");
    model.OnModeChanged(0);
    EXPECT_EQ(x.functions[static_cast<size_t>(x.function)], "Sinusoid");
    // The model reads the axis's units again at each mode change. Only "um" is left at position 0,
    // so the old position 1 no longer exists and the selection is dropped rather than moved.
    m_Controller.m_Axes[0].positionUnitMask = UnitBits({kUnitMicrometre});
    x.unit = 1;
    model.OnModeChanged(0);
    EXPECT_EQ(x.unit, -1); // the list got shorter
}

TEST_F(SetEditModelTest, RefusedSetsShowEveryFailureInOneBoxAndChangeNothing)
{
    // Stretching 5000 um in the 0.1 s entered below needs 50000 um/s against a limit of 2500, and
    // 0.1 s is also under the 0.25 s minimum.
    m_Set.magnitude[0] = 100.0; // 5000 um
    // Index 15 is "None", 0 Hz, so the set's image rate of 1 Hz (index 4) exceeds it.
    m_Set.dataFrequencyIndex = 15;
    // A capacity of 250 stands for 2.50 N, or 2500 in the unit of the preload, which the 3000
    // entered below exceeds.
    m_Controller.m_LoadCells[0].capacity = 250.0;
    const ProtocolSet before = m_Set;
    SetEditModel& model = Open();
    model.m_Stretch = 0.1f;
    model.m_Axes[0].preloadType = PreloadEvery;
    model.m_Axes[0].preload = 3000.0f;
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(
        QuestionTexts(),
        (Texts{"Error:  Minimum non-zero Stretch duration = 0.25 S\nError:  Image Output Frequency Must not "
               "exceed Data Output Frequency\nError:  Maximum X Stretch Velocity = 2500 um/S\nError:  "
               "Specified Preload\nIs Greater than Load Cell capacity of 2.50N\n"}));
    EXPECT_EQ(m_Ui.Questions()[0].flags, MB_OK);
    // The caller's set, preloads included, is as it was: Cancel keeps it.
    EXPECT_EQ(m_Set.preloadType[0], before.preloadType[0]);
    EXPECT_EQ(m_Set.preloadMagnitude[0], before.preloadMagnitude[0]);
    EXPECT_EQ(m_Set.stretchDuration, before.stretchDuration);

    // With "NoErrors" the set is written as entered, without a question.
    m_Controller.m_NoErrors = true;
    // The same refused entries now pass, and the question count stays at the one box from the
    // first attempt.
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(m_Ui.Questions().size(), 1u);
    // The field is a float, so the set receives the widened 0.1f, which differs from the double
    // 0.1. Comparing with the plain literal would fail.
    EXPECT_EQ(m_Set.stretchDuration, static_cast<double>(0.1f));
    EXPECT_EQ(m_Set.preloadType[0], PreloadEvery);
    EXPECT_DOUBLE_EQ(m_Set.preloadMagnitude[0], 3000.0);
    EXPECT_EQ(m_Set.dataFrequencyIndex, 15);
    EXPECT_EQ(m_Set.imageFrequencyIndex, 4);
}

TEST_F(SetEditModelTest, OkWritesTheFieldsInSinglePrecision)
{
    m_DataLink = true;
    SetEditModel& model = Open();
    model.m_Name = "HoldA";
    model.m_Axes[0].magnitude = 12.3f;
    model.m_Hold = 1.1f;
    model.m_Rest = 2.2f;
    model.m_Repetitions = 7;
    model.m_SendCom = true;
    model.m_SendComText = "GO";
    Choose(model.m_Axes[0].functions, model.m_Axes[0].function, "Sinusoid");
    Choose(model.m_Axes[0].units, model.m_Axes[0].unit, "um");
    ASSERT_TRUE(model.Ok());
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Set.name, "HoldA");
    EXPECT_EQ(m_Set.magnitude[0], static_cast<double>(12.3f));
    EXPECT_EQ(m_Set.holdTime, static_cast<double>(1.1f));
    EXPECT_EQ(m_Set.restTime, static_cast<double>(2.2f));
    EXPECT_EQ(m_Set.repetitions, 7);
    EXPECT_EQ(m_Set.function[0], FunctionSinusoid);
    EXPECT_EQ(m_Set.units[0], kUnitMicrometre);
    EXPECT_TRUE(m_Set.sendCom);
    EXPECT_EQ(m_Set.sendComText, "GO");
}

TEST_F(SetEditModelTest, FastImageRatesAskAboutTheCamera)
{
    // At 30 frames per second the list offers 25 Hz but not 50 Hz, which needs at least 40. The
    // data rate of 100 Hz keeps the check of image against data frequency from failing first.
    m_Camera = std::make_unique<RatedCamera>(30.0, 1024, 768);
    m_Set.dataFrequencyIndex = 3;  // 100 Hz
    m_Set.imageFrequencyIndex = 8; // 25 Hz
    m_Sheet = true;
    SetEditModel& model = Open();
    ASSERT_EQ(model.m_ImageFrequencies[static_cast<size_t>(model.m_ImageFrequency)], "25");

    m_Ui.QueueAnswer(IDCANCEL); // Reduce Image Output Frequency
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(m_Ui.Questions().back().text.rfind("Warning:\nAt this camera resolution (1024x768)\n", 0), 0u);
    EXPECT_EQ(m_Set.imageFrequencyIndex, 8);
    // The model still holds index 8 in its own copy. Setting the caller's set to 4 makes the next
    // checks meaningful: 4 means that Ok wrote nothing, 8 that it wrote.
    m_Set.imageFrequencyIndex = 4;

    m_Ui.QueueAnswer(IDNO); // Reduce Camera Resolution: the sheet, then the camera read again
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(m_SheetsShown, 1);
    EXPECT_DOUBLE_EQ(model.CameraFrameRate(), 10.0);
    EXPECT_EQ(m_Set.imageFrequencyIndex, 4);

    // The question comes up again although the camera now runs at 10 frames per second, because
    // the selected rate is still 25 Hz. This time the answer lets Ok finish.
    m_Ui.QueueAnswer(IDYES); // Apply Anyway
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(m_Set.imageFrequencyIndex, 8);
}

TEST_F(SetEditModelTest, StrainFromImageWarningIsShownAndTheSetKept)
{
    m_Controller.m_Axes[0].channelMask = kAxisPositionChannel | kAxisStrainFromImage;
    m_Set.mode[0] = ModeDispFromImage;
    // The warning needs a velocity setting above 4 together with a preload type other than none; 8
    // meets the first condition. It is shown, but unlike an error it does not stop Ok.
    m_Controller.m_MotionSettings.velocity[0] = 8;
    SetEditModel& model = Open();
    model.m_Axes[0].preloadType = PreloadFirst;
    EXPECT_TRUE(model.Ok());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("Warning:  Using Preloads with Strain from Image\n", 0), 0u);
    EXPECT_EQ(m_Set.preloadType[0], PreloadFirst);
    EXPECT_EQ(m_Set.mode[0], ModeDispFromImage);
}

TEST_F(SetEditModelTest, TwoAxesCopyXAndSkipAnAxisWithoutModes)
{
    SetMachine(kSystemSylvaran, 0);
    EXPECT_FALSE(Open(2).SameAsXVisible()); // a planar biaxial machine only
    SetMachine(kSystemPryllox, 0);
    SetEditModel& model = Open(2);
    EXPECT_TRUE(model.SameAsXVisible());
    EXPECT_EQ(model.m_Axes[1].caption, "Y Axis");
    EXPECT_EQ(model.m_Axes[1].units, (Texts{"um"}));

    SetEditAxis& x = model.m_Axes[0];
    Choose(x.units, x.unit, "um");
    x.magnitude = 250.0f;
    x.preloadType = PreloadEvery;
    x.preload = 12.0f;
    // List positions are copied, not texts, so the result depends on the length of Y's own lists.
    model.OnSameAsX();
    const SetEditAxis& y = model.m_Axes[1];
    EXPECT_EQ(y.mode, 0);
    EXPECT_EQ(y.unit, -1); // X's second position is not in Y's one-entry list
    EXPECT_EQ(y.function, x.function);
    EXPECT_FLOAT_EQ(y.magnitude, 250.0f);
    EXPECT_EQ(y.preloadType, PreloadEvery);
    EXPECT_FLOAT_EQ(y.preload, 12.0f);
    Choose(x.units, x.unit, "%");
    model.OnSameAsX();
    EXPECT_EQ(model.m_Axes[1].unit, 0);

    // An axis with an empty channel mask still gets "Displacement" in its mode list but is
    // disabled. Its stored 5 and 30 are opened as zero, and Ok writes those zeros back to the
    // caller's set.
    m_Controller.m_Axes[1].channelMask = 0;
    m_Set.magnitude[1] = 5.0;
    m_Set.preloadType[1] = PreloadFirst;
    m_Set.preloadMagnitude[1] = 30.0;
    SetEditModel& without = Open(2);
    EXPECT_FALSE(without.m_Axes[1].enabled);
    EXPECT_FLOAT_EQ(without.m_Axes[1].magnitude, 0.0f);
    EXPECT_FLOAT_EQ(without.m_Axes[1].preload, 0.0f);
    EXPECT_EQ(without.m_Axes[1].modes, (Texts{"Displacement"}));
    ASSERT_TRUE(without.Ok());
    EXPECT_EQ(m_Set.magnitude[1], 0.0);
    EXPECT_EQ(m_Set.preloadMagnitude[1], 0.0);
}

TEST_F(SetEditModelTest, ThreeAxesCheckEveryAxisAndLeaveTheSendLineAlone)
{
    // Source kind 5 marks the axis as a pressure regulator, which turns off its preload and makes
    // Ok compare its magnitude with the regulator's capacity.
    m_Controller.m_Axes[2] = MakeAxis("Inflate", 3, kPositionUnits, UnitBits({kUnitKiloPascal}), 5);
    m_Set.sendCom = true;
    m_Set.sendComText = "KEEP";
    m_Set.magnitude[1] = 9000.0; // um in 1 s on Y: too fast
    m_Set.units[1] = kUnitMicrometre;
    SetEditModel& model = Open(3);
    EXPECT_FALSE(model.HasSendGroup());
    EXPECT_FALSE(model.m_Axes[2].preloadEnabled);
    EXPECT_TRUE(model.m_Axes[0].preloadEnabled);
    EXPECT_EQ(model.m_Axes[2].caption, "Inflate Axis");
    model.m_Stretch = 1.0f;
    // The capacity is read when Ok checks, so it can still change after Open. 1 psi is 6.89 kPa:
    // the 10 kPa entered below is refused, and the later 6 kPa passes.
    m_Controller.m_RegulatorCapacity = 1.0; // psi
    Choose(model.m_Axes[2].modes, model.m_Axes[2].mode, "Force");
    model.OnModeChanged(2);
    Choose(model.m_Axes[2].units, model.m_Axes[2].unit, "kPa");
    model.m_Axes[2].magnitude = 10.0f;
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(QuestionTexts(),
              (Texts{"Error:  Maximum Y Stretch Velocity = 2500 um/S\nError:  Specified Magnitude "
                     "is Greater than Pressure Regulator \nCapacity of 6.89 kPa\n"}));

    // Over 10 s the 9000 um on Y need 900 um/s, well under 2500, so the longer stretch clears the
    // velocity error.
    model.m_Stretch = 10.0f;
    model.m_Axes[2].magnitude = 6.0f;
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(m_Set.mode[2], ModeForce);
    EXPECT_EQ(m_Set.units[2], kUnitKiloPascal);
    EXPECT_EQ(m_Set.magnitude[2], 6.0);
    // The three-axis editor has no send group, so Ok must carry the set's send line through
    // unchanged.
    EXPECT_TRUE(m_Set.sendCom);
    EXPECT_EQ(m_Set.sendComText, "KEEP");
}

} // namespace
} // namespace brascot
