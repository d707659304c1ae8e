// A micro-compression test on each simulated rig through the real windows,
// offscreen: Collect New with the shipped micro template on a hardware file
// that names the rig, the control panel's jogs and Snap Image in manual
// control, Execute, the run to its end with its report, and the test folder.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/simulated_micro_rig.h"
#include "brascot/ui/control_panel.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/micro_rig_program_fixture.h"
#include "brascot/ui/new_test_dlg.h"
#include "brascot/ui/specimen_dialogs.h"
#include "brascot/ui/started_app_fixture.h"
#include "collections/collect_veltrane_tamplor.h"
#include "controls/chart_view.h"
#include "controls/comments_dlg.h"
#include "controls/veltrane_button.h"
#include "devices/manual_control_camera.h"
#include "emulators/micro/micro_rig_model.h"
#include "images/test_scratch_folder.h"
#include "platform/csv_fields.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "testing/full_disk.h"
#include "testing/machine_codes_guard.h"
#include "testing/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class MicroTestUiTest : public MicroRigProgramTest, public ::testing::WithParamInterface<std::string>
{
protected:
    MicroTestUiTest() : MicroRigProgramTest(GetParam()) {}

    // The demo template with its press set given in % of the specimen's size,
    // stored as `name`: 10 %, pressed by displacement. Pressed so, the tester's
    // beam bends further than under the demo's force; its velocity control
    // lags the release ramp, so the release rests 3 s at its level for the
    // force to come back down.
    void WritePercentTemplate(const std::string& name)
    {
        std::string text = orbisk::test::ReadFileBytes(m_Folder / "Templates" / "MicroDemo.tmt");
        const std::string press = "Press\tForce\tRamp\tuN\t2000";
        ASSERT_NE(text.find(press), std::string::npos);
        text.replace(text.find(press), press.size(), "Press\tDisp\tRamp\t%\t10");
        const std::string release = "Release\tDisp\tRamp\tum\t0\tNone\t0\t2\t0\t0\t0";
        ASSERT_NE(text.find(release), std::string::npos);
        text.replace(text.find(release), release.size(), "Release\tDisp\tRamp\tum\t0\tNone\t0\t2\t0\t0\t3");
        std::ofstream(m_Folder / "Templates" / (name + ".tmt"), std::ios::binary) << text;
    }
};

TEST_P(MicroTestUiTest,
       TheRigNamesItselfAndAPercentSetRefusedForWantOfASizeRunsFromTheDimensionsGivenInTheTestOpenedAgain)
{
    // A set in % of the specimen's size, which no one has given.
    ASSERT_NO_FATAL_FAILURE(WritePercentTemplate("MicroPercent"));

    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = CollectNew(*frame, QStringLiteral("Squeeze1"), QStringLiteral("MicroPercent"));
    ASSERT_NE(document, nullptr);
    const std::map<std::string, std::string> products = {{"tester", "Micro-Compression Tester"},
                                                         {"stage", "Micro-Compression Stage"},
                                                         {"stage-piezo", "Micro-Compression Stage + Piezo"},
                                                         {"piezo", "Micro-Compression Piezo"}};
    EXPECT_EQ(m_HardwareTypeShown.toStdString(), products.at(GetParam()));
    // The panel shows the forces the rig reports: the shear force only with its sensor.
    CControlPanel* panel = Panel(*frame);
    ASSERT_NE(panel, nullptr);
    const auto& readouts = panel->Layout().readouts;
    const bool showsShear = std::any_of(readouts.begin(), readouts.end(),
                                        [](const auto& row) { return row.label == "Force X (uN)"; });
    EXPECT_EQ(showsShear, document->GetMicroCollection()->XSensor() != nullptr);
    // No stage view: the panel takes its place from the top, no empty area above it.
    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList()) {
        if (window->findChild<CControlPanel*>() != nullptr) {
            EXPECT_EQ(window->geometry().top(), 0);
        }
    }

    const size_t asked = m_Brascot.ui.Questions().size();
    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_Brascot.ui.Questions().size() > asked; }, 30000));
    const orbisk::MessageBoxRequest refusal = m_Brascot.ui.Questions()[asked];
    EXPECT_EQ(refusal.caption, "Test Not Started");
    EXPECT_NE(refusal.text.find("Set Press is given in % of the specimen size"), std::string::npos)
        << refusal.text;
    // As before Execute: Execute offered, Stop not, Collect New again, nothing reported.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame->RefreshCommands();
            return frame->Action(ID_EXECUTE)->isEnabled() && document->m_bCollectNewEnabled;
        },
        30000));
    EXPECT_FALSE(frame->Action(ID_STOP)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_COLLECT_NEW)->isEnabled());
    QTest::qWait(500);
    EXPECT_EQ(m_Brascot.ui.Questions().size(), asked + 1);
    EXPECT_FALSE(Report().has_value());
    EXPECT_FALSE(fs::exists(m_Folder / "Data" / "Squeeze1" / "Squeeze1Data.csv"));

    // Specimen > Dimensions gives the size the % set runs from; Comments is there too.
    frame->RefreshCommands();
    EXPECT_TRUE(frame->Action(ID_COMMENTS)->isEnabled());
    ASSERT_TRUE(frame->Action(ID_DIMENSIONS)->isEnabled());
    QTimer fill;
    fill.setInterval(10);
    QObject::connect(&fill, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SpecimenDimensionDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        fill.stop();
        dialog->Shape()->setCurrentText(QStringLiteral("Circular"));
        dialog->First()->setText(QStringLiteral("0.4"));
        dialog->GaugeLength()->setText(QStringLiteral("0.5"));
        dialog->accept();
    });
    fill.start();
    frame->RunCommand(ID_DIMENSIONS);
    EXPECT_EQ(SpecimenGaugeLengthUm(document->m_SpecimenDimensions), 500.0);
    EXPECT_TRUE(fs::exists(m_Folder / "Data" / "Squeeze1" / "Logs" / "Squeeze1_Dimensions.log"));

    // Closed and opened again as the program opens a test it is given, the
    // test keeps the size it was given.
    const fs::path test = document->GetPathName();
    ASSERT_TRUE(m_Brascot.CloseAll());
    document = nullptr;
    m_Brascot.app.OpenCommandLineFile(test, [&](CBrascotDoc* opened) { document = opened; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return document != nullptr; }, 30000));
    EXPECT_EQ(SpecimenGaugeLengthUm(document->m_SpecimenDimensions), 500.0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frame->RefreshCommands(), frame->Action(ID_EXECUTE)->isEnabled(); }, 30000));
    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 60000));
    EXPECT_EQ(Report()->text.rfind("Test has been Successfully Completed.\n", 0), 0u) << Report()->text;
    EXPECT_GT(orbisk::test::FileLines(m_Folder / "Data" / "Squeeze1" / "Squeeze1Data.csv").size(), 1u);
}

