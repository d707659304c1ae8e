// A micro rig's device whose link fails in the middle of a run, through the
// real windows on each simulated rig: the report names the device, its port
// and the fault, the panel shows the lost link, a new test follows, and the
// program can end at once.
#include "brascot/core/simulated_micro_rig.h"
#include "brascot/ui/fault_to_exit.h"
#include "brascot/ui/micro_rig_program_fixture.h"
#include "emulators/core/emulator.h"
#include "emulators/micro/micro_rig_bench.h"
#include "testing/test_files.h"

#include <algorithm>
#include <vector>

namespace brascot {
namespace {

namespace fs = std::filesystem;

constexpr int kRigWaitMs = 60000;

std::string FieldTexts(const std::vector<QLineEdit*>& fields)
{
    std::string texts;
    for (const QLineEdit* field : fields)
        texts += "[" + field->text().toStdString() + "] ";
    return texts;
}

// Which device of which rig fails, how, and what the report calls them.
struct MicroLinkFault
{
    const char* rig;
    const char* device; // "tester", "stage", "piezo" or "sensor"
    emulators::EmulatorFault fault;
    const char* typeName;
    const char* faultText;
};

class MicroLinkFaultUiTest : public MicroRigProgramTest, public ::testing::WithParamInterface<MicroLinkFault>
{
protected:
    MicroLinkFaultUiTest() : MicroRigProgramTest(GetParam().rig) {}

    emulators::Emulator* Faulty(const CBrascotDoc& document) const
    {
        const emulators::MicroRigBench& bench = document.GetSimulatedRig()->Bench();
        const std::string device = GetParam().device;
        return device == "tester"  ? bench.tester
               : device == "stage" ? bench.stage
               : device == "piezo" ? bench.piezo
                                   : bench.sensor;
    }
    // Collect New on the rig, Execute, and the run under way with rows
    // written; the test, or null when that did not come.
    CBrascotDoc* RunningTest(const QString& name)
    {
        m_Frame = m_Brascot.Start();
        if (m_Frame == nullptr)
            return nullptr;
        CBrascotDoc* document = CollectNew(*m_Frame, name);
        if (document == nullptr)
            return nullptr;
        m_Frame->RunCommand(ID_EXECUTE);
        const fs::path data = m_Folder / "Data" / name.toStdString() / (name.toStdString() + "Data.csv");
        const bool running = QTest::qWaitFor(
            [&] { return document->m_bStopEnabled && orbisk::test::FileLines(data).size() > 3; }, kRigWaitMs);
        return running ? document : nullptr;
    }
    // Makes the device's link fail; the port it was on.
    std::string FailLink(const CBrascotDoc& document) const
    {
        emulators::Emulator* faulty = Faulty(document);
        if (GetParam().fault == emulators::EmulatorFault::DropLink)
            faulty->DropLink();
        else
            faulty->InjectFault(GetParam().fault, -1);
        return faulty->PortPath();
    }
    std::string ExpectedReport(const std::string& port) const
    {
        return std::string("Controller Error.\nTest has been Stopped.\nSerial Communication: ") +
               GetParam().typeName + " on " + port + ": " + GetParam().faultText + "\n";
    }

