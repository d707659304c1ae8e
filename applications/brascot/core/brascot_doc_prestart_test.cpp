/*
 * Runs PrepareTestStart on a document opened from a stored test and checks its answer, 1 for a
 * start and -1 for a refusal. The effects are read from recording fakes and document state: the
 * stage's validations and run states, the questions asked, the command flags, the chart calls and
 * the test file on disk. The fixture brings the document to the point just after Execute, and the
 * cases then spoil one condition or start a second time. The counts add up over a test, so a
 * second start is judged by what it adds.
 */
#include "brascot/core/brascot_doc.h"

#include "brascot/core/document_test_fixture.h"
#include "brascot/core/specimen_dimension_model.h"
#include "brascot/core/specimen_prompts.h"
#include "collections/chart_settings.h"
#include "collections/collection.h"
#include "devices/vt_controller.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// The dimensions dialog of the reminder: counts its openings and answers Cancel.
class CountingDimensions final : public SpecimenPrompts
{
public:
    void EditComments(const fs::path&) override {}
    bool EditDimensions(SpecimenDimensionModel& model, ControllerHold* hold) override
    {
        // Copied out while the dialog is open, so a test can look at the values afterwards without
        // holding on to the model.
        ++m_Opened;
        m_HadHold = hold != nullptr;
        m_CouldReadSizes = model.CanUseCurrentSize();
        m_ShownShape = model.m_ShapeText;
        m_ShownGaugeLength = model.m_GaugeLength;
        // This answer does not hold up the start: PrepareTestStart still returns 1 in the tests
        // where the dialog opened.
        return false;
    }
    int m_Opened = 0;
    bool m_HadHold = false;
    bool m_CouldReadSizes = false;
    std::string m_ShownShape;
    double m_ShownGaugeLength = 0;
};

// The step on a stored test of the simulated machine; the recording views run
// the GUI thread's part at once.
class PrepareTestStartTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        std::unique_ptr<orbisk::Collection> collection = NewTest();
        orbisk::ProtocolSet set;
        // Both directions last 20 s, which gives the protocol the duration above zero that the
        // time axis check asserts.
        set.stretchDuration = 20;
        set.recoveryDuration = 20;
        collection->m_Protocol.InsertSet(0, set);
        collection->m_Parameters.m_DimensionWarning = true;
        m_Test = SaveTest("Pre1", *collection);
        m_Document = Open(m_Test);
        ASSERT_NE(m_Document, nullptr);
        // Views are numbered from 1 in the order the charts are walked; the recorded updates and
        // clears are compared with these numbers.
        int number = 1;
        for (auto& [key, chart] : m_Document->GetCollection()->m_Charts) {
            chart->m_ViewLinks[2] = number++;
            chart->m_HorizontalUnit = orbisk::DataUnitTime_S;
            chart->m_HorizontalAuto = true;
        }
        m_Document->m_bExecuteEnabled = true;
        m_Document->m_bCollectNewEnabled = false; // as Execute leaves it
        m_Windows.m_Views.m_Stage = &m_Stage;
        m_App.m_SpecimenPrompts = &m_Prompts;
        // The document is already open, so the file is no longer needed; if it exists later, the
        // step under test wrote it.
        fs::remove(m_Test);
    }
    void TearDown() override
    {
        // The application holds a plain pointer to a member of this fixture, which is destroyed
        // before the base's members, so it is cleared before the base tears down.
        m_App.m_SpecimenPrompts = nullptr;
        DocumentTest::TearDown();
    }

    // Counts over every question recorded since the test began, so callers compare a running
    // total.
    int Reminders() const
    {
        int count = 0;
        for (const orbisk::MessageBoxRequest& question : m_Ui.Questions())
            count += question.text == "Please specify specimen dimensions" ? 1 : 0;
        return count;
    }
    // Review Protocol has to be enabled in each state asked about, so a false answer can also come
    // from that flag.
    bool RunStateIs(bool execute, bool stop, bool collectNew) const
    {
        return m_Document->m_bExecuteEnabled == execute && m_Document->m_bStopEnabled == stop &&
               m_Document->m_bCollectNewEnabled == collectNew && m_Document->m_bReviewProtocolEnabled;
    }

    fs::path m_Test;
    CBrascotDoc* m_Document = nullptr;
    RecordingStage m_Stage;
    CountingDimensions m_Prompts;
};