// Each live chart, once drawn, shows its highest point below the plot's top
// frame: a hold at the data's edge reads as a line of its own.
void ExpectPointsBelowThePlotsTop(const CMainFrame& frame)
{
    const QList<controls::CChartView*> views = frame.findChildren<controls::CChartView*>();
    ASSERT_FALSE(views.isEmpty());
    for (controls::CChartView* view : views) {
        controls::ChartModel& model = view->Chart().Model();
        view->Chart().RequestRepaint();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.FullRedrawNeeded(); }, 20000));
        for (const auto& serie : model.Series()) {
            const std::vector<controls::ChartValue> points = serie->GetPoints();
            if (points.empty())
                continue;
            const auto highest = std::max_element(points.begin(), points.end(),
                                                  [](const auto& a, const auto& b) { return a.y < b.y; });
            const int top = model.PlotRect().top;
            const auto lock = model.Lock();
            EXPECT_GT(model.GetLeftAxis()->ValueToScreen(highest->y), top)
                << serie->m_Name << " at " << highest->y << " of " << model.GetLeftAxis()->m_Max;
        }
    }
}

TEST_P(MicroTestUiTest, ATestRunsFromCollectNewThroughManualControlToItsReport)
{
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = CollectNew(*frame, QStringLiteral("M1"));
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetSimulatedRig(), nullptr);
    const emulators::MicroRigModel& rig = document->GetSimulatedRig()->Model();
    orbisk::CollectVeltraneTamplor* micro = document->GetMicroCollection();
    ASSERT_NE(micro, nullptr);

    // The planar biaxial panel serves the tester, with its forces in uN.
    CControlPanel* panel = Panel(*frame);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Layout().readouts.front().label, "Force Z (uN)");

    // Held down, the lower arrow moves the beam's base toward the specimen; let go, it stops.
    controls::CVeltraneButton* down = panel->JogButtonWidget(1510);
    ASSERT_NE(down, nullptr);
    const double before = rig.BaseUm();
    QTest::mousePress(down, Qt::LeftButton, Qt::NoModifier, down->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.BaseUm() > before + 2.0; }, 20000)) << rig.BaseUm();
    QTest::mouseRelease(down, Qt::LeftButton, Qt::NoModifier, down->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const double base = rig.BaseUm();
            QTest::qWait(300);
            return rig.BaseUm() == base;
        },
        20000));

    // Snap Image saves the camera's frame under the name the dialog gave.
    frame->RefreshCommands();
    ASSERT_TRUE(frame->Action(ID_SNAP_IMAGE)->isEnabled());
    frame->RunCommand(ID_SNAP_IMAGE);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fs::exists(fs::path(m_Snapshots.folder) / "Tip.003.jpg"); }, 20000));

    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 120000));
    const std::string report = Report()->text;
    // A busy computer may make the run fall behind its pace; the report then tells the slots lost.
    const int64_t lostSlots = micro->GetLostSampleSlots();
    // No dimensions were given: the run knew no specimen size.
    EXPECT_FALSE(micro->IsSpecimenSizeKnown());
    // Manual control again: the rig's commands are offered once more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->m_bResetEnabled; }, 30000));
    frame->RefreshCommands();
    EXPECT_FALSE(frame->Action(ID_EXECUTE)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_SNAP_IMAGE)->isEnabled());
    ExpectPointsBelowThePlotsTop(*frame);
    ASSERT_TRUE(m_Brascot.CloseAll());

    // The test folder: every row whole, its phases in order, the force held
    // at 2000 uN within the set's 200 in the last second of the hold, and an
    // image a tracked sample.
    const fs::path test = m_Folder / "Data" / "M1";
    EXPECT_TRUE(fs::is_regular_file(test / "M1.tst"));
    EXPECT_TRUE(fs::is_regular_file(test / "Logs" / "M1.log"));
    const std::vector<std::string> rows = orbisk::test::FileLines(test / "M1Data.csv");
    ASSERT_GT(rows.size(), 10u);
    const std::vector<std::string> header = orbisk::test::CommaFields(rows[0]);
    const size_t columns = header.size();
    // Without a specimen size the current size is no value, not a negative one.
    const size_t size =
        static_cast<size_t>(std::find(header.begin(), header.end(), "Current Size (um)") - header.begin());
    ASSERT_LT(size, columns);
    std::vector<std::string> phases;
    std::vector<double> holdForces;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> fields = orbisk::test::CommaFields(rows[i]);
        ASSERT_EQ(fields.size(), columns) << rows[i];
        EXPECT_EQ(fields[size], "") << rows[i];
        const std::string phase = fields[0] + " " + fields[1];
        if (phases.empty() || phases.back() != phase)
            phases.push_back(phase);
        if (phase == "Press 1-Hold") {
            double force = 0;
            orbisk::ParseDouble(fields[3], force);
            holdForces.push_back(force);
        }
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"Press 1-Compress", "Press 1-Hold", "Release 1-Compress",
                                                "Release 1-End"}));
    ASSERT_GE(holdForces.size(), 5u);
    for (size_t i = holdForces.size() - 5; i < holdForces.size(); ++i)
        EXPECT_NEAR(holdForces[i], 2000.0, 200.0) << i;
    EXPECT_EQ(orbisk::test::FileLines(test / "Logs" / "M1_PhaseTiming.csv").size(), 5u);
    const std::vector<std::string> points = orbisk::test::FileLines(test / "Logs" / "M1_TrackingPoint.csv");
    ASSERT_GT(points.size(), 1u);
    size_t images = 0;
    for (const auto& entry : fs::directory_iterator(test / "Images")) {
        EXPECT_EQ(entry.path().extension(), ".tif");
        ++images;
    }
    EXPECT_EQ(images, points.size() - 1);
    // The report names the folder and counts what is in it. A busy computer
    // may starve the emulated rig until a hold sample leaves its tolerance,
    // which the report must then tell with the set, the force and the time
    // instead of a success.
    const std::string notHeld = "Test has been Completed Out of Tolerance.\n";
    const std::string notHeldReason =
        "The force was not held within 200 uN of 2000 uN in the hold of set 1 (Press): ";
    std::string ending = "Test has been Successfully Completed.\n";
    if (report.rfind(notHeld + notHeldReason, 0) == 0)
        ending = report.substr(0, report.find('\n', notHeld.size()) + 1);
    const std::string lostWarning =
        lostSlots > 0 ? "Warning: " + orbisk::LostSampleSlotsText(lostSlots) + "\n" : std::string();
    EXPECT_EQ(report, ending + lostWarning + "\nTest Folder:\n" + test.string() + "\n" +
                          std::to_string(rows.size() - 1) + " Data Rows and " + std::to_string(images) +
                          " Images Written.\n");
}

