/*
 * Drives the stage view's model without a window and checks what it would show, ask and store. A
 * typical test prepares the machine collection, opens a StageModel on it, plays the operator or
 * the running machine through the model's handlers, then reads the list, the control states and
 * the message boxes back. Two copies of the protocol matter throughout: the model edits its own,
 * and the collection's changes when the sequence is applied or fitted at the start. Axis units,
 * channels and other machine traits are mostly set before the model opens, because the opening
 * update builds columns, labels and visibility from them. A second fixture repeats the editing
 * rules over an emulated controller port instead of a simulated device.
 */
#include "brascot/core/stage_model.h"

#include "brascot/core/set_edit_model.h"

#include "cameras/industrial/dmk_models.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_command.h"
#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_virtual.h"
#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"
#include "platform/headless_ui_service.h"

#include "testing/machine_codes_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brascot {
namespace {

using orbisk::ProtocolSet;

// A timer without a clock: it records what the model asked for, and a second passes when the test
// calls OnTimer itself. This keeps the countdown tests exact and free of waiting.
class FakeTimer final : public StageTimer
{
public:
    void Start(int periodMs) override
    {
        m_Active = true;
        m_Period = periodMs;
        // Counts every start and is not reset by Stop, so a test can tell a restarted countdown
        // from one that simply went on.
        ++m_Starts;
    }
    void Stop() override { m_Active = false; }
    bool IsActive() const override { return m_Active; }
    bool m_Active = false;
    int m_Period = 0;
    int m_Starts = 0;
};

// Stands in for the set editor dialogs. It offers the kinds in m_Kinds and records each request,
// so a test can check both what the model passed and how often an editor was opened.
class FakeEditors final : public SetEditorLauncher
{
public:
    bool CanEdit(SetEditorKind kind) const override { return m_Kinds.count(kind) != 0; }
    // Writes into the set before answering, even when m_Ok is false. A refused edit therefore
    // proves that the model handed out a copy: had it passed its own set, the name "Edited" would
    // show in the list after a Cancel.
    bool Edit(const SetEditorRequest& request) override
    {
        m_Requests.push_back(request);
        request.set->stretchDuration = 42;
        request.set->name = "Edited";
        return m_Ok;
    }
    // Cycle is the kind the model asks for on the simulated machine; tests on other controllers
    // replace the whole set.
    std::set<SetEditorKind> m_Kinds{SetEditorKind::Cycle};
    bool m_Ok = true;
    // The stored requests keep the pointer to the edited set as well, and nothing here extends
    // that set's life. After the call, read the plain values of a request, not its set.
    std::vector<SetEditorRequest> m_Requests;
};

// The stage view's rules on a simulated planar biaxial machine (X and Y in
// % or um, loads in mN), or on a second-generation controller object.
class StageModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The controller is connected before it moves into the collection under key 1, the same
        // number as its id. Three sets of four cycles follow; with the default 10 s stretch and 10
        // s recovery a cycle lasts 20 s, which is the base of the times expected below.
        auto controller = std::make_unique<orbisk::vtVirtual>();
        controller->SetId(1);
        controller->Connect();
        m_Collection.m_Devices.emplace(1, std::move(controller));
        for (const char* name : {"Set", "Set9", "Other"}) {
            ProtocolSet set;
            set.name = name;
            set.repetitions = 4;
            m_Collection.m_Protocol.m_Sets.push_back(set);
        }
    }

    // Looks the controller up on each call. A reference kept from here dies when the collection's
    // devices are cleared, as UseSecondGeneration does.
    orbisk::vtController& Controller() { return *m_Collection.GetController(); }
    // Replaces the simulated controller by a second-generation one with the
    // default axis table of `axes` axes.
    orbisk::vtGen2& UseSecondGeneration(int axes)
    {
        // Destroys the simulated controller, so call this before Open: a model opened earlier
        // would have built its controls from the old machine.
        m_Collection.m_Devices.clear();
        auto controller = std::make_unique<orbisk::vtGen2>();
        controller->SetId(1);
        controller->BuildDefaultAxisTable(0);
        // Needs the default table first, since added axes are copies of axis 0. A smaller count
        // cuts the table instead.
        controller->m_Axes.resize(static_cast<size_t>(axes), controller->m_Axes[0]);
        // The reference is taken before the pointer moves into the map; the controller itself
        // stays where it is on the heap, so it remains valid for the caller.
        orbisk::vtGen2& gen2 = *controller;
        m_Collection.m_Devices.emplace(1, std::move(controller));
        return gen2;
    }
    // Builds a model and runs its first update at a width of 815 px. Prepare the collection before
    // this call. Opening again replaces m_Model and destroys the previous one, so a StageModel
    // reference from an earlier Open must not be used afterwards.
    StageModel& Open(SetEditorLauncher* editors = nullptr)
    {
        m_Model =
            std::make_unique<StageModel>(m_Collection, m_Ui, m_Timer, editors, [this] { ++m_Calibrations; });
        m_Model->SetChangedListener([this] { ++m_Changes; });
        m_Model->InitialUpdate({815, false, 1.0});
        return *m_Model;
    }
    // Names from the model's working protocol, in order, not from the collection's. Needs a model
    // from Open.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const ProtocolSet& set : m_Model->Protocol().m_Sets)
            names.push_back(set.name);
        return names;
    }
    // All questions asked since the fixture was built, oldest first. Since they pile up, tests
    // look at the last one or compare the count with an earlier one.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const orbisk::MessageBoxRequest& question : m_Ui.Questions())
            texts.push_back(question.text);
        return texts;
    }
    // Adds rows to the selection and leaves those already selected as they are. A test that wants
    // a fresh selection clears the old one first through row -1.
    void Select(std::initializer_list<int> rows)
    {
        for (int row : rows)
            m_Model->List().SetRowState(row, controls::kRowSelected);
    }

    // Connecting reports the machine process-wide.
    orbisk::test::MachineCodesGuard m_MachineCodes;
    // Declared after the machine code guard and before the model. Members are destroyed in
    // reverse, so the model goes first, while the collection, the message service and the timer it
    // works with still exist, and the guard goes last.
    orbisk::CollectVeltraneBiaxial m_Collection;
    orbisk::HeadlessUiService m_Ui;
    FakeTimer m_Timer;
    std::unique_ptr<StageModel> m_Model;
    // Raised by the callback given to the model, which runs when the operator chooses to calibrate
    // in the stiffness compensation question.
    int m_Calibrations = 0;
    int m_Changes = 0;
};

