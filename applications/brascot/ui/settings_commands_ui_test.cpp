// "Hardware" and "Data Output" through the real windows on the simulated
// machine, offscreen: the sheet holds the manual-control loop while open.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/data_output_settings_dlg.h"
#include "brascot/ui/hardware_settings_sheet.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/started_app_fixture.h"
#include "collections/collection.h"
#include "devices/controller_command.h"
#include "devices/vt_controller.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class SettingsCommandsUiTest : public SimulatedMachineUiTest
{
protected:
    // Runs the command and hands its modal window to `answer` once it shows.
    void WithModal(int command, std::function<void(QWidget*)> answer)
    {
        // RunCommand does not return while its modal window is open, so the answer has to come
        // from inside that window's event loop. The timer looks every 10 ms for an active modal
        // window.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Stopped before answering, so that events handled during the answer cannot start
                // a second one.
                poll.stop();
                answer(modal);
            }
        });
        poll.start();
        m_Frame->RunCommand(command);
        // Ends the polling when the command returned without opening a window. In that case
        // `answer` was never called, and the caller sees its starting values unchanged.
        poll.stop();
    }

    CMainFrame* m_Frame = nullptr;
};

TEST_F(SettingsCommandsUiTest, HardwareAndDataOutputOpenOnTheSimulatedMachine)
{
    const fs::path test = WriteSimulatedMachineTest();
    ASSERT_FALSE(test.empty());
    m_Frame = m_Brascot.Start();
    ASSERT_NE(m_Frame, nullptr);
    CBrascotDoc* document = m_Brascot.Open(test);
    ASSERT_NE(document, nullptr);
    // As Collect New does: the live test's manual control starts.
    document->StartTestThread();
    // The action's state is only brought up to date by RefreshCommands, hence the refresh before
    // each look. qWaitFor keeps handling events meanwhile and gives up after 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return document->m_bCollectNewEnabled &&
                   (m_Frame->RefreshCommands(), m_Frame->Action(ID_HARDWARE_SETTINGS)->isEnabled());
        },
        30000));
    orbisk::vtController& controller = *document->GetController();

    // Both ways out of the sheet must release the hold, so each is run in turn on the same
    // controller.
    for (const auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        SCOPED_TRACE(button == QDialogButtonBox::Ok ? "OK" : "Cancel");
        int32_t wordWhileOpen = -1;
        QString firstTab;
        WithModal(ID_HARDWARE_SETTINGS, [&](QWidget* modal) {
            auto* sheet = qobject_cast<CHardwareSettingsSheet*>(modal);
            ASSERT_NE(sheet, nullptr);
            // Read while the sheet is open, since the word is back to kCommandNone once the
            // command has returned. The -1 it started from remains if no sheet came.
            wordWhileOpen = controller.GetCommandWord();
            firstTab = sheet->Tabs()->tabText(0);
            // Pictures are saved only when the environment names a folder; a run without it leaves
            // no files.
            if (const char* keep = std::getenv("BRASCOT_SCREENSHOT_DIR"))
                sheet->grab().save(
                    QString::fromStdString((fs::path(keep) / "hardware_settings.png").string()));
            // The click comes last because it closes the sheet that the lines above read.
            sheet->findChild<QDialogButtonBox*>()->button(button)->click();
        });
        EXPECT_EQ(wordWhileOpen, orbisk::kCommandHold);
        EXPECT_EQ(firstTab, "Camera");
        EXPECT_EQ(controller.GetCommandWord(), orbisk::kCommandNone);
    }

    // Starts from a format other than the expected one, so the 1 found afterwards must have been
    // set while the command ran. The dialog itself is rejected.
    document->GetCollection()->m_DataFileFormat = 0;
    WithModal(ID_DATA_OUTPUT, [&](QWidget* modal) {
        auto* dialog = qobject_cast<CDataOutputSettingsDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (const char* keep = std::getenv("BRASCOT_SCREENSHOT_DIR"))
            dialog->grab().save(QString::fromStdString((fs::path(keep) / "data_output.png").string()));
        dialog->reject();
    });
    EXPECT_EQ(document->GetCollection()->m_DataFileFormat, 1) << "the profile's format, even after Cancel";

    ASSERT_TRUE(m_Brascot.CloseAll());
}

} // namespace
} // namespace brascot
