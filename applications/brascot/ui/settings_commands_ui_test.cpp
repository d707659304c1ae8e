// "Hardware" and "Data Output" through the real windows on the simulated
// machine, offscreen: the sheet holds the manual-control loop while open.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/data_output_settings_dlg.h"
#include "brascot/ui/hardware_settings_sheet.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/qt_app_windows.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/controller_command.h"
#include "devices/vt_controller.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"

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
#include <optional>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class SettingsCommandsUiTest : public orbisk::ScratchFolder
{
protected:
    void TearDown() override
    {
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }

    // Runs the command and hands its modal window to `answer` once it shows.
    void WithModal(int command, std::function<void(QWidget*)> answer)
    {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                poll.stop();
                answer(modal);
            }
        });
        poll.start();
        m_Frame->RunCommand(command);
        poll.stop();
    }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    QtDeferredCalls m_Timers;
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    CMainFrame* m_Frame = nullptr;
};

TEST_F(SettingsCommandsUiTest, HardwareAndDataOutputOpenOnTheSimulatedMachine)
{
    const fs::path bin = m_Folder / "bin";
    fs::create_directories(bin);
    fs::copy_file(orbisk::ProgramFolder() / "Hardware.ini", bin / "Hardware.ini");
    orbisk::SetProgramFolder(bin);
    std::unique_ptr<orbisk::Collection> collection;
    std::string token;
    orbisk::CollectionFile file;
    ASSERT_EQ(file.Load(collection, bin / "Hardware.ini", "", token, true), 1);
    fs::create_directories(m_Folder / "Run1");
    ASSERT_EQ(file.Save(m_Folder / "Run1" / "Run1.tst", *collection), 1);

    QtAppWindows windows(m_App);
    std::optional<bool> started;
    m_App.InitInstance(windows, {0}, [&](bool ok) { started = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
    m_Frame = windows.Frame();
    ASSERT_NE(m_Frame, nullptr);
    CBrascotDoc* document = nullptr;
    m_App.OpenDocumentFile(m_Folder / "Run1" / "Run1.tst", [&](CBrascotDoc* opened) { document = opened; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return document != nullptr; }, 30000));
    // As Collect New does: the live test's manual control starts.
    document->StartTestThread();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return document->m_bCollectNewEnabled &&
                   (m_Frame->RefreshCommands(), m_Frame->Action(ID_HARDWARE_SETTINGS)->isEnabled());
        },
        30000));
    orbisk::vtController& controller = *document->GetController();

    for (const auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        SCOPED_TRACE(button == QDialogButtonBox::Ok ? "OK" : "Cancel");
        int32_t wordWhileOpen = -1;
        QString firstTab;
        WithModal(ID_HARDWARE_SETTINGS, [&](QWidget* modal) {
            auto* sheet = qobject_cast<CHardwareSettingsSheet*>(modal);
            ASSERT_NE(sheet, nullptr);
            wordWhileOpen = controller.GetCommandWord();
            firstTab = sheet->Tabs()->tabText(0);
            if (const char* keep = std::getenv("BRASCOT_SCREENSHOT_DIR"))
                sheet->grab().save(
                    QString::fromStdString((fs::path(keep) / "hardware_settings.png").string()));
            sheet->findChild<QDialogButtonBox*>()->button(button)->click();
        });
        EXPECT_EQ(wordWhileOpen, orbisk::kCommandHold);
        EXPECT_EQ(firstTab, "Camera");
        EXPECT_EQ(controller.GetCommandWord(), orbisk::kCommandNone);
    }

    document->GetCollection()->m_DataFileFormat = 0;
    WithModal(ID_DATA_OUTPUT, [&](QWidget* modal) {
        auto* dialog = qobject_cast<CDataOutputSettingsDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (const char* keep = std::getenv("BRASCOT_SCREENSHOT_DIR"))
            dialog->grab().save(QString::fromStdString((fs::path(keep) / "data_output.png").string()));
        dialog->reject();
    });
    EXPECT_EQ(document->GetCollection()->m_DataFileFormat, 1) << "the profile's format, even after Cancel";

    bool closed = false;
    m_App.CloseAllDocuments([&] { closed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 30000));
}

} // namespace
} // namespace brascot