// The state right after opening on an unmodified simulated machine: headings, the text of one set,
// and which controls this kind of machine shows. The other tests change one trait at a time
// against this picture.
TEST_F(StageModelTest, OpensWithAxisNamedColumnsAndTheMachinesControls)
{
    StageModel& stage = Open();
    controls::ReportListModel& list = stage.List();
    // Stops the test here on a wrong count, as the loop below reads twelve columns by index.
    ASSERT_EQ(list.GetColumnCount(), 12);
    const std::vector<std::string> headings{"Set Name",  "X-Action",   "Y-Action", "Stretch(S)",
                                            "Hold(S)",   "Recover(S)", "Rest(S)",  "Reps",
                                            "X-Preload", "Y-Preload",  "Data(Hz)", "Image(Hz)"};
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(list.GetColumn(column).heading, headings[static_cast<size_t>(column)]);
    // 800 px of base widths fill the 800 px beside the margin.
    EXPECT_EQ(list.GetColumn(0).width, 92);
    EXPECT_TRUE(list.HasGridLines());
    EXPECT_FALSE(list.IsSortable());

    ASSERT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetCellText(1, 0), "Set9");
    // The fixture sets just a name and the repetitions, so this and the following cells show the
    // defaults of a set: a ramp of 10 % stretched over 10 s without a hold.
    EXPECT_EQ(list.GetCellText(1, 1), "Ramp 10.0 (%)");
    EXPECT_EQ(list.GetCellText(1, 3), "10");
    EXPECT_EQ(list.GetCellText(1, 4), "0");
    EXPECT_EQ(list.GetCellText(1, 7), "4");
    EXPECT_EQ(list.GetCellText(1, 8), "None");
    EXPECT_EQ(list.GetCellText(1, 10), "1");

    const StageControls& controls = stage.Controls();
    EXPECT_EQ(controls.sizeLabel, "Specified Size (um)");
    EXPECT_TRUE(controls.sizeXVisible);
    EXPECT_TRUE(controls.sizeYVisible);
    EXPECT_EQ(controls.sizeXText, "5000");
    EXPECT_EQ(controls.timeLabel, "Total Time");
    EXPECT_EQ(controls.timeText, "00:04:00");  // 3 sets x 4 cycles x 20 s
    EXPECT_FALSE(controls.repeatsVisible);     // second generation only
    EXPECT_FALSE(controls.stiffnessVisible);   // uniaxial machines only
    EXPECT_FALSE(controls.primarySignVisible); // no compression test modes
    EXPECT_EQ(controls.setPointText, "37.0");
    EXPECT_FALSE(controls.editSetEnabled); // no editor yet
}

// The scale is the larger of two demands. A view narrower than its base widths keeps 1.0. A wide
// one is filled: (1615 - 15) / 800 = 2.0. With the second field true the display scale counts with
// a further 8 %: 1.25 x 1.08 = 1.35 and 1.5 x 1.08 = 1.62.
TEST_F(StageModelTest, ColumnsScaleWithTheDisplay)
{
    EXPECT_DOUBLE_EQ(StageModel::ColumnScale({600, false, 1.0}), 1.0);
    EXPECT_DOUBLE_EQ(StageModel::ColumnScale({600, true, 1.25}), 1.35);
    EXPECT_NEAR(StageModel::ColumnScale({600, true, 1.5}), 1.62, 1e-12);
    EXPECT_NEAR(StageModel::ColumnScale({1615, false, 1.0}), 2.0, 1e-12);
    // One axis has wider base columns and a plain "Action" heading. With more axes the
    // specification keeps a %s for the axis name, filled in later, as in "X-Preload".
    EXPECT_EQ(StageModel::ColumnSpec(1, 1.0).rfind("Set Name, 105;Action, 125;", 0), 0u);
    EXPECT_NE(StageModel::ColumnSpec(3, 2.0).find("%s-Preload, 160;Data(Hz), 98"), std::string::npos);
}

// A view laid out again at another width: the columns fill it, the sets and
// headings stay.
TEST_F(StageModelTest, ColumnsFollowTheViewsWidth)
{
    StageModel& stage = Open();
    controls::ReportListModel& list = stage.List();
    // Twice the usable width doubles each column: 92 becomes 184 and 49 becomes 98. Going back to
    // 600 px must return to the base widths, which shows that the scale is applied to the base and
    // not to the widths of the last fit.
    stage.FitColumns({1615, false, 1.0});
    EXPECT_EQ(list.GetColumn(0).width, 184);
    EXPECT_EQ(list.GetColumn(11).width, 98);
    stage.FitColumns({600, false, 1.0});
    EXPECT_EQ(list.GetColumn(0).width, 92);
    EXPECT_EQ(list.GetColumn(1).heading, "X-Action");
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetCellText(1, 0), "Set9");
}

// A name ending in a number counts that number up; another name gets "_2" and so on. Names already
// in the sequence are skipped, so with Set10 and Set_2 taken the results move on to Set11 and
// Set_3. An empty name stays empty.
TEST_F(StageModelTest, UniqueSetNames)
{
    StageModel& stage = Open();
    EXPECT_EQ(stage.MakeUniqueSetName("Set"), "Set_2");
    EXPECT_EQ(stage.MakeUniqueSetName("Set9"), "Set10");
    EXPECT_EQ(stage.MakeUniqueSetName(""), "");
    std::vector<ProtocolSet> taken(2);
    taken[0].name = "Set10";
    taken[1].name = "Set_2";
    stage.PasteSets(taken);
    EXPECT_EQ(stage.MakeUniqueSetName("Set9"), "Set11");
    EXPECT_EQ(stage.MakeUniqueSetName("Set"), "Set_3");
}

// Text that is no whole count of at least 1 falls back to 1 when the field is left, both in the
// field and in the protocol.
TEST_F(StageModelTest, RepeatsAndTotalTime)
{
    StageModel& stage = Open();
    for (const std::string text : {"3a", "0", ""}) {
        stage.SetRepeatsText(text);
        stage.OnRepeatsKillFocus();
        EXPECT_EQ(stage.Controls().repeatsText, "1") << text;
        EXPECT_EQ(stage.Protocol().m_RepeatAll, 1u) << text;
    }
    stage.SetRepeatsText("12");
    stage.OnRepeatsKillFocus();
    EXPECT_EQ(stage.Protocol().m_RepeatAll, 12u);
    // 3 sets x 4 cycles x 20 s = 240 s a pass, and 12 passes make 2880 s. The time follows as soon
    // as the count is taken.
    EXPECT_EQ(stage.Controls().timeText, "00:48:00");

    // 3725 s = 1 h + 2 min + 5 s. Hours run past two digits instead of wrapping into days, and a
    // negative time shows as zero.
    EXPECT_EQ(StageModel::TimeText(3725), "01:02:05");
    EXPECT_EQ(StageModel::TimeText(100 * 3600), "100:00:00");
    EXPECT_EQ(StageModel::TimeText(-5), "00:00:00");
}

