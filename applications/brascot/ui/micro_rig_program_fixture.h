#pragma once

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/control_panel.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/new_test_dlg.h"
#include "brascot/ui/started_app_fixture.h"
#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"
#include "testing/machine_codes_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace brascot {

// The program as main.cpp builds it, offscreen, on a hardware file that names
// one simulated micro rig ("tester", "stage", "stage-piezo", "piezo"), with
// the shipped templates beside it.
class MicroRigProgramTest : public orbisk::ScratchFolder
{
protected:
    explicit MicroRigProgramTest(std::string rig) : m_Rig(std::move(rig)) {}

    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        const std::filesystem::path build = orbisk::ProgramFolder();
        const std::filesystem::path bin = m_Folder / "bin";
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(m_Folder / "Templates");
        std::filesystem::copy_file(build / "MicroRigs" / (m_Rig + ".ini"), bin / "Hardware.ini");
        std::filesystem::copy_file(build.parent_path() / "Templates" / "MicroDemo.tmt",
                                   m_Folder / "Templates" / "MicroDemo.tmt");
        orbisk::SetProgramFolder(bin);
        m_Snapshots.folder = (m_Folder / "Snaps").string();
        std::filesystem::create_directories(m_Snapshots.folder);
        m_Brascot.profile.SetString("Settings", "TestWorkingDir", (m_Folder / "Data").string());
        m_Brascot.app.m_SnapshotEditor = &m_Snapshots;
    }
    void TearDown() override
    {
        m_Brascot.CloseAll();
        m_Brascot.app.m_SnapshotEditor = nullptr;
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }

    // Collect New, its dialog answered as it opens with the template and the
    // test named `name`; the templates it offered are kept.
    void StartCollectNew(CMainFrame& frame, const QString& name, const QString& templateName)
    {
        m_NewTestAnswer = std::make_unique<QTimer>();
        m_NewTestAnswer->setInterval(10);
        QObject::connect(m_NewTestAnswer.get(), &QTimer::timeout, [this, name, templateName] {
            auto* dialog = qobject_cast<CNewTestDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            m_NewTestAnswer->stop();
            m_HardwareTypeShown = dialog->HardwareType()->text();
            QComboBox* templates = dialog->TemplateList();
            m_TemplatesOffered.clear();
            for (int i = 0; i < templates->count(); ++i)
                m_TemplatesOffered.push_back(templates->itemText(i));
            templates->setCurrentIndex(templates->findText(templateName));
            dialog->TestName()->setText(name);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        m_NewTestAnswer->start();
        frame.RunCommand(ID_COLLECT_NEW);
    }
    // Collect New with the micro template, the test named `name`; the open
    // document once Execute is offered, else null.
    CBrascotDoc* CollectNew(CMainFrame& frame, const QString& name,
                            const QString& templateName = QStringLiteral("MicroDemo"))
    {
        StartCollectNew(frame, name, templateName);
        if (!QTest::qWaitFor([&] { return m_Brascot.app.Documents().size() == 1; }, 30000))
            return nullptr;
        CBrascotDoc* document = m_Brascot.app.Documents()[0];
        const bool ready = QTest::qWaitFor(
            [&] {
                return document->m_bCollectNewEnabled &&
                       (frame.RefreshCommands(), frame.Action(ID_EXECUTE)->isEnabled());
            },
            30000);
        return ready ? document : nullptr;
    }
    // The first question asked since `from` with that caption.
    std::optional<orbisk::MessageBoxRequest> Question(const std::string& caption, size_t from = 0)
    {
        const auto& questions = m_Brascot.ui.Questions();
        for (size_t i = from; i < questions.size(); ++i)
            if (questions[i].caption == caption)
                return questions[i];
        return std::nullopt;
    }
    CControlPanel* Panel(CMainFrame& frame)
    {
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList())
            if (auto* panel = child->findChild<CControlPanel*>())
                return panel;
        return nullptr;
    }
    // The report of the end of the test, once it is asked.
    std::optional<orbisk::MessageBoxRequest> Report() { return Question("End of Test"); }

    std::string m_Rig;
    QString m_HardwareTypeShown;
    QStringList m_TemplatesOffered;
    std::unique_ptr<QTimer> m_NewTestAnswer;
    // The rig's kind follows the machine codes a connection reports process-wide: none here.
    orbisk::test::MachineCodesGuard m_MachineCodes;
    StartedBrascot m_Brascot;
    ScriptedSnapshots m_Snapshots;
};

} // namespace brascot
