// The image scale tool offscreen against the emulated second-generation
// controller, with its manual-control loop running.
#include "brascot/ui/image_scale_calibration_dlg.h"

#include "brascot/core/image_scale_model.h"
#include "brascot/ui/gen2_loop_fixture.h"
#include "collections/display.h"
#include "devices/controller_command.h"
#include "platform/ui_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brascot {
namespace {

class ImageScaleDlgTest : public Gen2LoopFixture
{
protected:
    // Reads the scale from the emulated controller's own memory, not from the dialog or
    // m_Controller, so a match proves that the value was really written there.
    float StoredScale()
    {
        float scale = 0.0f;
        Machine([&](emulators::Gen2State& s) { scale = s.eepromFloats[4874]; });
        return scale;
    }
    // Builds the dialog on the fixture's controller, display and timers. The model keeps using
    // these members, so the dialog must go first; as a local of the test body it does.
    std::unique_ptr<CImageScaleCalibrationDlg> Open()
    {
        // The test's log as no one else changes it: its writes are recorded here.
        auto model = std::make_unique<ImageScaleModel>(
            controls::SharedLogEdit([] { return std::string(); }, ""),
            [this](float scale) {
                // Recorded before the answer is given, so an attempt that is answered with a
                // failure counts as well.
                m_Logged.push_back(scale);
                return m_LogFailure;
            },
            &m_Controller, &m_Display, m_Ui, m_Timers);
        auto dialog = std::make_unique<CImageScaleCalibrationDlg>(std::move(model), m_Ui);
        dialog->show();
        return dialog;
    }

    orbisk::HeadlessDisplay m_Display{orbisk::DisplayVideo};
    std::vector<float> m_Logged;
    std::string m_LogFailure; // what the test's log answers; empty: written
};

TEST_F(ImageScaleDlgTest, CrossHairsHalfAMillimetreApartStoreFourHundredPixelsPerMillimetre)
{
    // Seeded before Connect and ReadImageScale, so that the controller object picks up 0.4 as the
    // previous value.
    Machine([](emulators::Gen2State& s) { s.eepromFloats[4874] = 0.4f; });
    Connect();
    m_Controller.ReadImageScale(); // as the document's start-up of the controller does
    // The box is switched on before the dialog opens, to show that opening hides it and closing
    // brings it back.
    m_Display.ChangeOverlay([](orbisk::DisplayOverlay& overlay) { overlay.m_ShowBox = true; });
    std::unique_ptr<CImageScaleCalibrationDlg> dialog = Open();
    // The stored 0.4 is shown as 400: the dialog's figure is per millimetre and a thousand times
    // the stored one.
    EXPECT_EQ(dialog->Previous()->text(), "400");
    EXPECT_EQ(dialog->UnitLabel()->text(), "mm");
    EXPECT_EQ(dialog->StepCaption()->text(), "3. Pixels Per mm");
    const orbisk::DisplayOverlay shown = m_Display.Overlay();
    EXPECT_TRUE(shown.m_ShowMarker1 && shown.m_ShowMarker2);
    EXPECT_FALSE(shown.m_ShowBox);

    // 400 pixels per mm over 0.5 mm means that the markers stand 200 pixels apart: 200 / 0.5 =
    // 400.
    dialog->Distance()->setText("0.5");
    QTest::mouseClick(dialog->CalculateButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->Calculated()->text(), "400");
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    // Checked before any waiting, so the hold must be posted within the click itself. It is
    // withdrawn by the time the status reads "Success."
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Status()->text() == "Success."; }, 10000));
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    EXPECT_EQ(StoredScale(), 0.4f);
    // The log gets the stored form, 0.4, and not the 400 shown in the dialog.
    EXPECT_EQ(m_Logged, std::vector<float>{0.4f});
    EXPECT_TRUE(m_Ui.Questions().empty());

    // Destroying the dialog is what restores the overlay: both markers go and the box returns.
    dialog.reset();
    const orbisk::DisplayOverlay after = m_Display.Overlay();
    EXPECT_FALSE(after.m_ShowMarker1 || after.m_ShowMarker2);
    EXPECT_TRUE(after.m_ShowBox);
}

TEST_F(ImageScaleDlgTest, ALogThatCannotBeWrittenIsShownAndIsNoSuccess)
{
    Connect();
    m_LogFailure = "The image scale was stored in the controller,\nbut not in the test's image scale log:";
    std::unique_ptr<CImageScaleCalibrationDlg> dialog = Open();
    dialog->Distance()->setText("0.5");
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    // Waits for any status text, not for the expected one, so a wrong outcome fails in the next
    // line with its text instead of running into the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Status()->text().isEmpty(); }, 10000));
    EXPECT_EQ(dialog->Status()->text(), "Log not written.");
    EXPECT_EQ(m_Logged.size(), 1u);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, m_LogFailure);
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_ICONERROR);
}

TEST_F(ImageScaleDlgTest, ADistanceOfZeroOrLessChangesNothing)
{
    Connect();
    std::unique_ptr<CImageScaleCalibrationDlg> dialog = Open();
    EXPECT_EQ(dialog->UnitLabel()->text(), "mm");
    for (const char* distance : {"0", "-0.5"}) {
        dialog->Distance()->setText(distance);
        QTest::mouseClick(dialog->CalculateButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->Calculated()->text(), "0");
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    }
    // Two distances times two buttons: each of the four clicks reports the error once.
    ASSERT_EQ(m_Ui.Questions().size(), 4u);
    EXPECT_EQ(m_Ui.Questions().back().text, "Error: Distance must be greater than 0");
    // This test never seeds the scale, so 1 is the emulator's starting value, left untouched.
    EXPECT_EQ(StoredScale(), 1.0f);
    EXPECT_TRUE(m_Logged.empty());
}

} // namespace
} // namespace brascot