// A typed size or count marks the test changed (and tells the title) as it
// is typed: a close or a signal may come before the field is left.
TEST_F(StageModelTest, TypedFieldsMarkTheTestChangedBeforeTheyAreLeft)
{
    StageModel& stage = Open();
    int told = 0;
    stage.SetModifiedListener([&told] { ++told; });
    const std::pair<const char*, std::function<void(const std::string&)>> fields[] = {
        {"size X", [&](const std::string& text) { stage.SetSizeText(0, text); }},
        {"size Y", [&](const std::string& text) { stage.SetSizeText(1, text); }},
        {"repeats", [&](const std::string& text) { stage.SetRepeatsText(text); }},
    };
    for (const auto& [field, type] : fields) {
        // Brings the field to a known text first; the flag and the counter are cleared after that,
        // so the second "7" really is the same text and must stay silent.
        type("7");
        m_Collection.m_DefinitionModified = false;
        told = 0;
        type("7");
        EXPECT_FALSE(m_Collection.m_DefinitionModified) << field << ": the same text is no change";
        type("75");
        EXPECT_TRUE(m_Collection.m_DefinitionModified) << field;
        // One change of text tells the listener once; a field that reported twice would fail here
        // even though the flag looks right.
        EXPECT_EQ(told, 1) << field;
    }
    // The count typed reaches the protocol as the program ends without asking.
    stage.ApplySequenceQuietly();
    EXPECT_EQ(m_Collection.m_Protocol.m_RepeatAll, 75u);

    // While running the field shows the pass: nothing typed there is an edit.
    stage.SetRunState(true);
    m_Collection.m_DefinitionModified = false;
    stage.SetRepeatsText("9");
    EXPECT_FALSE(m_Collection.m_DefinitionModified);
}

// ReadSpecifiedSize returns 1 when both fields read as sizes and -1 after a message naming the
// first bad one. An empty field counts as 0.
TEST_F(StageModelTest, ASpecifiedSizeRefusedNamesItsFieldAndWhy)
{
    StageModel& stage = Open();
    stage.SetSizeText(0, "1.5");
    stage.SetSizeText(1, "");
    EXPECT_EQ(stage.ReadSpecifiedSize(), 1);
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeX_um, 1.5);
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeY_um, 0.0);

    const std::pair<const char*, const char*> refused[] = {
        {"-5", "Specified Size X: \"-5\" is below 0; a size is 0 or more."},
        {"abc", "Specified Size X: \"abc\" is not a number."},
        {"1.2.3", "Specified Size X: \"1.2.3\" is not a number."},
        {"2000000",
         "Specified Size X: \"2000000\" is more than the 1100000 um a machine's actuators reach."}};
    for (const auto& [text, why] : refused) {
        stage.SetSizeText(0, text);
        stage.SetSizeText(1, "2");
        EXPECT_EQ(stage.ReadSpecifiedSize(), -1) << text;
        EXPECT_EQ(Texts().back(), why);
        EXPECT_EQ(m_Ui.Questions().back().caption, "Specified Size");
    }
    stage.SetSizeText(0, "2");
    stage.SetSizeText(1, "x");
    EXPECT_EQ(stage.ReadSpecifiedSize(), -1);
    EXPECT_EQ(Texts().back(), "Specified Size Y: \"x\" is not a number.");
    // X read well as 2 this time, yet 1.5 is still stored: a refusal in either field keeps both
    // sizes. ApplySequenceQuietly differs, it takes each field that reads right.
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeX_um, 1.5);

    // Leading blanks and exponents are accepted, so 1e3 is 1000 um.
    stage.SetSizeText(0, " 5");
    stage.SetSizeText(1, "1e3");
    EXPECT_EQ(stage.ReadSpecifiedSize(), 1);
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeX_um, 5.0);
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeY_um, 1000.0);
}

// More repeats than a test runs are told as typed, and the count stays; a
// program ending without asking takes the sequence with what reads right.
TEST_F(StageModelTest, RepeatsBeyondARunAreToldAndTheQuietApplyAsksNothing)
{
    StageModel& stage = Open();
    // Leaving the field is what triggers the check. The refused count is replaced by the
    // protocol's old one, and 65535 itself is still allowed.
    stage.SetRepeatsText("1000000");
    stage.OnRepeatsKillFocus();
    EXPECT_EQ(Texts().back(),
              "Repeats: 1000000 is more than the 65535 passes a test runs.\nThe protocol keeps 1.");
    EXPECT_EQ(stage.Controls().repeatsText, "1");
    EXPECT_EQ(stage.Protocol().m_RepeatAll, 1u);
    stage.SetRepeatsText("65535");
    stage.OnRepeatsKillFocus();
    EXPECT_EQ(stage.Protocol().m_RepeatAll, 65535u);

    const size_t asked = m_Ui.Questions().size();
    const double sizeX = m_Collection.m_Parameters.m_SampleSizeX_um;
    stage.SetRepeatsText("3");
    stage.SetSizeText(0, "abc");
    stage.SetSizeText(1, "7");
    // The count is still being edited here, as no focus loss came before; the quiet apply has to
    // read the field itself. The bad X keeps its stored size, while Y = 7 goes through.
    stage.ApplySequenceQuietly();
    EXPECT_EQ(m_Ui.Questions().size(), asked);
    EXPECT_EQ(m_Collection.m_Protocol.m_RepeatAll, 3u);
    EXPECT_EQ(m_Collection.m_Protocol.GetSetCount(), stage.Protocol().GetSetCount());
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeX_um, sizeX);
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeY_um, 7.0);
}

TEST_F(StageModelTest, MillimetreAxesShowAndStoreMillimetres)
{
    // Adds millimetres to the units the axis already offers. The fields then prefer them, while
    // the parameters stay in micrometres: 12500 um shows as 12.5, and a typed 7.25 is stored as
    // 7250.
    Controller().m_Axes[0].positionUnitMask |= orbisk::AxisUnitBit(orbisk::kUnitMillimetre);
    m_Collection.m_Parameters.m_SampleSizeX_um = 12500;
    StageModel& stage = Open();
    EXPECT_EQ(stage.Controls().sizeLabel, "Specified Size (mm)");
    EXPECT_EQ(stage.Controls().sizeXText, "12.5");
    stage.SetSizeText(0, "7.25");
    EXPECT_EQ(stage.ReadSpecifiedSize(), 1);
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeX_um, 7250);
}

