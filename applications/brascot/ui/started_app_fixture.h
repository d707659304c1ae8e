#pragma once

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/ui/brascot_program.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/new_test_dlg.h"
#include "brascot/ui/save_as_template_dlg.h"
#include "brascot/ui/stage_view.h"
#include "collections/axis_output_columns.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/manual_control_camera.h"
#include "devices/vt_controller.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "testing/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brascot {

// The control program as main.cpp builds it, offscreen, with settings in
// memory and a scripted user.
struct StartedBrascot
{
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    BrascotProgram program{profile, &ui};
    CBrascotApp& app = program.App();
    QtAppWindows& windows = program.Windows();

    // Starts with the splash's shortest stay and waits for the main frame;
    // null when the program did not start.
    CMainFrame* Start()
    {
        std::optional<bool> started;
        program.Start({0}, {}, [&](bool ok) { started = ok; });
        if (!QTest::qWaitFor([&] { return started.has_value(); }, 20000) || !*started)
            return nullptr;
        return windows.Frame();
    }

    // Opens a test file and waits for its document; null when it did not open.
    CBrascotDoc* Open(const std::filesystem::path& file)
    {
        CBrascotDoc* document = nullptr;
        app.OpenDocumentFile(file, [&](CBrascotDoc* opened) { document = opened; });
        return QTest::qWaitFor([&] { return document != nullptr; }, 30000) ? document : nullptr;
    }

    // Closes every test and waits until they are gone.
    bool CloseAll()
    {
        bool closed = false;
        app.CloseAllDocuments([&] { closed = true; });
        return QTest::qWaitFor([&] { return closed; }, 30000);
    }
};

// The Snap Images dialog as the operator fills it: name "Tip", number 3.
class ScriptedSnapshots final : public orbisk::SnapshotSettingsEditor
{
public:
    std::string folder;
    bool Edit(orbisk::SnapshotSettings& settings) override
    {
        settings.folder = folder;
        settings.name = "Tip";
        settings.number = 3;
        return true;
    }
};

// The windows of a test that a person sees, in the order they opened (its
// blank frame is none of them).
inline std::vector<CChildFrame*> ShownWindowsOf(CMainFrame& frame, const CBrascotDoc& document)
{
    std::vector<CChildFrame*> shown;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child != nullptr && child->Document() == &document && child->isVisible())
            shown.push_back(child);
    }
    return shown;
}

// Closes every window of the test a person sees, one by one as a person does.
inline void CloseShownWindows(CMainFrame& frame, const CBrascotDoc& document)
{
    for (QPointer<CChildFrame> window : ShownWindowsOf(frame, document))
        if (window)
            window->close();
}

// The stage view of the open test; null without one.
inline CStageView* StageViewOf(CMainFrame& frame)
{
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* view = window->findChild<CStageView*>())
            return view;
    return nullptr;
}

