// A person closes, one by one, every window of a test or a review they can
// see, through the program as main.cpp builds it, offscreen: the last one
// takes the document with it, as Collect New's close does. A live test then
// stops its machine and lets go of the controller's port.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/review_openings.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/control_panel.h"
#include "brascot/ui/emulated_program_fixture.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/started_app_fixture.h"
#include "controls/veltrane_button.h"
#include "platform/serial_port.h"
#include "platform/ui_service.h"

#include <QImage>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace brascot {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 60000;

// Whether another program could open the controller's port now.
bool PortIsFree(const std::string& port)
{
    orbisk::Serial probe;
    if (probe.Open(port, orbisk::SerialSettings{}) != orbisk::SERIAL_OK)
        return false;
    probe.CloseSerialPort();
    return true;
}

class LastWindowCloseTest : public Gen2ProgramUiTest
{
protected:
    bool AnyMotorMoving()
    {
        bool moving = false;
        Machine([&moving](emulators::Gen2State& state) {
            moving = std::any_of(state.machine.motors.begin(), state.machine.motors.end(),
                                 [](const auto& motor) { return motor.moving; });
        });
        return moving;
    }
    size_t TemplateQuestions() const
    {
        const std::vector<orbisk::MessageBoxRequest> asked = m_Brascot.ui.Questions();
        return std::count_if(asked.begin(), asked.end(), [](const orbisk::MessageBoxRequest& question) {
            return question.text.find("not saved as a template") != std::string::npos;
        });
    }
};

TEST_F(LastWindowCloseTest, TheLastWindowAsksOnceCancelKeepsItThenTheTestStopsAndLetsTheMachineGo)
{
    ASSERT_TRUE(Start());
    CBrascotDoc* test = OpenFromTemplate("Jogged", m_Templates / "Demo.tmt");
    ASSERT_NE(test, nullptr);
    CStageView* stage = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            stage = StageViewOf(*m_Frame);
            return test->m_bResetEnabled && stage != nullptr &&
                   PressStageButton(*stage, QStringLiteral("Insert Below"));
        },
        kWaitMs));
    const std::string port = m_Machine.Emulator().PortPath();
    EXPECT_FALSE(PortIsFree(port));

    // An outward jog held on the control panel.
    auto* panel = m_Frame->findChild<CControlPanel*>();
    ASSERT_NE(panel, nullptr);
    const auto& buttons = panel->Layout().buttons;
    const auto outward = std::find_if(buttons.begin(), buttons.end(), [](const JogButton& button) {
        return button.visible && button.enabled && button.direction == 1;
    });
    ASSERT_NE(outward, buttons.end());
    QWidget* jog = panel->JogButtonWidget(outward->id);
    QTest::mousePress(jog, Qt::LeftButton, Qt::NoModifier, jog->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return AnyMotorMoving(); }, kWaitMs));

    // Every window but the panel goes asking nothing; the panel, the last,
    // asks about the unsaved sequence, and Cancel keeps it with its test.
    std::vector<CChildFrame*> shown = ShownWindowsOf(*m_Frame, *test);
    const auto panelFrame = std::find_if(shown.begin(), shown.end(),
                                         [panel](CChildFrame* child) { return child->View() == panel; });
    ASSERT_NE(panelFrame, shown.end());
    std::rotate(panelFrame, panelFrame + 1, shown.end());
    ASSERT_GT(shown.size(), 2u);
    m_Brascot.ui.QueueAnswer(orbisk::IDCANCEL);
    for (CChildFrame* window : shown)
        window->close();
    EXPECT_EQ(TemplateQuestions(), 1u);
    EXPECT_EQ(ShownWindowsOf(*m_Frame, *test), std::vector<CChildFrame*>{shown.back()});
    ASSERT_EQ(m_Brascot.app.Documents(), std::vector<CBrascotDoc*>{test});

    // No: the test goes, its machine at rest and its port free.
    m_Brascot.ui.QueueAnswer(orbisk::IDNO);
    shown.back()->close();
    EXPECT_EQ(TemplateQuestions(), 2u);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_Brascot.app.Documents().empty() && !m_Brascot.app.DocumentsLeaving(); }, kWaitMs));
    EXPECT_TRUE(m_Frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(AnyMotorMoving());
    EXPECT_TRUE(PortIsFree(port));
    EXPECT_EQ(TemplateQuestions(), 2u);
}

// Each kind of review goes with the last of its windows a person sees,
// asking nothing.
class LastReviewWindowCloseTest : public SimulatedMachineUiTest
{
};

TEST_F(LastReviewWindowCloseTest, EachReviewGoesWithItsLastWindow)
{
    const fs::path test = WriteSimulatedMachineTest();
    ASSERT_FALSE(test.empty());
    const fs::path images = test.parent_path() / "Images";
    fs::create_directories(images);
    const fs::path image = images / "Run1.000001.000.jpg";
    QImage picture(64, 48, QImage::Format_Grayscale8);
    picture.fill(128);
    ASSERT_TRUE(picture.save(QString::fromStdString(image.string())));
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    ReviewOpenings* openings = m_Brascot.app.m_ReviewOpenings;
    ASSERT_NE(openings, nullptr);

    const struct
    {
        const char* review;
        std::function<void()> open;
    } reviews[] = {
        {"protocol", [&] { openings->OpenForProtocolReview(test); }},
        {"image", [&] { openings->OpenForImageReview(test); }},
        {"imported", [&] { openings->OpenImportedImages({image.string()}, images); }},
    };
    for (const auto& [review, open] : reviews) {
        open();
        ASSERT_EQ(m_Brascot.app.Documents().size(), 1u) << review;
        CBrascotDoc* document = m_Brascot.app.Documents()[0];
        ASSERT_FALSE(ShownWindowsOf(*frame, *document).empty()) << review;
        CloseShownWindows(*frame, *document);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_Brascot.app.Documents().empty(); }, kWaitMs)) << review;
        EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty()) << review;
        ASSERT_TRUE(m_Brascot.CloseAll()) << review;
    }
    EXPECT_TRUE(m_Brascot.ui.Questions().empty());
}

} // namespace
} // namespace brascot
