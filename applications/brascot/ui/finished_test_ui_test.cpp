// A person on the simulated machine through the real windows: a finished test
// given on the command line opens as a live test, its machine is jogged and
// zeroed, and Execute runs it again without touching the finished test.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/doc_templates.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/message_views.h"
#include "brascot/ui/stage_view.h"
#include "brascot/ui/started_app_fixture.h"
#include "collections/axis_output_columns.h"
#include "controls/veltrane_button.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "testing/test_files.h"
#include "testing/test_paths.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class FinishedTestUiTest : public SimulatedMachineUiTest
{
protected:
    void SetUp() override
    {
        SimulatedMachineUiTest::SetUp();
        // The simulated machine's hardware file beside the program, and a
        // template of one short set.
        ASSERT_FALSE(WriteSimulatedMachineTest().empty());
        std::unique_ptr<orbisk::Collection> collection;
        std::string token;
        orbisk::CollectionFile file;
        ASSERT_EQ(file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", "", token, true), 1);
        orbisk::AppendAxisOutputColumns(collection->GetController()->m_Axes, collection->m_Parameters);
        orbisk::ProtocolSet set;
        set.stretchDuration = 2.0;
        set.recoveryDuration = 2.0;
        collection->m_Protocol.InsertSet(0, set);
        ASSERT_EQ(file.SaveTemplate(m_Folder / "Short.tmt", *collection), 1);
    }

    // The panel of the opened test.
    CMessageView* Panel(CMainFrame& frame) const
    {
        for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
            if (auto* panel = window->findChild<CMessageView*>())
                return panel;
        return nullptr;
    }
    static double Shown(CControlPanel& panel, PanelField field)
    {
        return orbisk::LeadingDouble(panel.ReadoutField(field)->text().toStdString());
    }
    static QToolButton* ToolbarButton(CMainFrame& frame, int id)
    {
        return qobject_cast<QToolButton*>(frame.MachineToolbar()->widgetForAction(frame.Action(id)));
    }
};

TEST_F(FinishedTestUiTest, ReopenedFromTheCommandLineItIsJoggedZeroedAndRunInANewFolder)
{
    // The finished test, as the headless driver leaves it.
    const fs::path data = m_Folder / "Data";
    const std::string runtest = orbisk::test::RuntestPath().string() + " --hardware '" +
                                (orbisk::ProgramFolder() / "Hardware.ini").string() + "' --template '" +
                                (m_Folder / "Short.tmt").string() + "' --folder '" + data.string() +
                                "' --name Tissue01 > /dev/null";
    ASSERT_EQ(std::system(runtest.c_str()), 0);
    const auto finished = orbisk::test::FolderContents(data / "Tissue01");
    ASSERT_TRUE(finished.count("Tissue01Data.csv"));

    std::optional<bool> started;
    m_Brascot.program.Start({0}, data / "Tissue01" / "Tissue01.tst", [&](bool ok) { started = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
    ASSERT_TRUE(*started);
    CMainFrame& frame = *m_Brascot.windows.Frame();
    CBrascotApp& app = m_Brascot.app;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return app.Documents().size() == 1 && app.Documents()[0]->m_bExecuteEnabled &&
                   app.Documents()[0]->m_bCollectNewEnabled && app.Documents()[0]->m_bResetEnabled;
        },
        30000));
    CBrascotDoc& document = *app.Documents()[0];

    // The same window as Collect New gives: the machine toolbar, the views
    // (no empty frame behind them) and the test's name in the title.
    ASSERT_NE(frame.MachineToolbar(), nullptr);
    frame.RefreshCommands();
    EXPECT_EQ(frame.windowTitle(), "Torvanel - Tissue01.tst");
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        const auto* child = qobject_cast<CChildFrame*>(window);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->isVisible(), child->TemplateIndex() != kBlankView) << child->TemplateIndex();
    }
    CMessageView* panel = Panel(frame);
    ASSERT_NE(panel, nullptr);

    // At rest the forces read; a jog moves X and its readouts follow.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !panel->ReadoutField(PanelField::Load1)->text().isEmpty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*panel, PanelField::Position1) > 0; }, 10000));
    const double size = Shown(*panel, PanelField::Position1);
    QWidget* outward = panel->JogButtonWidget(1520);
    QTest::mousePress(outward, Qt::LeftButton, Qt::NoModifier, outward->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(*panel, PanelField::Position1) >= size + 100; }, 20000));
    QTest::mouseRelease(outward, Qt::LeftButton, Qt::NoModifier, outward->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(*panel, PanelField::Load1) >= 100; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document.GetController()->HasPendingStop(); }, 10000));

    // Zeroed from the toolbar: the status bar says so and the load reads about 0.
    m_Brascot.ui.QueueAnswer(orbisk::IDYES);
    ToolbarButton(frame, ID_ZERO_LOAD_CELLS)->click();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return frame.statusBar()->currentMessage() == "Load Cells Zeroed"; }, 10000))
        << frame.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(Shown(*panel, PanelField::Load1)) <= 5.0; }, 10000));

    // Execute: the finished test is not run over; the run goes to Tissue02.
    const size_t asked = m_Brascot.ui.Questions().size();
    ToolbarButton(frame, ID_EXECUTE)->click();
    ASSERT_GT(m_Brascot.ui.Questions().size(), asked);
    EXPECT_EQ(m_Brascot.ui.Questions()[asked].caption, "Torvanel");
    EXPECT_NE(m_Brascot.ui.Questions()[asked].text.find((data / "Tissue02").string()), std::string::npos);
    const auto reported = [&] {
        const auto questions = m_Brascot.ui.Questions();
        return !questions.empty() && questions.back().caption == "End of Test";
    };
    ASSERT_TRUE(QTest::qWaitFor(reported, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document.m_bResetEnabled && !document.m_bStopEnabled; }, 30000));
    const std::string report = m_Brascot.ui.Questions().back().text;
    EXPECT_NE(report.find("Test Folder:\n" + (data / "Tissue02").string() + "\n"), std::string::npos)
        << report;
    frame.RefreshCommands();
    EXPECT_TRUE(frame.windowTitle().startsWith("Torvanel - Tissue02.tst"))
        << frame.windowTitle().toStdString();

    // The stage view shows the ended run as the sequence it is.
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        if (auto* stage = qobject_cast<CStageView*>(window->widget())) {
            EXPECT_EQ(stage->Model().Controls().timeLabel, "Total Time");
        }
    }

    ASSERT_TRUE(m_Brascot.CloseAll());
    EXPECT_EQ(orbisk::test::FolderContents(data / "Tissue01"), finished);
    const auto second = orbisk::test::FolderContents(data / "Tissue02");
    for (const char* file :
         {"Tissue02.tst", "Tissue02Data.csv", "Logs/Tissue02.log", "Logs/Tissue02_PhaseTiming.csv"})
        EXPECT_TRUE(second.count(file)) << file;
    const size_t rows =
        std::count(second.at("Tissue02Data.csv").begin(), second.at("Tissue02Data.csv").end(), '\n') - 1;
    EXPECT_NE(report.find(std::to_string(rows) + " Data Rows"), std::string::npos) << report;
}

} // namespace
} // namespace brascot