// Progress arrives as text: phase, cycle, set and optionally the pass. Phase, cycle and set count
// from 0, so "1 0 2" is the stretch in the first cycle of the third set, shown as "1 of 4" in row
// 2. Phase 0 stands for both preload columns and 2 for the hold.
TEST_F(StageModelTest, ProgressColoursTheSetAndCountsDown)
{
    StageModel& stage = Open();
    controls::ReportListModel& list = stage.List();
    stage.SetRunState(true);
    stage.ShowProgress("1 0 2");
    EXPECT_EQ(list.GetCellBackColor(2, 3), kStageHighlight); // Stretch(S)
    EXPECT_EQ(list.GetCellBackColor(2, 0), kStageHighlight); // the name
    EXPECT_EQ(list.GetCellBackColor(2, 4), kStagePlain);
    EXPECT_EQ(list.GetCellText(2, 7), "1 of 4");
    EXPECT_EQ(stage.Controls().repeatsText, "1");
    EXPECT_TRUE(m_Timer.m_Active);
    EXPECT_EQ(m_Timer.m_Period, 1000);
    EXPECT_EQ(stage.Controls().timeLabel, "Est. Time Remaining");
    const std::string remaining = stage.Controls().timeText;

    // A phase of the same cycle moves the colour but not the countdown.
    stage.ShowProgress("0 0 2");
    EXPECT_EQ(list.GetCellBackColor(2, 3), kStagePlain);
    EXPECT_EQ(list.GetCellBackColor(2, 8), kStageHighlight); // X-Preload
    EXPECT_EQ(list.GetCellBackColor(2, 9), kStageHighlight); // Y-Preload
    // Still one start: a restart on every phase would set the estimate back to the beginning of
    // the cycle. A new cycle or set starts it again, as the second start further down shows.
    EXPECT_EQ(m_Timer.m_Starts, 1);
    stage.OnTimer();
    // Comparing the texts works as a comparison of times here, because both have the same fixed
    // width with leading zeros.
    EXPECT_LT(stage.Controls().timeText, remaining);

    // The next set leaves the last one plain.
    stage.ShowProgress("2 1 0");
    EXPECT_EQ(list.GetCellBackColor(2, 0), kStagePlain);
    EXPECT_EQ(list.GetCellBackColor(2, 8), kStagePlain);
    EXPECT_EQ(list.GetCellBackColor(0, 4), kStageHighlight); // Hold(S)
    EXPECT_EQ(list.GetCellText(0, 7), "2 of 4");
    EXPECT_EQ(m_Timer.m_Starts, 2);
    stage.StopProgressTimer();
    EXPECT_FALSE(m_Timer.m_Active);
}

// Ending a run has to undo everything ShowProgress changed: colours, cycle and pass counters, the
// time label and the timer. The texts are asserted as changed first, so that the later checks
// cannot pass on a model that ignored the progress.
TEST_F(StageModelTest, AnEndedRunShowsTheSequenceAsEditedWithItsTotalTime)
{
    m_Collection.m_Protocol.m_RepeatAll = 3;
    StageModel& stage = Open();
    controls::ReportListModel& list = stage.List();
    // Three passes of 240 s, kept as text to compare with after the run.
    const std::string total = stage.Controls().timeText;
    stage.SetRunState(true);
    stage.ShowProgress("1 1 2 1");
    ASSERT_EQ(list.GetCellText(2, 7), "2 of 4");
    ASSERT_EQ(stage.Controls().repeatsText, "1 of 3");
    ASSERT_NE(stage.Controls().timeText, total);

    // Stopped in the middle: no set stays highlighted, nothing counts on.
    stage.SetRunState(false);
    EXPECT_FALSE(m_Timer.m_Active);
    for (int row = 0; row < list.GetRowCount(); ++row)
        for (int column = 0; column < list.GetColumnCount(); ++column)
            EXPECT_EQ(list.GetCellBackColor(row, column), kStagePlain) << row << " " << column;
    EXPECT_EQ(list.GetCellText(2, 7), "4");
    EXPECT_EQ(stage.Controls().repeatsText, "3");
    EXPECT_EQ(stage.Controls().timeLabel, "Total Time");
    EXPECT_EQ(stage.Controls().timeText, total);
    // The next run's first progress highlights and counts as the first did.
    stage.SetRunState(true);
    stage.ShowProgress("1 1 2 1");
    EXPECT_EQ(list.GetCellBackColor(2, 0), kStageHighlight);
    EXPECT_EQ(list.GetCellText(2, 7), "2 of 4");
    EXPECT_TRUE(m_Timer.m_Active);
}

TEST_F(StageModelTest, RepeatsFieldCountsThePasses)
{
    m_Collection.m_Protocol.m_RepeatAll = 3;
    StageModel& stage = Open();
    stage.SetRunState(true);
    std::vector<std::string> shown;
    // The last number is the pass, counted from 1 once the run repeats. While it is 0 the field
    // keeps the plain count; from 1 on it reads as "1 of 3".
    for (const std::string text : {"1 0 0 0", "1 0 2 0", "1 0 0 1", "1 1 0 1", "1 0 0 2"}) {
        stage.ShowProgress(text);
        shown.push_back(stage.Controls().repeatsText);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "3", "1 of 3", "1 of 3", "2 of 3"}));
    // The field shows the pass: leaving it takes no count.
    stage.OnRepeatsKillFocus();
    EXPECT_EQ(stage.Protocol().m_RepeatAll, 3u);
}

TEST_F(StageModelTest, CountdownStopsAtZero)
{
    StageModel& stage = Open();
    // The run counts its passes from 1: the last cycle of the only pass has 20 s.
    stage.ShowProgress("1 3 2 1");
    EXPECT_EQ(stage.Controls().timeText, "00:00:20");
    for (int second = 0; second < 21; ++second)
        stage.OnTimer();
    EXPECT_EQ(stage.Controls().timeText, "00:00:00");
    EXPECT_FALSE(m_Timer.m_Active);
}