// Every data row of the test is whole, and the rig has stopped moving.
void ExpectStoppedWithWholeRows(const emulators::MicroRigModel& rig, const fs::path& data)
{
    const std::vector<std::string> rows = orbisk::test::FileLines(data);
    ASSERT_GT(rows.size(), 1u);
    for (const std::string& row : rows)
        EXPECT_EQ(orbisk::test::CommaFields(row).size(), orbisk::test::CommaFields(rows[0]).size()) << row;
    EXPECT_EQ(orbisk::test::ReadFileBytes(data).back(), '\n');
    const double base = rig.BaseUm();
    QTest::qWait(300);
    EXPECT_EQ(rig.BaseUm(), base);
}

TEST_P(MicroTestUiTest, AStopEndsTheRunWithTheRigStillAndTheReportSaysSo)
{
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = CollectNew(*frame, QStringLiteral("S1"));
    ASSERT_NE(document, nullptr);
    const fs::path data = m_Folder / "Data" / "S1" / "S1Data.csv";
    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return orbisk::test::FileLines(data).size() > 3; }, 60000));
    frame->RefreshCommands();
    ASSERT_TRUE(frame->Action(ID_STOP)->isEnabled());
    frame->RunCommand(ID_STOP);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 60000));
    EXPECT_EQ(Report()->text.rfind("Test has been Successfully Stopped.\n\nTest Folder:\n" +
                                       (m_Folder / "Data" / "S1").string() + "\n",
                                   0),
              0u)
        << Report()->text;
    ExpectStoppedWithWholeRows(document->GetSimulatedRig()->Model(), data);
}

