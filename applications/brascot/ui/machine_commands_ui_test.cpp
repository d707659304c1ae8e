// The machine commands through the real windows on the simulated machine,
// offscreen: Reset and Zero from the menu and the toolbar reach the
// manual-control loop, which carries them out and clears the word.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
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
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class MachineCommandsUiTest : public orbisk::ScratchFolder
{
protected:
    void TearDown() override
    {
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    QtDeferredCalls m_Timers;
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
};

// The action of `id` as the shown menu bar holds it; null when none does.
QAction* MenuAction(CMainFrame& frame, int id)
{
    std::vector<QMenu*> pending;
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu() != nullptr)
            pending.push_back(top->menu());
    while (!pending.empty()) {
        QMenu* menu = pending.back();
        pending.pop_back();
        for (QAction* item : menu->actions()) {
            if (item->menu() != nullptr)
                pending.push_back(item->menu());
            else if (item->data().toInt() == id)
                return item;
        }
    }
    return nullptr;
}

TEST_F(MachineCommandsUiTest, ResetAndZeroFromMenuAndToolbarReachTheLoop)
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
    CMainFrame* frame = windows.Frame();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = nullptr;
    m_App.OpenDocumentFile(m_Folder / "Run1" / "Run1.tst", [&](CBrascotDoc* opened) { document = opened; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return document != nullptr; }, 30000));
    // As Collect New does: the machine toolbar, then the live test's manual control.
    frame->ShowMachineToolbar(true);
    document->StartTestThread();
    // The loop runs once the panels have offered the machine's commands.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame->RefreshCommands();
            return frame->Action(ID_RESET_ACTUATORS)->isEnabled() &&
                   frame->Action(ID_ZERO_LOAD_CELLS)->isEnabled();
        },
        30000));
    orbisk::vtController& controller = *document->GetController();
    ASSERT_NE(frame->MachineToolbar(), nullptr);

    struct Case
    {
        int id;
        bool toolbar;
        const char* question;
    };
    for (const Case& c :
         {Case{ID_RESET_ACTUATORS, false, "Are you sure you want to Reset Actuators now?\n"},
          Case{ID_ZERO_LOAD_CELLS, false, "Are you sure you want to zero the load cells now?\n"},
          Case{ID_RESET_ACTUATORS, true, "Are you sure you want to Reset Actuators now?\n"},
          Case{ID_ZERO_LOAD_CELLS, true, "Are you sure you want to zero the load cells now?\n"}}) {
        SCOPED_TRACE(std::string(c.question) + (c.toolbar ? " toolbar" : " menu"));
        const size_t asked = m_Ui.Questions().size();
        m_Ui.QueueAnswer(orbisk::IDYES);
        if (c.toolbar) {
            auto* button =
                qobject_cast<QToolButton*>(frame->MachineToolbar()->widgetForAction(frame->Action(c.id)));
            ASSERT_NE(button, nullptr);
            button->click();
        } else {
            QAction* item = MenuAction(*frame, c.id);
            ASSERT_NE(item, nullptr);
            item->trigger();
        }
        ASSERT_EQ(m_Ui.Questions().size(), asked + 1);
        EXPECT_EQ(m_Ui.Questions().back().text, c.question);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return controller.GetCommandWord() == orbisk::kCommandNone; }, 5000));
    }

    bool closed = false;
    m_App.CloseAllDocuments([&] { closed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 30000));
}

} // namespace
} // namespace brascot