TEST_F(StageModelTest, InsertCopiesTheSelectedOrFirstSet)
{
    StageModel& stage = Open();
    // Without a selection: a fitted copy of set 1 under its own name.
    ProtocolSet unfit;
    unfit.name = "Force";
    unfit.mode[0] = orbisk::ModeForce;
    unfit.units[0] = orbisk::kUnitNewton; // the axis takes mN only
    // Goes into the collection behind the model's back, so the model sees it after ReloadSets. It
    // has the default of one repetition, unlike the fixture's sets with four.
    m_Collection.m_Protocol.m_Sets.insert(m_Collection.m_Protocol.m_Sets.begin(), unfit);
    // Reloading does not fit the sets (the fit-up at the start did).
    stage.ReloadSets();
    m_Collection.m_DefinitionModified = false;
    stage.OnInsertAbove();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Force", "Force", "Set", "Set9", "Other"}));
    // N is no unit of the axis: the copy is driven by displacement in um.
    EXPECT_EQ(stage.Protocol().GetMode(0, 0), orbisk::ModeDisp);
    EXPECT_EQ(stage.Protocol().GetUnits(0, 0), orbisk::kUnitMicrometre);
    // Set 1 is the original and still has newtons: the insertion fits the copy it makes and leaves
    // the source alone.
    EXPECT_EQ(stage.Protocol().GetUnits(1, 0), orbisk::kUnitNewton);
    EXPECT_EQ(stage.List().GetCellText(0, 0), "Force");
    EXPECT_TRUE(m_Collection.m_DefinitionModified);

    // With a selection: above the first selected row, named uniquely.
    Select({3, 4});
    stage.OnInsertAbove();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Force", "Force", "Set", "Set10", "Set9", "Other"}));
    // Below the last selected row (the selection moved down with its rows).
    stage.OnInsertBelow();
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Force", "Force", "Set", "Set10", "Set9", "Other", "Other_2"}));
    EXPECT_EQ(stage.List().GetRowCount(), 7);
    // 2 x 20 s + 5 x 80 s = 440 s.
    EXPECT_EQ(stage.Controls().timeText, "00:07:20"); // 2 sets of one cycle, 5 of four
}

// The last set is the source when nothing is selected, whereas inserting above takes the first.
// With no set to copy from, a new default set named Data1 is added.
TEST_F(StageModelTest, InsertBelowWithoutSelectionCopiesTheLastSet)
{
    StageModel& stage = Open();
    stage.OnInsertBelow();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Set", "Set9", "Other", "Other_2"}));
    m_Collection.m_Protocol.m_Sets.clear();
    stage.ReloadSets();
    stage.OnInsertBelow();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Data1"}));
}

// The limit of 50 holds for all three ways of adding a set. Each refusal asks one message and
// leaves both the list and the protocol untouched.
TEST_F(StageModelTest, SecondGenerationRefusesMoreSetsThanItTakes)
{
    UseSecondGeneration(2);
    m_Collection.m_Protocol.m_Sets.resize(50);
    StageModel& stage = Open();
    EXPECT_TRUE(stage.Controls().repeatsVisible);
    stage.OnInsertAbove();
    stage.OnInsertBelow();
    stage.PasteSets({ProtocolSet{}});
    EXPECT_EQ(stage.List().GetRowCount(), 50);
    EXPECT_EQ(stage.Protocol().GetSetCount(), 50);
    ASSERT_EQ(m_Ui.Questions().size(), 3u);
    EXPECT_EQ(Texts()[0], "Error: Maximum number of sets = 50\n\tSet not Inserted");
}

TEST_F(StageModelTest, DeleteTakesEverySelectedRow)
{
    StageModel& stage = Open();
    m_Collection.m_DefinitionModified = false;
    // Nothing is selected yet, so this must neither delete nor mark the test changed.
    stage.OnDeleteSet();
    EXPECT_FALSE(m_Collection.m_DefinitionModified);
    // Selecting every row catches a deletion that loses its place as the rows above it disappear.
    // The Delete key takes the same path as the button.
    Select({0, 1, 2});
    stage.OnRowAction(controls::kRowActionDeleteKey);
    EXPECT_EQ(stage.List().GetRowCount(), 0);
    EXPECT_EQ(stage.Protocol().GetSetCount(), 0);
    EXPECT_TRUE(m_Collection.m_DefinitionModified);
    EXPECT_EQ(stage.Controls().timeText, "00:00:00");
}

// Rows are picked in the order 2, 0, and the clipboard still has them in the order of the list.
// Pasting keeps names as they are, even when they repeat one in the sequence; inserting is what
// makes them unique.
TEST_F(StageModelTest, ClipboardCopiesInRowOrderAndPastesBelowTheSelection)
{
    StageModel& stage = Open();
    Select({2, 0});
    std::vector<ProtocolSet> clipboard;
    stage.CopySelectedSets(clipboard);
    ASSERT_EQ(clipboard.size(), 2u);
    EXPECT_EQ(clipboard[0].name, "Set");
    EXPECT_EQ(clipboard[1].name, "Other");
    // Row -1 means all rows here. Without it row 2 would stay the last selected one and the paste
    // would land at the end.
    stage.List().SetRowState(-1, controls::kRowNotSelected);
    Select({1});
    stage.PasteSets(clipboard);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Set", "Set9", "Set", "Other", "Other"}));
    EXPECT_EQ(stage.List().GetCellText(3, 0), "Other");
}

// Several faults are present at once and removed one by one, so each message shows which check
// comes first: an empty sequence, a sequence of no length, the missing calibration, and the
// specified size last.
TEST_F(StageModelTest, ApplyRefusesInOrder)
{
    StageModel& stage = Open();
    m_Collection.m_Parameters.m_SystemCompensation = 1; // the simulated machine has no calibration
    stage.SetSizeText(0, "oops");
    // The first custom button is "Perform Calibration", the next one "Cancel". Both end the apply
    // with -1; the first also runs the calibration callback, since the test cannot go on before
    // the calibration is done.
    m_Ui.QueueAnswer(orbisk::IDCUSTOM1);
    EXPECT_EQ(stage.ApplySequence(true), -1);
    // One question even though "oops" is no size either: the first refusal ends the checks.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    const orbisk::MessageBoxRequest box = m_Ui.Questions()[0];
    EXPECT_EQ(
        box.text.rfind("Error:  System Stiffness Compensation is Enabled but a valid calibration is not "
                       "available.\n\nEither: \ndisable",
                       0),
        0u);
    EXPECT_EQ(box.buttonList, "Perform Calibration\nCancel");
    EXPECT_EQ(box.caption, ""); // the program's title, not a blank one
    EXPECT_EQ(box.flags & orbisk::MB_ICONEXCLAMATION, orbisk::MB_ICONEXCLAMATION);
    EXPECT_EQ(m_Calibrations, 1);
    m_Ui.QueueAnswer(orbisk::IDCUSTOM1 + 1);
    EXPECT_EQ(stage.ApplySequence(true), -1);
    EXPECT_EQ(m_Calibrations, 1);
    EXPECT_TRUE(m_Collection.m_Protocol.m_Sets[0].name == "Set"); // nothing applied yet

    // Without validation the sequence goes over, and the size check refuses last.
    stage.OnDeleteSet();
    Select({0});
    stage.OnDeleteSet();
    // The result is -1 and yet the collection now has the two remaining sets: they are handed over
    // before the sizes are read. A caller must not take -1 to mean that nothing changed.
    EXPECT_EQ(stage.ApplySequence(false), -1);
    EXPECT_EQ(m_Collection.m_Protocol.GetSetCount(), 2);
    EXPECT_EQ(Texts().back(), "Specified Size X: \"oops\" is not a number.");
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeX_um, 5000);

    Select({0, 1});
    stage.OnDeleteSet();
    // Compensation is still enabled without a calibration, so this message proves that the empty
    // sequence is checked earlier.
    EXPECT_EQ(stage.ApplySequence(true), -1);
    EXPECT_EQ(Texts().back(), "Please Specify a Test Sequence Before Executing");

    ProtocolSet still;
    // Hold and rest are 0 by default, so clearing these two leaves a set that lasts no time at
    // all.
    still.stretchDuration = still.recoveryDuration = 0;
    stage.PasteSets({still});
    EXPECT_EQ(stage.ApplySequence(true), -1);
    EXPECT_EQ(Texts().back(), "Error:  Test Sequence Must Be Greater Than 0 Seconds in Length");

    stage.PasteSets({ProtocolSet{}});
    m_Collection.m_Parameters.m_SystemCompensation = 0;
    stage.SetSizeText(0, "6000");
    stage.SetRepeatsText("2");
    EXPECT_EQ(stage.ApplySequence(true), 1);
    // The set without length is still among the two. The check concerns the whole sequence, and
    // the second set gives it 20 s.
    EXPECT_EQ(m_Collection.m_Protocol.GetSetCount(), 2);
    EXPECT_EQ(m_Collection.m_Protocol.m_RepeatAll, 2u);
    EXPECT_DOUBLE_EQ(m_Collection.m_Parameters.m_SampleSizeX_um, 6000);
}