TEST_P(MicroTestUiTest, AFullDiskEndsTheRunAndTheReportSaysWhy)
{
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = CollectNew(*frame, QStringLiteral("F1"));
    ASSERT_NE(document, nullptr);
    orbisk::test::FullDisk disk(size_t{1} << 40);
    document->GetMicroCollection()->SetFileWriteFunction(disk.Writer());
    const fs::path data = m_Folder / "Data" / "F1" / "F1Data.csv";
    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return orbisk::test::FileLines(data).size() > 3; }, 60000));
    disk.SetRoom(5); // the next write is cut short, later ones fail
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 60000));
    EXPECT_EQ(Report()->text.rfind("Test has been Stopped.\nTest data could not be written to ", 0), 0u)
        << Report()->text;
    EXPECT_NE(Report()->text.find(std::strerror(ENOSPC)), std::string::npos);
    ExpectStoppedWithWholeRows(document->GetSimulatedRig()->Model(), data);
}

// A base jogged against the specimen before Execute, as an operator brings
// the beam to it: Force Z shows the contact force live while the arrow is
// held and after; the run finds the tip where the jog left it, out of the
// box placed at rest, records it moving and brings the force back under the
// release level (625 uN: the beam bent by the Release set's 1 um); in manual
// control afterwards Force Z is live again, counted from Execute as the
// run's rows are.
class MicroJoggedStartUiTest : public MicroTestUiTest
{
};

TEST_P(MicroJoggedStartUiTest, TheTipIsFoundWhereTheJogLeftItAndTheSpecimenIsReleased)
{
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = CollectNew(*frame, QStringLiteral("J1"));
    ASSERT_NE(document, nullptr);
    const emulators::MicroRigModel& rig = document->GetSimulatedRig()->Model();
    CControlPanel* panel = Panel(*frame);
    ASSERT_NE(panel, nullptr);
    QLineEdit* forceZ = panel->ReadoutField(PanelField::Load1);
    ASSERT_NE(forceZ, nullptr);
    const auto shown = [&] {
        double force = NAN;
        orbisk::ParseDouble(forceZ->text().toStdString(), force);
        return force;
    };
    // The force shown is the rig's (uN) from `zero`, within the tracking's
    // resolution (an eighth of a pixel: 156 uN) and 2 %.
    const auto showsRig = [&](double zero) {
        const double real = rig.Force() * 1000.0 - zero;
        return std::fabs(shown() - real) <= 160.0 + 0.02 * std::fabs(real);
    };
    const auto still = [&] {
        const double base = rig.BaseUm();
        QTest::qWait(300);
        return rig.BaseUm() == base;
    };

    // Held for 2 s, the upper down arrow presses the beam on the specimen.
    controls::CVeltraneButton* down = panel->JogButtonWidget(1510);
    ASSERT_NE(down, nullptr);
    QTest::mousePress(down, Qt::LeftButton, Qt::NoModifier, down->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Force() * 1000.0 > 3000.0 && shown() > 1000.0; }, 20000))
        << forceZ->text().toStdString() << " " << rig.Force();
    QTest::qWait(1500);
    QTest::mouseRelease(down, Qt::LeftButton, Qt::NoModifier, down->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(still, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsRig(0.0); }, 5000))
        << forceZ->text().toStdString() << " " << rig.Force() * 1000.0;
    // Out of the box placed on the tip at rest (21 pixels high each way).
    ASSERT_GT(rig.TipPixelY() - rig.GetSettings().tipStartY, 21.0);
    const double forceAtExecute = rig.Force() * 1000.0;

    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 120000));
    const std::string report = Report()->text;
    for (const char* ending : {"Stopped", "without Releasing"})
        EXPECT_EQ(report.find(ending), std::string::npos) << report;
    const std::vector<std::string> rows = orbisk::test::FileLines(m_Folder / "Data" / "J1" / "J1Data.csv");
    ASSERT_GT(rows.size(), 10u);
    double deepest = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        double tip = 0;
        orbisk::ParseDouble(orbisk::test::CommaFields(rows[i])[4], tip);
        deepest = std::max(deepest, tip);
    }
    EXPECT_GT(deepest, 1.0) << "no tip displacement recorded";
    const std::vector<std::string> end = orbisk::test::CommaFields(rows.back());
    EXPECT_EQ(end[1], "1-End");
    double endForce = NAN;
    orbisk::ParseDouble(end[3], endForce);
    EXPECT_LT(endForce, 625.0) << rows.back();
    EXPECT_LT(rig.Force() * 1000.0 - forceAtExecute, 625.0);

    // Manual control again: the force follows an upward jog, from Execute's zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->m_bResetEnabled; }, 30000));
    controls::CVeltraneButton* up = panel->JogButtonWidget(1517);
    ASSERT_NE(up, nullptr);
    const QString before = forceZ->text();
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    QTest::qWait(500);
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(still, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return forceZ->text() != before && showsRig(forceAtExecute); }, 5000))
        << before.toStdString() << " " << forceZ->text().toStdString() << " "
        << rig.Force() * 1000.0 - forceAtExecute;
}

