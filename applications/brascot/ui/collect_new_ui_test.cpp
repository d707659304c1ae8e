// The road of a new test through the real windows, offscreen: Collect New,
// "Create Test From Template" with the shipped Demo, and the test open on the
// simulated machine.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/new_test_dlg.h"
#include "brascot/ui/qt_app_windows.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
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

#include <optional>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class CollectNewUiTest : public orbisk::ScratchFolder
{
};

TEST_F(CollectNewUiTest, ANewTestFromTheDemoTemplateOpensOnTheSimulatedMachine)
{
    orbisk::InMemorySettingsStore profile;
    profile.SetString("Settings", "TestWorkingDir", (m_Folder / "Data").string());
    orbisk::HeadlessUiService ui;
    QtDeferredCalls timers;
    CBrascotApp app(profile, ui, timers);
    QtAppWindows windows(app);
    std::optional<bool> started;
    app.InitInstance(windows, {0}, [&](bool ok) { started = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
    CMainFrame* frame = windows.Frame();
    ASSERT_NE(frame, nullptr);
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

    bool closed = false;
    app.CloseAllDocuments([&] { closed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000));
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
}

} // namespace
} // namespace brascot