TEST_F(PrepareTestStartTest, SuccessRemindsThenSetsTheRunStateSavesAndPreparesTheCharts)
{
    EXPECT_EQ(m_Document->PrepareTestStart(), 1);
    EXPECT_EQ(m_Stage.m_Validated, std::vector<bool>{true});
    // A fresh record reminds; the dialog opens without the machine.
    EXPECT_EQ(Reminders(), 1);
    EXPECT_EQ(m_Ui.Questions().front().text, "Please specify specimen dimensions");
    // The mask 0xF0 keeps the icon bits of the flags; the choice of buttons does not matter here.
    EXPECT_EQ(m_Ui.Questions().front().flags & 0xF0u, static_cast<unsigned>(orbisk::MB_ICONWARNING));
    EXPECT_EQ(m_Prompts.m_Opened, 1);
    EXPECT_FALSE(m_Prompts.m_HadHold);
    EXPECT_FALSE(m_Prompts.m_CouldReadSizes);

    EXPECT_TRUE(RunStateIs(false, true, false));
    EXPECT_EQ(m_Stage.m_RunStates, std::vector<bool>{true});
    EXPECT_TRUE(fs::exists(m_Test));

    // Time axes: 1.2 x the total within a window of 10 x the longest cycle.
    const orbisk::Collection& collection = *m_Document->GetCollection();
    // The smaller value wins. A total and cycle of 40 s each would give min(48, 400) = 48; twenty
    // such cycles, 800 s in all, would give min(960, 400) = 400.
    const double total = collection.m_Protocol.GetTotalDuration();
    const double cycle = collection.m_Protocol.GetLongestCycleDuration();
    ASSERT_GT(total, 0);
    for (const auto& [key, chart] : collection.m_Charts)
        EXPECT_DOUBLE_EQ(chart->m_TimeSpan, std::min(1.2 * total, 10.0 * cycle));
    EXPECT_EQ(m_Windows.m_Views.m_ChartUpdates, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m_Windows.m_Views.m_ChartClears, (std::vector<int>{1, 2, 3}));
}

// Dimensions the analysis program saved while the test was open here are what
// the reminder goes by: a record still lacking the diameter is what its
// dialog starts from, and a whole one reminds no more.
TEST_F(PrepareTestStartTest, TheReminderGoesByTheDimensionsLogAsItStands)
{
    const fs::path log = m_Document->LogFilePath("_Dimensions.log");
    // An output stream does not create missing folders, so the log's folder is made first.
    fs::create_directories(log.parent_path());
    // The leading 1 is the shape shown as Circular, the first 0.000000 the missing diameter, and
    // 0.300000 the gauge length. Binary mode keeps the line ends exactly as written.
    std::ofstream(log, std::ios::binary) << "1\r\n0.000000\t0.000000\t1\r\n0.300000\t1\r\n";
    EXPECT_EQ(m_Document->PrepareTestStart(), 1);
    EXPECT_EQ(m_Prompts.m_Opened, 1);
    EXPECT_EQ(m_Prompts.m_ShownShape, "Circular");
    EXPECT_DOUBLE_EQ(m_Prompts.m_ShownGaugeLength, 0.3);

    // Only the file changes here, not the open document, so the missing second reminder shows that
    // the step reads the log again.
    std::ofstream(log, std::ios::binary | std::ios::trunc) << "1\r\n0.400000\t0.000000\t1\r\n0.300000\t1\r\n";
    // The first start switched Execute off; this restores the state in which a second one begins.
    m_Document->m_bExecuteEnabled = true;
    EXPECT_EQ(m_Document->PrepareTestStart(), 1);
    EXPECT_EQ(Reminders(), 1);
    EXPECT_EQ(m_Prompts.m_Opened, 1);
    // The 0.3 of the log comes out as 300 um, so the unit is taken into account.
    EXPECT_EQ(SpecimenGaugeLengthUm(m_Document->m_SpecimenDimensions), 300.0);
}

// A data rate above the machine's sample rate is told before the run, which
// still starts; a rate it serves is not.
TEST_F(PrepareTestStartTest, ADataRateTheMachineCannotServeIsToldBeforeTheRun)
{
    // Picks the boxes by caption, because the dimensions reminder lands in the same list of
    // questions.
    const auto dataRateBoxes = [this] {
        std::vector<std::string> texts;
        for (const orbisk::MessageBoxRequest& question : m_Ui.Questions())
            if (question.caption == "Data Rate")
                texts.push_back(question.text);
        return texts;
    };
    orbisk::ProtocolSet& set = *m_Document->GetCollection()->m_Protocol.GetSet(0);
    set.name = "Fast";
    set.dataFrequencyIndex = 0; // 1000 Hz
    EXPECT_EQ(m_Document->PrepareTestStart(), 1);
    // The message counts sets from 1, so the set at index 0 is Set 1.
    EXPECT_EQ(dataRateBoxes(),
              std::vector<std::string>{"Set 1 (Fast): a data rate of 1000 Hz was asked; the "
                                       "machine samples at 100 Hz, so its rows come at 100 Hz.\n"});
    set.dataFrequencyIndex = 3; // 100 Hz
    m_Document->m_bExecuteEnabled = true;
    EXPECT_EQ(m_Document->PrepareTestStart(), 1);
    // Still the one box of the first start: a rate equal to the machine's 100 Hz is served and
    // adds none.
    EXPECT_EQ(dataRateBoxes().size(), 1u);
}