INSTANTIATE_TEST_SUITE_P(TesterAndStage, MicroJoggedStartUiTest, ::testing::Values("tester", "stage"));

// A finished test run again: reopened from the command line, Execute asks
// before it writes, a new test folder is the default answer, and the run it
// starts there leaves the finished test as it was, byte for byte.
class MicroRerunUiTest : public MicroTestUiTest
{
protected:
    // The test opened from the command line, once its machine is ready and
    // `command` is offered; null when that does not come.
    CBrascotDoc* OpenFromTheCommandLine(CMainFrame& frame, const fs::path& test, int command)
    {
        // Outlives a wait that ends first.
        auto document = std::make_shared<CBrascotDoc*>(nullptr);
        m_Brascot.app.OpenCommandLineFile(test, [document](CBrascotDoc* opened) { *document = opened; });
        const bool ready = QTest::qWaitFor(
            [&] {
                return *document != nullptr && (*document)->m_bCollectNewEnabled &&
                       (frame.RefreshCommands(), frame.Action(command)->isEnabled());
            },
            30000);
        return ready ? *document : nullptr;
    }
    // The program started, and a test "M1" collected and closed again: its
    // folder, empty when that did not come.
    fs::path CollectedAndClosed(CMainFrame*& frame)
    {
        frame = m_Brascot.Start();
        if (frame == nullptr || CollectNew(*frame, QStringLiteral("M1")) == nullptr || !m_Brascot.CloseAll())
            return {};
        return m_Folder / "Data" / "M1";
    }
};

TEST_P(MicroRerunUiTest, ExecuteOnAReopenedFinishedTestRunsInANewFolderAndLeavesTheFirstRunWhole)
{
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(CollectNew(*frame, QStringLiteral("M1")), nullptr);
    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 120000));
    ASSERT_TRUE(m_Brascot.CloseAll());
    const fs::path data = m_Folder / "Data";
    const auto finished = orbisk::test::FolderContents(data / "M1");
    ASSERT_TRUE(finished.count("M1Data.csv"));
    ASSERT_TRUE(finished.count("Logs/M1_PhaseTiming.csv"));

    CBrascotDoc* document = OpenFromTheCommandLine(*frame, data / "M1" / "M1.tst", ID_EXECUTE);
    ASSERT_NE(document, nullptr);
    const size_t asked = m_Brascot.ui.Questions().size();
    frame->RunCommand(ID_EXECUTE);
    ASSERT_GT(m_Brascot.ui.Questions().size(), asked);
    const orbisk::MessageBoxRequest question = m_Brascot.ui.Questions()[asked];
    EXPECT_EQ(question.caption, orbisk::ProgramName());
    EXPECT_EQ(question.buttonList, "New Test Folder\nReplace Earlier Run\nCancel");
    EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(question), orbisk::IDCUSTOM1);

    // The run goes to the one new folder beside the finished test, which the question named.
    const auto secondReport = [&]() -> std::optional<std::string> {
        const std::vector<orbisk::MessageBoxRequest> questions = m_Brascot.ui.Questions();
        for (size_t i = asked + 1; i < questions.size(); ++i)
            if (questions[i].caption == "End of Test")
                return questions[i].text;
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondReport().has_value(); }, 120000));
    const std::string report = *secondReport();
    ASSERT_TRUE(m_Brascot.CloseAll());
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(data))
        folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 2u);
    const fs::path second = folders[0].filename() == "M1" ? folders[1] : folders[0];
    const std::string name = second.filename().string();
    EXPECT_NE(question.text.find(second.string()), std::string::npos) << question.text;
    EXPECT_NE(report.find("Test Folder:\n" + second.string() + "\n"), std::string::npos) << report;

    EXPECT_EQ(orbisk::test::FolderContents(data / "M1"), finished);
    const auto rerun = orbisk::test::FolderContents(second);
    for (const std::string& file : {name + ".tst", name + "Data.csv", "Logs/" + name + "_PhaseTiming.csv"})
        EXPECT_TRUE(rerun.count(file)) << file;
    for (const auto& [file, bytes] : rerun)
        EXPECT_EQ(file.find("M1"), std::string::npos) << file;
    // The new folder takes the run's images as the first did.
    const auto images = [](const std::map<std::string, std::string>& contents) {
        return std::count_if(contents.begin(), contents.end(),
                             [](const auto& entry) { return entry.first.rfind("Images/", 0) == 0; });
    };
    EXPECT_GT(images(finished), 0);
    EXPECT_GT(images(rerun), 0);
}

