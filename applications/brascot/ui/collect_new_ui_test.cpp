// The road of a new test through the real windows, offscreen: Collect New,
// "Create Test From Template" with the shipped Demo, and the test open on the
// simulated machine.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/hardware_camera_page.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/new_test_dlg.h"
#include "brascot/ui/started_app_fixture.h"
#include "cameras/camera.h"
#include "collections/collection.h"
#include "images/test_scratch_folder.h"
#include "testing/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class CollectNewUiTest : public orbisk::ScratchFolder
{
};

TEST_F(CollectNewUiTest, ANewTestFromTheDemoTemplateOpensOnTheSimulatedMachine)
{
    StartedBrascot brascot;
    brascot.profile.SetString("Settings", "TestWorkingDir", (m_Folder / "Data").string());
    CMainFrame* frame = brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotApp& app = brascot.app;
    orbisk::HeadlessUiService& ui = brascot.ui;
    frame->RefreshCommands();
    ASSERT_TRUE(frame->Action(ID_COLLECT_NEW)->isEnabled());

    // The operator names the test and keeps the preselected Demo.
    QString templateShown;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CNewTestDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        answer.stop();
        templateShown = dialog->TemplateList()->currentText();
        dialog->TestName()->setText(QStringLiteral("Road1"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    answer.start();
    frame->RunCommand(ID_COLLECT_NEW);

    const fs::path folder = m_Folder / "Data" / "Road1";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.Documents().size() == 1 && frame->MachineToolbar() != nullptr; }, 20000));
    EXPECT_EQ(templateShown, "Demo");
    EXPECT_EQ(orbisk::test::ReadFileBytes(folder / "Road1.tst"),
              orbisk::test::ReadFileBytes(app.GetRootFolder() / "Templates" / "Demo.tmt"));
    EXPECT_TRUE(fs::is_directory(folder / "Tracking"));
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_EQ(app.Documents()[0]->GetTitle(), "Road1.tst");

    EXPECT_FALSE(frame->MdiArea()->subWindowList().isEmpty());
    // Running it is offered once the machine is ready.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return app.Documents()[0]->m_bCollectNewEnabled &&
                   (frame->RefreshCommands(), frame->Action(ID_EXECUTE)->isEnabled());
        },
        20000));
    // The Demo's camera takes a shutter the camera page recommends.
    const auto camera = app.Documents()[0]->GetCollection()->m_Cameras.find(1);
    ASSERT_NE(camera, app.Documents()[0]->GetCollection()->m_Cameras.end());
    EXPECT_GT(camera->second->ReadShutter(), 0.0);
    EXPECT_LE(camera->second->ReadShutter(), CameraPageModel::kRecommendedShutterMs);

    ASSERT_TRUE(brascot.CloseAll());
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
}

} // namespace
} // namespace brascot