// Two limits apply to the image rate. Above the advised one the operator may go on after a
// warning; above what the camera delivers the apply is refused without a choice.
TEST_F(StageModelTest, FastImagesAreCheckedAgainstTheIndustrialCamera)
{
    auto camera = std::make_unique<orbisk::DMK33UXCamera>();
    // A maximum of 30 frames per second lies between the two rates tried: 25 Hz is possible and
    // only doubtful, 50 Hz is out of reach.
    std::istringstream settings("USB 10 1 Maxfps 30");
    std::string key;
    camera->ReadSettings(settings, 1, key);
    m_Collection.m_Cameras.emplace(1, std::move(camera));
    m_Collection.m_Protocol.m_Sets[1].imageFrequencyIndex = 8; // 25 Hz: above the advice of 15
    // Switched off so that the missing calibration does not refuse before the camera check is
    // reached.
    m_Collection.m_Parameters.m_SystemCompensation = 0;
    StageModel& stage = Open();
    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_EQ(stage.ApplySequence(true), -1);
    m_Ui.QueueAnswer(orbisk::IDYES);
    EXPECT_EQ(stage.ApplySequence(true), 1);
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[0].caption, "Warning:");
    // The second button is the default, so pressing Enter without reading answers No and does not
    // start the test.
    EXPECT_EQ(m_Ui.Questions()[0].flags,
              orbisk::MB_YESNO | orbisk::MB_ICONEXCLAMATION | orbisk::MB_DEFBUTTON2);
    EXPECT_EQ(
        m_Ui.Questions()[0].text.rfind("May not be able to capture or save 25 Hz images at\ncurrent camera "
                                       "resolution (1280x960).",
                                       0),
        0u);

    ProtocolSet fast;
    fast.imageFrequencyIndex = 10; // 50 Hz: above what the camera delivers
    stage.PasteSets({fast});
    EXPECT_EQ(stage.ApplySequence(true), -1);
    EXPECT_EQ(m_Ui.Questions().back().caption, "Error:");
    EXPECT_EQ(m_Ui.Questions().back().text.rfind("Cannot capture or save 50 Hz images at", 0), 0u);
}

TEST_F(StageModelTest, EditSetKeepsTheEditorsResultOnlyOnOk)
{
    FakeEditors editors;
    // Only the first axis gets millimetres, yet both typed sizes are read in them: 10 and 8 reach
    // the editor as 10000 and 8000 um. The unit of the two fields follows the first axis.
    Controller().m_Axes[0].positionUnitMask |= orbisk::AxisUnitBit(orbisk::kUnitMillimetre);
    StageModel& stage = Open(&editors);
    EXPECT_TRUE(stage.Controls().editSetEnabled);
    stage.SetSizeText(0, "10");
    stage.SetSizeText(1, "8");
    // Typing the sizes has already marked the test changed, so the flag is cleared here to watch
    // the edit alone.
    m_Collection.m_DefinitionModified = false;

    stage.OnEditSet(); // nothing selected
    EXPECT_TRUE(editors.m_Requests.empty());
    Select({1});
    editors.m_Ok = false;
    stage.OnRowAction(controls::kMouseLeftDoubleClick);
    ASSERT_EQ(editors.m_Requests.size(), 1u);
    EXPECT_EQ(Names()[1], "Set9");
    EXPECT_FALSE(m_Collection.m_DefinitionModified);
    const SetEditorRequest& request = editors.m_Requests[0];
    EXPECT_EQ(request.kind, SetEditorKind::Cycle);
    EXPECT_DOUBLE_EQ(request.sizeXUm, 10000);
    EXPECT_DOUBLE_EQ(request.sizeYUm, 8000);
    EXPECT_DOUBLE_EQ(request.sizeZUm, 0);
    EXPECT_DOUBLE_EQ(request.frameRateBound, 15);
    EXPECT_EQ(request.trueStrainSegments, m_Collection.m_Parameters.m_NumTrueStrainSegments);

    editors.m_Ok = true;
    // Row 1 is still selected after the refused edit, and the button edits it just as the double
    // click did.
    stage.OnEditSet();
    EXPECT_EQ(Names()[1], "Edited");
    EXPECT_EQ(stage.List().GetCellText(1, 3), "42");
    EXPECT_TRUE(m_Collection.m_DefinitionModified);

    // While running a double click does nothing.
    stage.SetRunState(true);
    EXPECT_FALSE(stage.Controls().editSetEnabled);
    EXPECT_FALSE(stage.Controls().editingEnabled);
    Select({0});
    stage.OnRowAction(controls::kMouseLeftDoubleClick);
    stage.OnRowAction(controls::kRowActionDeleteKey);
    // Still two requests and three rows: neither the double click nor the Delete key got through,
    // although a row was selected.
    EXPECT_EQ(editors.m_Requests.size(), 2u);
    EXPECT_EQ(stage.List().GetRowCount(), 3);
    stage.SetRunState(false);
    EXPECT_TRUE(stage.Controls().editSetEnabled);
    // The row selected during the run is no longer selected once it ends.
    EXPECT_EQ(stage.List().CountRows(controls::kRowSelected), 0);
}