// A test folder copied without its Logs and Images folders, opened from the
// command line, runs and writes its phase timing and images there.
TEST_P(MicroRerunUiTest, ATestCopiedWithoutItsLogsAndImagesFoldersRunsAndWritesThere)
{
    CMainFrame* frame = nullptr;
    const fs::path test = CollectedAndClosed(frame);
    ASSERT_FALSE(test.empty());
    fs::remove_all(test / "Logs");
    fs::remove_all(test / "Images");

    CBrascotDoc* document = OpenFromTheCommandLine(*frame, test / "M1.tst", ID_EXECUTE);
    ASSERT_NE(document, nullptr);
    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 120000));
    const std::string report = Report()->text;
    ASSERT_TRUE(m_Brascot.CloseAll());
    EXPECT_EQ(report.find("Test has been Stopped"), std::string::npos) << report;
    const auto contents = orbisk::test::FolderContents(test);
    EXPECT_TRUE(contents.count("Logs/M1_PhaseTiming.csv"));
    EXPECT_TRUE(std::any_of(contents.begin(), contents.end(),
                            [](const auto& entry) { return entry.first.rfind("Images/", 0) == 0; }));
}

// The templates a person meets on a piezo rig: one of the planar machine is
// not offered, one without a set is refused when it opens (its reason told,
// no test folder left); keys the test does not use are listed as it opens,
// a tolerance finer than the rig can keep before the run, and a hold missed
// over its whole length ends the test out of tolerance, not as a success.
class MicroTemplateUiTest : public MicroRigProgramTest
{
protected:
    MicroTemplateUiTest() : MicroRigProgramTest("piezo") {}
};

TEST_F(MicroTemplateUiTest, ATemplateWithoutASetIsRefusedAndOneOfThePlanarMachineIsNotOffered)
{
    std::ofstream(m_Folder / "Templates" / "NoSet.tmt")
        << "BEGIN_CONTROLS\nBeam\tRectangular 1000 100 50 200\n";
    std::ofstream(m_Folder / "Templates" / "Planar.tmt")
        << "BEGIN_CONTROLS\nOutputColumns\tTime_S\t0XForce_mN\nBEGIN_MULTICYCLE\nXStrainPercent\n10\n";
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    StartCollectNew(*frame, QStringLiteral("N1"), QStringLiteral("NoSet"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Question("Test File").has_value(); }, 30000));
    EXPECT_TRUE(m_TemplatesOffered.contains(QStringLiteral("NoSet")))
        << m_TemplatesOffered.join(' ').toStdString();
    EXPECT_FALSE(m_TemplatesOffered.contains(QStringLiteral("Planar")));
    const orbisk::MessageBoxRequest refusal = *Question("Test File");
    EXPECT_NE(refusal.text.find("N1.tst: the file gives the test no set"), std::string::npos) << refusal.text;
    EXPECT_EQ(refusal.flags & 0xF0u, orbisk::MB_ICONERROR);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_Brascot.app.Documents().empty(); }, 30000));
    QTest::qWait(200);
    EXPECT_FALSE(fs::exists(m_Folder / "Data" / "N1"));
    EXPECT_FALSE(Report().has_value());
    frame->RefreshCommands();
    EXPECT_TRUE(frame->Action(ID_COLLECT_NEW)->isEnabled());
}