    CMainFrame* m_Frame = nullptr;
};

TEST_P(MicroLinkFaultUiTest, ALinkThatFailsMidRunEndsTheTestWithItsReasonAndANewTestFollows)
{
    CBrascotDoc* faulted = RunningTest(QStringLiteral("Faulted"));
    ASSERT_NE(faulted, nullptr);
    CControlPanel* panel = Panel(*m_Frame);
    ASSERT_NE(panel, nullptr);
    const std::vector<QLineEdit*> fields = MachineFields(*panel);
    ASSERT_FALSE(fields.empty());
    EXPECT_FALSE(AllShow(fields, "No link"));

    const std::string port = FailLink(*faulted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Report().has_value(); }, kRigWaitMs));
    EXPECT_EQ(Report()->text.rfind(ExpectedReport(port), 0), 0u) << Report()->text;
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllShow(fields, "No link"); }, kRigWaitMs));
    // The failed test drives the rig no more: no manual control, no Execute,
    // and its fields keep showing the fault while events come and go.
    QTest::qWait(1000);
    EXPECT_TRUE(AllShow(fields, "No link"));
    m_Frame->RefreshCommands();
    EXPECT_FALSE(m_Frame->Action(ID_EXECUTE)->isEnabled());
    EXPECT_FALSE(m_Frame->Action(ID_STOP)->isEnabled());

    for (QMdiSubWindow* window : m_Frame->MdiArea()->subWindowList())
        window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_Brascot.app.Documents().empty(); }, kRigWaitMs));
    // A new test runs on the rig, its fields showing the rig's values.
    CBrascotDoc* next = CollectNew(*m_Frame, QStringLiteral("Next"));
    ASSERT_NE(next, nullptr);
    m_Frame->RunCommand(ID_EXECUTE);
    const fs::path data = m_Folder / "Data" / "Next" / "NextData.csv";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return next->m_bStopEnabled && orbisk::test::FileLines(data).size() > 3; }, kRigWaitMs));
    CControlPanel* nextPanel = Panel(*m_Frame);
    ASSERT_NE(nextPanel, nullptr);
    const auto showsValues = [&] {
        const std::vector<QLineEdit*> shown = MachineFields(*nextPanel);
        return !shown.empty() && std::none_of(shown.begin(), shown.end(), [](const QLineEdit* field) {
            return field->text().isEmpty() || field->text() == "No link";
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(showsValues, kRigWaitMs)) << FieldTexts(MachineFields(*nextPanel));
}

// From the fault to the program's end, its report and the tear-down of the
// test and its rig included, two seconds at most; exit is asked as soon as
// the report has been answered.
TEST_P(MicroLinkFaultUiTest, TheProgramEndsWithinTwoSecondsOfTheFault)
{
    CBrascotDoc* faulted = RunningTest(QStringLiteral("Faulted"));
    ASSERT_NE(faulted, nullptr);
    std::string port;
    ASSERT_NE(Faulty(*faulted), nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectTheProgramEndsWithinTwoSecondsOfTheFault(
        m_Brascot, *m_Frame, *Faulty(*faulted), [&] { port = FailLink(*faulted); }));
    m_Frame = nullptr;
    ASSERT_TRUE(Report().has_value());
    EXPECT_EQ(Report()->text.rfind(ExpectedReport(port), 0), 0u) << Report()->text;
}

std::string MicroLinkFaultName(const ::testing::TestParamInfo<MicroLinkFault>& info)
{
    std::string rig = info.param.rig;
    std::erase(rig, '-');
    const char* fault = info.param.fault == emulators::EmulatorFault::DropLink  ? "Drop"
                        : info.param.fault == emulators::EmulatorFault::Silence ? "Silence"
                                                                                : "Garbage";
    return rig + "_" + info.param.device + fault;
}

// Every device of every rig, each fault on more than one kind of device.
INSTANTIATE_TEST_SUITE_P(
    Rigs, MicroLinkFaultUiTest,
    ::testing::Values(MicroLinkFault{"tester", "tester", emulators::EmulatorFault::DropLink, "Nubrenta",
                                     "the link was lost"},
                      MicroLinkFault{"stage", "stage", emulators::EmulatorFault::Silence, "RaddsController",
                                     "no answer (the link fell silent)"},
                      MicroLinkFault{"stage-piezo", "stage", emulators::EmulatorFault::Garbled,
                                     "RaddsController", "unreadable replies"},
                      MicroLinkFault{"stage-piezo", "piezo", emulators::EmulatorFault::DropLink, "PiezoXYZ",
                                     "the link was lost"},
                      MicroLinkFault{"stage-piezo", "sensor", emulators::EmulatorFault::Silence, "KeyenceGT",
                                     "no answer (the link fell silent)"},
                      MicroLinkFault{"piezo", "piezo", emulators::EmulatorFault::Garbled, "PiezoXYZ",
                                     "unreadable replies"},
                      MicroLinkFault{"piezo", "sensor", emulators::EmulatorFault::DropLink, "KeyenceGT",
                                     "the link was lost"}),
    MicroLinkFaultName);

} // namespace
} // namespace brascot
