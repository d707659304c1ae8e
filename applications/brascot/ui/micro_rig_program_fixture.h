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
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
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

    // Collect New with the micro template, the test named `name`; the open
    // document once Execute is offered, else null.
    CBrascotDoc* CollectNew(CMainFrame& frame, const QString& name,
                            const QString& templateName = QStringLiteral("MicroDemo"))
    {
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CNewTestDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            answer.stop();
            m_HardwareTypeShown = dialog->HardwareType()->text();
            QComboBox* templates = dialog->TemplateList();
            templates->setCurrentIndex(templates->findText(templateName));
            dialog->TestName()->setText(name);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        answer.start();
        frame.RunCommand(ID_COLLECT_NEW);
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
    CControlPanel* Panel(CMainFrame& frame)
    {
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList())
            if (auto* panel = child->findChild<CControlPanel*>())
                return panel;
        return nullptr;
    }
    // The report of the end of the test, once it is asked.
    std::optional<orbisk::MessageBoxRequest> Report()
    {
        for (const orbisk::MessageBoxRequest& question : m_Brascot.ui.Questions())
            if (question.caption == "End of Test")
                return question;
        return std::nullopt;
    }

    std::string m_Rig;
    QString m_HardwareTypeShown;
    // The rig's kind follows the machine codes a connection reports process-wide: none here.
    orbisk::test::MachineCodesGuard m_MachineCodes;
    StartedBrascot m_Brascot;
    ScriptedSnapshots m_Snapshots;
};

} // namespace brascot