TEST_F(MicroTemplateUiTest, IgnoredKeysAToleranceTooFineAndAHoldMissedAreToldAndNeverASuccess)
{
    std::ofstream(m_Folder / "Templates" / "Fine.tmt")
        << "BEGIN_CONTROLS\nBeam\tRectangular 1000 100 50 200\nHoldPhaseControl\t1 50 "
           "1\nSampleSizeX_um\t4000\n"
           "BEGIN_MULTISET\nName\tZMode\tZFunction\tZUnits\tZMagnitude\tZPreloadType\tZPreloadMag\t"
           "StretchDurationSec\tRecoveryDurationSec\tHoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreq"
           "Hz\t"
           "Tolerance\nPress\tForce\tRamp\tuN\t2000\tNone\t0\t2\t0\t1\t0\t1\t5\t1\t1\n";
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(CollectNew(*frame, QStringLiteral("F1"), QStringLiteral("Fine")), nullptr);
    const std::optional<orbisk::MessageBoxRequest> read = Question("Test File");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text,
              "The test file was read with these changes:\n\nF1.tst, line 4: SampleSizeX_um is not used "
              "by a micro-compression test; ignored.");
    const size_t before = m_Brascot.ui.Questions().size();
    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 120000));
    const std::optional<orbisk::MessageBoxRequest> tolerance = Question("Tolerance", before);
    ASSERT_TRUE(tolerance.has_value());
    EXPECT_EQ(
        tolerance->text.rfind("Set 1 (Press): a tolerance of 1 uN is finer than the rig can keep: its beam's "
                              "base moves in steps of ",
                              0),
        0u)
        << tolerance->text;
    const std::string report = Report()->text;
    EXPECT_EQ(
        report.rfind("Test has been Completed Out of Tolerance.\nThe force was not held within 1 uN of 2000 "
                     "uN in the hold of set 1 (Press): ",
                     0),
        0u)
        << report;
    EXPECT_EQ(report.find("Successfully"), std::string::npos) << report;
}

// A test opened again while the analysis program has it open too: the
// dimensions that program saved meanwhile are what Specimen > Dimensions
// shows, and a gauge length given here keeps the rest of them.
TEST_P(MicroRerunUiTest, DimensionsTheAnalysisProgramSavedMeanwhileAreShownAndKept)
{
    CMainFrame* frame = nullptr;
    const fs::path test = CollectedAndClosed(frame);
    ASSERT_FALSE(test.empty());
    CBrascotDoc* document = OpenFromTheCommandLine(*frame, test / "M1.tst", ID_DIMENSIONS);
    ASSERT_NE(document, nullptr);
    // The analysis program's record: a circular specimen 0.4 mm across, 0.3 mm long.
    const fs::path log = test / "Logs" / "M1_Dimensions.log";
    fs::create_directories(log.parent_path());
    std::ofstream(log, std::ios::binary | std::ios::trunc) << "1\r\n0.400000\t0.000000\t1\r\n0.300000\t1\r\n";

    std::map<std::string, std::string> shown;
    QTimer fill;
    fill.setInterval(10);
    QObject::connect(&fill, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SpecimenDimensionDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        fill.stop();
        shown = {{"shape", dialog->Shape()->currentText().toStdString()},
                 {"diameter", dialog->First()->text().toStdString()},
                 {"gauge length", dialog->GaugeLength()->text().toStdString()}};
        dialog->GaugeLength()->setText(QStringLiteral("0.35"));
        dialog->accept();
        // A record it refuses leaves it open; the checks below tell why.
        if (dialog->isVisible())
            dialog->reject();
    });
    fill.start();
    frame->RunCommand(ID_DIMENSIONS);
    EXPECT_EQ(shown, (std::map<std::string, std::string>{
                         {"shape", "Circular"}, {"diameter", "0.4"}, {"gauge length", "0.3"}}));
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "1\n0.4\t0\t1\n0.35\t1\n");
    EXPECT_EQ(SpecimenGaugeLengthUm(document->m_SpecimenDimensions), 350.0);
}

// Dimensions the analysis program saves while the test is open here, after
// it was opened with others, are what a set in % of the specimen's size
// presses by at Execute: the beam goes 10 % of the length given last.
TEST_P(MicroRerunUiTest, APercentSetPressesByTheDimensionsSavedElsewhereBeforeExecute)
{
    ASSERT_NO_FATAL_FAILURE(WritePercentTemplate("MicroDemo"));
    CMainFrame* frame = nullptr;
    const fs::path test = CollectedAndClosed(frame);
    ASSERT_FALSE(test.empty());
    const fs::path log = test / "Logs" / "M1_Dimensions.log";
    fs::create_directories(log.parent_path());
    // Circular, 0.4 mm across and 0.5 mm long when the test opens here.
    std::ofstream(log, std::ios::binary | std::ios::trunc) << "1\n0.4\t0\t1\n0.5\t1\n";
    CBrascotDoc* document = OpenFromTheCommandLine(*frame, test / "M1.tst", ID_EXECUTE);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(SpecimenGaugeLengthUm(document->m_SpecimenDimensions), 500.0);
    // The analysis program measures it again: 0.2 mm long.
    std::ofstream(log, std::ios::binary | std::ios::trunc) << "1\r\n0.400000\t0.000000\t1\r\n0.200000\t1\r\n";

    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, 120000));
    EXPECT_EQ(Report()->text.rfind("Test has been Successfully Completed.\n", 0), 0u) << Report()->text;
    ASSERT_TRUE(m_Brascot.CloseAll());
    // The size the run counts from, and how far the press took the tip, as
    // the data file has them.
    const std::vector<std::string> lines = orbisk::test::FileLines(test / "M1Data.csv");
    ASSERT_GT(lines.size(), 2u);
    const std::vector<std::string> header = orbisk::SplitCsvLine(lines[0]);
    const auto column = std::find(header.begin(), header.end(), "Current Size (um)");
    ASSERT_NE(column, header.end()) << lines[0];
    std::vector<double> sizes;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = orbisk::SplitCsvLine(lines[i]);
        double size = 0;
        ASSERT_TRUE(fields.size() == header.size() &&
                    orbisk::ParseDouble(fields[column - header.begin()], size))
            << lines[i];
        sizes.push_back(size);
    }
    EXPECT_NEAR(sizes.front(), 200.0, 5.0);
    // 10 % of 200 um: about 20 um deep, where the size read at opening would have taken it 50.
    EXPECT_NEAR(*std::min_element(sizes.begin(), sizes.end()), 180.0, 6.0);
}