// Presses a button of the stage view by its text as a person does; false when
// it has none or the button (or its window) takes no input.
inline bool PressStageButton(CStageView& stage, const QString& text)
{
    for (QPushButton* button : stage.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            if (!button->isEnabled())
                return false;
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// Moves the program folder to `root`/bin with a copy of the shipped hardware
// file of the simulated machine (the settings dialogs write beside it); false
// when it cannot be copied.
inline bool InstallSimulatedMachine(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const fs::path bin = root / "bin";
    std::error_code error;
    fs::create_directories(bin, error);
    if (!fs::copy_file(orbisk::ProgramFolder() / "Hardware.ini", bin / "Hardware.ini",
                       fs::copy_options::overwrite_existing, error))
        return false;
    orbisk::SetProgramFolder(bin);
    return true;
}

// A template `root`/Templates/NAME.tmt of one set (stretch and recovery in
// seconds) for the machine installed under `root`, with its axes' columns;
// false when it cannot be written.
inline bool WriteOneSetTemplate(const std::filesystem::path& root, const std::string& name,
                                double stretchSeconds, double recoverySeconds)
{
    namespace fs = std::filesystem;
    std::unique_ptr<orbisk::Collection> collection;
    std::string token;
    orbisk::CollectionFile file;
    if (file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", "", token, true) != 1)
        return false;
    const orbisk::vtController* controller = collection->GetController();
    if (controller == nullptr)
        return false;
    orbisk::AppendAxisOutputColumns(controller->m_Axes, collection->m_Parameters);
    orbisk::ProtocolSet set;
    set.stretchDuration = stretchSeconds;
    set.recoveryDuration = recoverySeconds;
    collection->m_Protocol.InsertSet(0, set);
    std::error_code error;
    fs::create_directories(root / "Templates", error);
    return file.SaveTemplate(root / "Templates" / (name + ".tmt"), *collection) == 1;
}

// Answers each new-test dialog as it opens with the next test of the list:
// its name and its template.
class NewTestAnswers
{
public:
    struct Test
    {
        QString name;
        QString templateName;
    };

    explicit NewTestAnswers(std::vector<Test> tests) : m_Tests(tests.begin(), tests.end())
    {
        m_Timer.setInterval(10);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Answer(); });
        m_Timer.start();
    }
    // The dialogs answered so far.
    size_t Answered() const { return m_Answered; }

private:
    void Answer()
    {
        auto* dialog = qobject_cast<CNewTestDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr || m_Tests.empty())
            return;
        const Test test = m_Tests.front();
        m_Tests.pop_front();
        ++m_Answered;
        QComboBox* templates = dialog->TemplateList();
        templates->setCurrentIndex(templates->findText(test.templateName));
        dialog->TestName()->setText(test.name);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    QTimer m_Timer;
    std::deque<Test> m_Tests;
    size_t m_Answered = 0;
};

// Names the template whenever Save As Template asks, while it lives.
class TemplateNameAnswer
{
public:
    explicit TemplateNameAnswer(const QString& name)
    {
        m_Timer.setInterval(10);
        QObject::connect(&m_Timer, &QTimer::timeout, [name] {
            auto* dialog = qobject_cast<CSaveAsTemplateDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            dialog->findChild<QLineEdit*>("templateName")->setText(name);
            dialog->accept();
        });
        m_Timer.start();
    }

private:
    QTimer m_Timer;
};

// Window tests on a test of the simulated machine. The program folder moves
// to a copy of the shipped hardware file, since the settings dialogs write
// beside it; it is restored afterwards.
class SimulatedMachineUiTest : public orbisk::ScratchFolder
{
protected:
    void TearDown() override
    {
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }

    // Writes "Run1/Run1.tst" for the simulated machine, without its camera
    // when asked, with `only` for its sets when given; empty when it failed.
    std::filesystem::path WriteSimulatedMachineTest(bool withCamera = true,
                                                    const std::optional<orbisk::ProtocolSet>& only = {})
    {
        namespace fs = std::filesystem;
        if (!InstallSimulatedMachine(m_Folder))
            return {};
        if (!withCamera) {
            std::ofstream hardware(orbisk::ProgramFolder() / "Hardware.ini", std::ios::trunc);
            hardware << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\n"
                        "BEGIN_BLOCK\n\nBEGIN_DEVICES\n1\tvtVirtual\n";
            if (!hardware.flush())
                return {};
        }
        std::unique_ptr<orbisk::Collection> collection;
        std::string token;
        orbisk::CollectionFile file;
        if (file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", "", token, true) != 1)
            return {};
        if (only) {
            while (collection->m_Protocol.GetSetCount() > 0)
                collection->m_Protocol.DeleteSet(0);
            collection->m_Protocol.InsertSet(0, *only);
        }
        const fs::path test = m_Folder / "Run1" / "Run1.tst";
        fs::create_directories(test.parent_path());
        return file.Save(test, *collection) == 1 ? test : fs::path{};
    }

    StartedBrascot m_Brascot;
};

} // namespace brascot