// The launcher does offer the two-axis editor, so what keeps editing disabled is the axis table.
TEST_F(StageModelTest, SecondGenerationEditorsNeedTheAxisTable)
{
    FakeEditors editors;
    editors.m_Kinds = {SetEditorKind::TwoAxis};
    UseSecondGeneration(2);
    StageModel& stage = Open(&editors);
    // A default table is no table read from the controller.
    EXPECT_FALSE(stage.CanEditSets());
    EXPECT_FALSE(stage.Controls().editSetEnabled);
}

// An axis without the wanted channel falls back to one it has, and the unit changes with it. The
// fit reads the axes at each call, which is why changing the mask after Open still takes effect.
TEST_F(StageModelTest, SetsAreFittedToTheAxes)
{
    StageModel& stage = Open();
    orbisk::vtController& controller = Controller();
    ProtocolSet set;
    set.mode[0] = orbisk::ModeDispFromImage; // the axes have no image channel
    set.mode[1] = orbisk::ModeForce;
    set.units[1] = orbisk::kUnitMillinewton;
    controller.m_Axes[1].channelMask = orbisk::kAxisLoadChannel;
    set.mode[2] = orbisk::ModeForce; // no third axis: left alone
    stage.FitSetToController(set);
    EXPECT_EQ(set.mode[0], orbisk::ModeDisp);
    EXPECT_EQ(set.units[0], orbisk::kUnitMicrometre);
    EXPECT_EQ(set.mode[1], orbisk::ModeForce);
    EXPECT_EQ(set.units[1], orbisk::kUnitMillinewton);
    EXPECT_EQ(set.mode[2], orbisk::ModeForce);
    // Axis 1 now measures load alone, so the fallback also works the other way and displacement
    // turns into force.
    set.mode[1] = orbisk::ModeDisp;
    stage.FitSetToController(set);
    EXPECT_EQ(set.mode[1], orbisk::ModeForce);
}

// A set in % on a machine whose axis offers no % keeps its number in the
// axis's unit: a live test asks first, and only Yes keeps the magnitude.
TEST_F(StageModelTest, AMagnitudeWhoseUnitChangesIsKeptOnlyWhenTheOperatorSaysSo)
{
    struct Case
    {
        const char* what;
        bool live;
        bool percentOffered;
        std::optional<int> answer;
        bool asked;
        double kept;
    };
    // Each case gives the live flag, whether the axis offers %, the answer if one is queued,
    // whether a question is expected and the magnitude left. Without a queued answer the service
    // takes the default button, which is No, and the magnitude becomes 0 instead of turning 10 %
    // into 10 mm.
    for (const Case& c : {Case{"review", false, false, std::nullopt, false, 10.0},
                          Case{"default answer", true, false, std::nullopt, true, 0.0},
                          Case{"no", true, false, orbisk::IDNO, true, 0.0},
                          Case{"yes", true, false, orbisk::IDYES, true, 10.0},
                          Case{"unit offered", true, true, std::nullopt, false, 10.0}}) {
        SCOPED_TRACE(c.what);
        orbisk::vtController& controller = Controller();
        // Assigned and not added, which takes away all other units of the axis, % included.
        controller.m_Axes[0].positionUnitMask = orbisk::AxisUnitBit(orbisk::kUnitMillimetre);
        if (c.percentOffered)
            controller.m_Axes[0].positionUnitMask |= orbisk::AxisUnitBit(orbisk::kUnitPercent);
        ProtocolSet stretch; // 10 % on X
        stretch.name = "Set";
        ProtocolSet rest = stretch;
        rest.name = "Rest";
        rest.magnitude[0] = 0.0; // nothing to keep
        m_Collection.m_Protocol.m_Sets = {stretch, rest};
        if (c.answer)
            m_Ui.QueueAnswer(*c.answer);
        // The message service lives through all cases, so the questions of this one are counted
        // from here.
        const size_t before = m_Ui.Questions().size();
        // Built by hand because SetLiveTest has to come before InitialUpdate, where the sets are
        // fitted and the question is asked; Open would run the update too early.
        m_Model = std::make_unique<StageModel>(m_Collection, m_Ui, m_Timer, nullptr, [] {});
        m_Model->SetLiveTest(c.live);
        m_Model->InitialUpdate({815, false, 1.0});

        const std::vector<orbisk::MessageBoxRequest> asked = m_Ui.Questions();
        ASSERT_EQ(asked.size(), before + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_NE(asked.back().text.find("\n\nSet: 10 % becomes 10 mm\n\n"), std::string::npos)
                << asked.back().text;
            // A magnitude of 0 is the same in any unit, so that set is left out of the list in the
            // question.
            EXPECT_EQ(asked.back().text.find("Rest"), std::string::npos);
            EXPECT_EQ(asked.back().flags, orbisk::MB_YESNO | orbisk::MB_ICONWARNING | orbisk::MB_DEFBUTTON2);
        }
        const ProtocolSet& set = m_Model->Protocol().m_Sets[0];
        EXPECT_EQ(set.units[0], c.percentOffered ? orbisk::kUnitPercent : orbisk::kUnitMillimetre);
        EXPECT_EQ(set.magnitude[0], c.kept);
        // The fit at the start reaches the collection's protocol too, not just the model's copy.
        EXPECT_EQ(m_Collection.m_Protocol.m_Sets[0].magnitude[0], c.kept);
    }
}

// The switch sets the parameter and posts a command for the controller. The whole command word is
// compared, so a further command posted by mistake would fail as well.
TEST_F(StageModelTest, StiffnessSwitchPostsTheFactoryCompensation)
{
    StageModel& stage = Open();
    stage.OnStiffness(true);
    EXPECT_EQ(m_Collection.m_Parameters.m_SystemCompensation, 1);
    EXPECT_EQ(Controller().GetCommandWord(), orbisk::kCommandFactoryStiffness);
    Controller().ClearCommandWord(orbisk::kCommandFactoryStiffness);
    stage.OnStiffness(false);
    EXPECT_EQ(m_Collection.m_Parameters.m_SystemCompensation, 0);
    stage.RefreshStiffnessCheck();
    EXPECT_FALSE(stage.Controls().stiffnessChecked);
}