// The analysis program saves a test's comments or dimensions while the
// dialog that edits them is open here: Save or OK asks before it replaces
// them; No keeps the dialog open with what was entered and the log as that
// program left it, Yes writes what was entered here.
TEST_P(MicroRerunUiTest, LogsSavedElsewhereWhileTheirDialogIsOpenAreReplacedOnlyWhenTheOperatorSaysSo)
{
    CMainFrame* frame = nullptr;
    const fs::path test = CollectedAndClosed(frame);
    ASSERT_FALSE(test.empty());
    CBrascotDoc* document = OpenFromTheCommandLine(*frame, test / "M1.tst", ID_DIMENSIONS);
    ASSERT_NE(document, nullptr);
    fs::create_directories(test / "Logs");
    const struct
    {
        int command;
        const char* log;
        const char* opened;
        const char* theirs;
        const char* ours;
        const char* question;
        std::function<void(QDialog&)> enter;
        std::function<void(QDialog&)> ok;
    } dialogs[] = {
        {ID_COMMENTS, "M1_Comments.log", "first\r\n", "first\r\ntheirs\r\n", "first\r\nmine\r\n",
         "The comments of this test were changed elsewhere while this window was open.\n\nReplace them with "
         "the text here?",
         [](QDialog& dialog) {
             static_cast<controls::CCommentsDlg&>(dialog).Edit()->setPlainText(
                 QStringLiteral("first\nmine\n"));
         },
         [](QDialog& dialog) { static_cast<controls::CCommentsDlg&>(dialog).SaveButton()->click(); }},
        {ID_DIMENSIONS, "M1_Dimensions.log", "1\n0.4\t0\t1\n0.3\t1\n",
         "1\r\n0.500000\t0.000000\t1\r\n0.300000\t1\r\n", "1\n0.4\t0\t1\n0.35\t1\n",
         "The specimen dimensions of this test were changed elsewhere while this window was open.\n\nReplace "
         "them with the dimensions here?",
         [](QDialog& dialog) {
             static_cast<SpecimenDimensionDlg&>(dialog).GaugeLength()->setText(QStringLiteral("0.35"));
         },
         [](QDialog& dialog) { dialog.accept(); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.log);
        const fs::path log = test / "Logs" / d.log;
        std::ofstream(log, std::ios::binary | std::ios::trunc) << d.opened;
        const size_t told = m_Brascot.ui.Questions().size();
        bool openAfterNo = false;
        std::string afterNo;
        bool closedAfterYes = false;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            answer.stop();
            d.enter(*dialog);
            std::ofstream(log, std::ios::binary | std::ios::trunc) << d.theirs;
            m_Brascot.ui.QueueAnswer(orbisk::IDNO);
            d.ok(*dialog);
            openAfterNo = dialog->isVisible();
            afterNo = orbisk::test::ReadFileBytes(log);
            m_Brascot.ui.QueueAnswer(orbisk::IDYES);
            d.ok(*dialog);
            closedAfterYes = !dialog->isVisible();
            if (!closedAfterYes)
                dialog->reject();
        });
        answer.start();
        frame->RunCommand(d.command);
        EXPECT_TRUE(openAfterNo);
        EXPECT_EQ(afterNo, d.theirs);
        EXPECT_TRUE(closedAfterYes);
        const std::vector<orbisk::MessageBoxRequest> questions = m_Brascot.ui.Questions();
        ASSERT_EQ(questions.size(), told + 2);
        EXPECT_EQ(questions.back().text, d.question);
        EXPECT_EQ(orbisk::test::ReadFileBytes(log), d.ours);
    }
    EXPECT_EQ(SpecimenGaugeLengthUm(document->m_SpecimenDimensions), 350.0);
}

INSTANTIATE_TEST_SUITE_P(Tester, MicroRerunUiTest, ::testing::Values("tester"));

INSTANTIATE_TEST_SUITE_P(Rigs, MicroTestUiTest, ::testing::Values("tester", "stage", "stage-piezo", "piezo"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace brascot