TEST_F(PrepareTestStartTest, TheReminderAsksOnlyForWhatTheShapeLacks)
{
    SpecimenRecord& record = m_Document->m_SpecimenDimensions;
    struct Case
    {
        int shape;
        double crossSection, thickness, gauge;
        // How many reminders this case adds to those before it.
        int reminders;
    } cases[] = {
        {4, 0, 0, 10, 0},   // planar biaxial: the gauge length is enough, whatever the thickness
        {4, 0, 0.5, 10, 0}, //
        {0, 5, 0, 10, 1},   // rectangular without thickness
        {0, 5, 0.2, 10, 0}, //
        {1, 0, 0, 10, 1},   // circular without diameter
        {4, 0, 0.5, 0, 1},  // no gauge length
    };
    int expected = 0;
    for (const Case& c : cases) {
        record.shape = c.shape;
        record.crossSection = c.crossSection;
        record.thickness = c.thickness;
        record.gaugeLength = c.gauge;
        EXPECT_EQ(m_Document->PrepareTestStart(), 1);
        // The expected total runs 0, 0, 1, 1, 2, 3 over the six cases.
        expected += c.reminders;
        EXPECT_EQ(Reminders(), expected) << "shape " << c.shape << " gauge " << c.gauge;
    }
    EXPECT_EQ(m_Prompts.m_Opened, expected);

    // A test that does not ask for dimensions is never reminded.
    m_Document->GetCollection()->m_Parameters.m_DimensionWarning = false;
    // An empty record would bring the reminder if the test asked for dimensions, so the cleared
    // flag alone keeps it away.
    record = SpecimenRecord{};
    EXPECT_EQ(m_Document->PrepareTestStart(), 1);
    EXPECT_EQ(Reminders(), expected);
}

TEST_F(PrepareTestStartTest, RefusalsComeBeforeAnyReminderFlagOrFile)
{
    // The run checks refuse the sequence.
    m_Stage.m_Answer = -1;
    EXPECT_EQ(m_Document->PrepareTestStart(), -1);
    EXPECT_EQ(m_Stage.m_Validated.size(), 1u);

    // No stage view.
    m_Stage.m_Answer = 1;
    m_Windows.m_Views.m_Stage = nullptr;
    EXPECT_EQ(m_Document->PrepareTestStart(), -1);

    // A failed link: nothing is asked of the stage either.
    m_Windows.m_Views.m_Stage = &m_Stage;
    m_Document->GetController()->m_LinkStatus = 1024;
    EXPECT_EQ(m_Document->PrepareTestStart(), -1);
    // The one validation is that of the first refusal; neither the missing stage nor the failed
    // link added another.
    EXPECT_EQ(m_Stage.m_Validated.size(), 1u);

    EXPECT_EQ(Reminders(), 0);
    // SetUp left Collect New off, so finding it on shows that a refusal gives the command back.
    EXPECT_TRUE(RunStateIs(true, false, true));
    EXPECT_TRUE(m_Stage.m_RunStates.empty());
    EXPECT_FALSE(fs::exists(m_Test));
    EXPECT_TRUE(m_Windows.m_Views.m_ChartClears.empty());
    m_Document->GetController()->m_LinkStatus = 0;
}

TEST_F(PrepareTestStartTest, ATestFileThatCannotBeWrittenIsNamedAndTheTestStaysInSetUp)
{
    // The dimensions are filled in so that the reminder plays no part in this case.
    m_Document->m_SpecimenDimensions = {4, 10, kSpecimenMicrometres, 0, 0.5, kSpecimenMicrometres};
    // The folder Missing is never made, so the save has nowhere to write.
    const fs::path blocked = m_Test.parent_path() / "Missing" / "Pre1.tst";
    m_Document->GetCollection()->m_TestFilePath = blocked;
    EXPECT_EQ(m_Document->PrepareTestStart(), -1);
    ASSERT_FALSE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Ui.Questions().back().text, "The test file could not be written:\n" + blocked.string());
    EXPECT_TRUE(RunStateIs(true, false, true));
    // The stage is told of the run before the file is saved, and the failed save takes that back.
    EXPECT_EQ(m_Stage.m_RunStates, (std::vector<bool>{true, false}));
    // The charts are cleared only once the file is written, so a failed save leaves their curves
    // standing.
    EXPECT_TRUE(m_Windows.m_Views.m_ChartClears.empty());
}

TEST_F(PrepareTestStartTest, AClosingDocumentAnswersMinusOneWithoutTheGuiThread)
{
    m_Document->BeginClose();
    EXPECT_EQ(m_Document->PrepareTestStart(), -1);
    EXPECT_TRUE(m_Stage.m_Validated.empty());
    EXPECT_EQ(Reminders(), 0);
    EXPECT_FALSE(fs::exists(m_Test));
}

} // namespace
} // namespace brascot