// The machine's traits are set before each Open, since visibility is decided there. An axis
// direction of -1 reads as "Push +".
TEST_F(StageModelTest, SignConventionControlsByMachine)
{
    Controller().m_AllowCompressionTestModes = true;
    Controller().SetAxisDirection(0, -1);
    StageModel& stage = Open();
    EXPECT_TRUE(stage.Controls().primarySignVisible);
    EXPECT_TRUE(stage.Controls().rotateSignVisible);
    EXPECT_TRUE(stage.Controls().signGroupVisible);
    EXPECT_EQ(stage.Controls().primarySign, "Push +");
    EXPECT_EQ(stage.Controls().primaryHeading, "Primary");

    Controller().m_LoadCells[1].sensorKind = 7; // a pressure sensor
    Controller().m_NoHeater = true;
    // Ends the life of the first model, so "stage" is not used from here on. The pressure sensor
    // hides the rotate control alone; its group stays visible.
    StageModel& other = Open();
    EXPECT_FALSE(other.Controls().rotateSignVisible);
    EXPECT_TRUE(other.Controls().signGroupVisible);
    EXPECT_FALSE(other.Controls().setPointVisible);
}

// The model does not watch the collection's protocol; ReloadSets fetches the sets and the count
// anew. 2 passes x 2 sets x 80 s = 320 s.
TEST_F(StageModelTest, ReloadSetsFollowsTheFittedProtocol)
{
    StageModel& stage = Open();
    m_Collection.m_Protocol.m_Sets.pop_back();
    m_Collection.m_Protocol.m_RepeatAll = 2;
    stage.ReloadSets();
    EXPECT_EQ(stage.List().GetRowCount(), 2);
    EXPECT_EQ(stage.Controls().repeatsText, "2");
    EXPECT_EQ(stage.Controls().timeText, "00:05:20");
}

// The second generation's editor rules run by the stage view on the emulated
// controller: its axis table and motor records as the machine reports them.
class ScriptedSetEditors final : public SetEditorLauncher
{
public:
    explicit ScriptedSetEditors(orbisk::UiService& ui) : m_Ui(ui) {}
    // The reverse of FakeEditors' default: the kinds for second-generation axes, without the cycle
    // editor.
    bool CanEdit(SetEditorKind kind) const override { return kind != SetEditorKind::Cycle; }
    // The operator's changes, then OK; a refused OK counts as Cancel after it.
    bool Edit(const SetEditorRequest& request) override
    {
        m_Kinds.push_back(request.kind);
        // Works on the set in the request through the real editor rules: the axis count comes from
        // the kind, the limits from the machine data in the request. The return value of Ok
        // decides whether the stage view keeps the result.
        SetEditModel model(SetEditModel::AxisCountOf(request.kind), *request.set,
                           SetEditModel::MachineOf(request), m_Ui);
        m_Change(model);
        return model.Ok();
    }
    // Does nothing by default, which is an editor opened and confirmed without a change.
    std::function<void(SetEditModel&)> m_Change = [](SetEditModel&) {};
    std::vector<SetEditorKind> m_Kinds;

private:
    orbisk::UiService& m_Ui;
};

// Puts a second-generation controller, connected to an emulator over a port, in place of the
// simulated one. Its axis table has then been read from a controller, which the editors require.
class StageModelGen2Test : public StageModelTest
{
protected:
    void SetUp() override
    {
        StageModelTest::SetUp();
        // The emulator has to run before the detection below, which is given its port path.
        ASSERT_TRUE(m_Emulator.Start());
        auto controller = std::make_unique<orbisk::vtGen2>();
        controller->SetId(1);
        controller->SetUiService(&m_Ui);
        controller->SetByteTimeoutMs(300);
        ASSERT_TRUE(controller->AutoDetect(
            {{"", "", "", "USB\\VID_03EB&PID_2404", false, "", m_Emulator.PortPath()}}));
        ASSERT_EQ(controller->Connect(), 1);
        // The simulated controller is dropped after the new one has connected. If an assertion
        // above ends the set-up early, TearDown still runs and still finds a controller to
        // disconnect.
        m_Collection.m_Devices.clear();
        m_Collection.m_Devices.emplace(1, std::move(controller));
    }
    // Disconnects while the emulator is still alive. The emulator belongs to the derived fixture
    // and is destroyed before the collection in the base, so leaving this to the destructors would
    // close the connection after its other end had gone.
    void TearDown() override { Controller().Disconnect(); }

    emulators::Emulator m_Emulator{std::make_unique<emulators::Gen2Model>()};
};

TEST_F(StageModelGen2Test, EditSetChangesTheSetOnlyOnOk)
{
    ScriptedSetEditors editors(m_Ui);
    StageModel& stage = Open(&editors);
    ASSERT_TRUE(stage.Controls().editSetEnabled);
    m_Collection.m_DefinitionModified = false;
    // A copy, because the set in the protocol may be replaced by the edits that follow.
    const ProtocolSet before = stage.Protocol().m_Sets[1];
    Select({1});

    // A refused OK, then Cancel: nothing of the set changed, its preloads neither.
    editors.m_Change = [](SetEditModel& model) {
        model.m_Axes[0].preloadType = orbisk::PreloadEvery;
        // Far beyond any preload the machine can apply, so Ok asks its error message and refuses.
        // The new name in the same edit must be dropped along with it.
        model.m_Axes[0].preload = 1.0e9f;
        model.m_Name = "Refused";
    };
    stage.OnEditSet();
    ASSERT_EQ(editors.m_Kinds, std::vector<SetEditorKind>{SetEditorKind::TwoAxis});
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("Error:  Specified Preload\n", 0), 0u)
        << m_Ui.Questions()[0].text;
    const ProtocolSet& after = stage.Protocol().m_Sets[1];
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.preloadType[0], before.preloadType[0]);
    EXPECT_EQ(after.preloadMagnitude[0], before.preloadMagnitude[0]);
    EXPECT_FALSE(m_Collection.m_DefinitionModified);

    // OK as it opened changes nothing either.
    editors.m_Change = [](SetEditModel&) {};
    stage.OnEditSet();
    EXPECT_FALSE(m_Collection.m_DefinitionModified);

    // OK with a change replaces the set and marks the test changed.
    editors.m_Change = [](SetEditModel& model) {
        model.m_Name = "Edited";
        model.m_Hold = 2.5f;
    };
    stage.OnEditSet();
    EXPECT_EQ(Names()[1], "Edited");
    // 2.5 is exact in binary, so the value typed as float can be compared for equality after it is
    // stored.
    EXPECT_EQ(stage.Protocol().m_Sets[1].holdTime, 2.5);
    EXPECT_TRUE(m_Collection.m_DefinitionModified);
}

} // namespace
} // namespace brascot
