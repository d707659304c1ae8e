#include "brascot/core/load_cell_weight_model.h"

#include "brascot/core/deferred_calls.h"
#include "brascot/core/load_cell_factor.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/controller_command.h"
#include "devices/gen1/vt_gen1.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "testing/emulated/gen2_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace brascot {
namespace {

void AddRow(controls::ReportListModel& list, const std::string& weight, const std::string& reading)
{
    const int row = list.InsertRow(list.GetRowCount(), weight);
    list.SetCellText(row, 1, reading);
}

// A first-generation controller, not connected, that keeps the factors it is given.
class FactorKeepingController : public orbisk::vtGen1
{
public:
    int SetCalibrationFactor(int axis, double factor) override
    {
        m_LoadCells[static_cast<size_t>(axis)].calibrationFactor = factor;
        return 0;
    }
};

// The free-weight fit on a controller that shows factors as they are.
class LoadCellWeightFitTest : public ::testing::Test
{
protected:
    LoadCellWeightFitTest()
    {
        m_Controller.m_Axes.resize(2);
        m_Controller.m_LoadCells[0].calibrationFactor = 20.0;
        m_Controller.m_LoadCells[0].capacity = 2500.0;
    }
    LoadCellDialogContext Context(int mode = 1)
    {
        return {nullptr, &m_Controller, &m_Collection, mode, &m_Ui, &m_Timers, &m_Busy};
    }

    FactorKeepingController m_Controller;
    orbisk::CollectVeltraneBiaxial m_Collection;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    orbisk::InlineBusyRunner m_Busy;
};

TEST_F(LoadCellWeightFitTest, TheLineThroughTheReadingsCorrectsThePresentFactor)
{
    LoadCellWeightModel model(Context());
    AddRow(model.Readings(), "0", "0");
    AddRow(model.Readings(), "100", "102");
    AddRow(model.Readings(), "200", "204");
    model.Fit();
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_NEAR(model.Calculated(), static_cast<float>(1.02) * 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(model.RSquared(), 1.0);

    // A scattered line rounds R-squared to four decimals.
    AddRow(model.Readings(), "300", "290");
    model.Fit();
    EXPECT_LT(model.RSquared(), 1.0);
    EXPECT_DOUBLE_EQ(model.RSquared(), std::round(model.RSquared() * 10000.0) / 10000.0);
}

TEST_F(LoadCellWeightFitTest, TwoDifferentWeightsAreNeeded)
{
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {},
        {{"100", "102"}},
        {{"100", "102"}, {"100", "99"}, {"100", "101"}},
        {{"abc", "1"}, {"0", "2"}}, // a weight that is no number counts as 0
    };
    for (const auto& rows : cases) {
        orbisk::HeadlessUiService ui;
        LoadCellDialogContext context = Context();
        context.ui = &ui;
        LoadCellWeightModel model(context);
        for (const auto& [weight, reading] : rows)
            AddRow(model.Readings(), weight, reading);
        model.Fit();
        ASSERT_EQ(ui.Questions().size(), 1u) << rows.size();
        EXPECT_EQ(ui.Questions()[0].text, "At least 2 different Weights required\n");
        EXPECT_EQ(model.Calculated(), 0.0);
    }
}

TEST_F(LoadCellWeightFitTest, NewtonsRelabelTheColumnsAndTheFullScaleButKeepTheRows)
{
    LoadCellWeightModel model(Context());
    EXPECT_EQ(model.Readings().GetColumnCount(), 2) << "no ADC column off the second generation";
    EXPECT_DOUBLE_EQ(model.FullScale(), 2500.0);
    AddRow(model.Readings(), "100", "102");
    model.SelectUnit(LoadCellWeightModel::kNewtons);
    EXPECT_EQ(model.Readings().GetColumn(0).heading, "Weight(N)");
    EXPECT_EQ(model.Readings().GetColumn(1).heading, "LoadCell(N)");
    EXPECT_EQ(model.WeightLabel(), "Enter Weight (N)");
    EXPECT_EQ(model.FullScaleLabel(), "FullScale Load (N)");
    EXPECT_DOUBLE_EQ(model.FullScale(), 25.0);
    EXPECT_EQ(model.Readings().GetCellText(0, 1), "102");
    model.SelectUnit(LoadCellWeightModel::kGrams);
    EXPECT_EQ(model.Readings().GetColumn(1).heading, "LoadCell(g)");
    EXPECT_DOUBLE_EQ(model.FullScale(), 2500.0);
}

TEST_F(LoadCellWeightFitTest, AppliedFactorsAreCheckedAndEndTheDialogWithTheLogAndConfirmation)
{
    struct Case
    {
        double calculated;
        std::string message;
        bool ends;
    };
    const std::vector<Case> cases = {
        {0.0, "New Load Calibration Factor is Not Valid\nPlease Run Calibration Again\n", false},
        {101.0, "New Load Calibration Factor is Not Valid\n\tPlease Run Calibration Again\n", false},
        {std::nan(""), "New Load Calibration Factor is Not Valid\n\tPlease Run Calibration Again\n", false},
        {21.5, "Load Cell Calibration Successfully Completed.\n", true},
    };
    for (const Case& c : cases) {
        orbisk::HeadlessUiService ui;
        LoadCellDialogContext context = Context(0);
        context.ui = &ui;
        LoadCellWeightModel model(context);
        bool ended = false;
        model.SetEnded([&] { ended = true; });
        model.SetCalculated(c.calculated);
        model.UseCalculated();
        EXPECT_TRUE(ui.Questions().empty()) << "mode 0 waits first";
        m_Timers.Advance(LoadCellWeightModel::kSettleMs);
        ASSERT_EQ(ui.Questions().size(), 1u);
        EXPECT_EQ(ui.Questions()[0].text, c.message);
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(m_Controller.m_LoadCells[0].calibrationFactor, c.ends ? c.calculated : 20.0);
    }
}

// The free-weight dialog's controller work against the emulated second-generation controller.
class LoadCellWeightGen2Test : public orbisk::Gen2Fixture
{
protected:
    void SetUp() override
    {
        orbisk::Gen2Fixture::SetUp();
        Machine([](emulators::Gen2State& s) {
            // A known load cell at the fourth place of the user list.
            const int32_t serial = 1002;
            std::memcpy(&s.memory[0x1560 + 8 * 3], &serial, 4);
        });
        ASSERT_EQ(m_Controller.Connect(), 1);
    }
    LoadCellDialogContext Context(int mode)
    {
        return {nullptr, &m_Controller, &m_Collection, mode, &m_Ui, &m_Timers, &m_Busy};
    }
    std::pair<int32_t, float> ListEntry(int index)
    {
        std::pair<int32_t, float> entry;
        Machine([&](emulators::Gen2State& s) {
            std::memcpy(&entry.first, &s.memory[0x1560 + 8 * static_cast<size_t>(index)], 4);
            std::memcpy(&entry.second, &s.memory[0x1560 + 8 * static_cast<size_t>(index) + 4], 4);
        });
        return entry;
    }

    orbisk::CollectVeltraneBiaxial m_Collection;
    ManualDeferredCalls m_Timers;
    orbisk::InlineBusyRunner m_Busy;
};

TEST_F(LoadCellWeightGen2Test, AStoredFactorGoesIntoTheUserListInControllerMemory)
{
    Machine([](emulators::Gen2State& s) {
        const int32_t serial = 555;
        std::memcpy(&s.memory[0x1560 + 8 * 19], &serial, 4);
    });
    ASSERT_EQ(m_Controller.LoadCalibrationList(), 0);
    ASSERT_TRUE(StoreLoadCellFactor(m_Controller, 0, 31.5));
    EXPECT_EQ(ListEntry(0), std::make_pair(int32_t{1001}, 31.5f)) << "a new serial number goes in front";
    EXPECT_EQ(ListEntry(4).first, 1002) << "the others move down";
    EXPECT_EQ(ListEntry(19).first, 0) << "the twentieth pair drops off";
    EXPECT_DOUBLE_EQ(m_Controller.m_LoadCells[0].calibrationFactor, 31.5);

    ASSERT_TRUE(StoreLoadCellFactor(m_Controller, 1, 28.25));
    EXPECT_EQ(ListEntry(4), std::make_pair(int32_t{1002}, 28.25f)) << "a known serial number is overwritten";
    EXPECT_EQ(ListEntry(0).first, 1001);

    EXPECT_FALSE(StoreLoadCellFactor(m_Controller, 0, 120.0)) << "a factor the controller refuses";
    EXPECT_EQ(ListEntry(0).second, 31.5f);
}

TEST_F(LoadCellWeightGen2Test, FactorsShowInMillivoltsPerVoltAndTheReadingsHaveTheirCounts)
{
    LoadCellWeightModel model(Context(1));
    EXPECT_TRUE(model.ShowsFactorUnit());
    EXPECT_FALSE(model.ShowsFactoryNote() == IsLegacyLoadCell(m_Controller, 0));
    EXPECT_NEAR(model.CurrentFactor(), 30.0 * 9.80665 / 0.3182 / (100.0 * 5.0), 1e-4);
    EXPECT_EQ(model.Readings().GetColumnCount(), 3);
    EXPECT_EQ(model.Readings().GetColumn(0).heading, "Weight(g)");
    EXPECT_EQ(model.Readings().GetColumn(2).heading, "ADC");
    model.SetWeightEntry("100");
    model.Read();
    ASSERT_EQ(model.Readings().GetRowCount(), 1);
    EXPECT_EQ(model.Readings().GetCellText(0, 0), "100");
    EXPECT_FALSE(model.Readings().GetCellText(0, 2).empty());
}

TEST_F(LoadCellWeightGen2Test, FactoryCalibrationAsksFirstAndIsKeptInTheList)
{
    LoadCellWeightModel model(Context(1));
    bool ended = false;
    model.SetEnded([&] { ended = true; });
    m_Ui.QueueAnswer(orbisk::IDNO);
    model.UseFactory();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(
        m_Ui.Questions()[0].text,
        "Applying Factory Calibration will delete previous user calibration.\nDo you want to Continue?");
    EXPECT_EQ(ListEntry(0).first, 0) << "No changes nothing";

    m_Ui.QueueAnswer(orbisk::IDYES);
    model.UseFactory();
    EXPECT_TRUE(ended);
    EXPECT_EQ(ListEntry(0), std::make_pair(int32_t{1001}, 30.0f));
}

TEST_F(LoadCellWeightGen2Test, ZeroLoadCellsIsPostedToTheLoopInModeZeroAndDoneDirectlyInModeOne)
{
    {
        LoadCellWeightModel model(Context(0));
        model.ZeroLoadCells();
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandZeroLoadCells);
        m_Controller.ClearCommandWord(orbisk::kCommandZeroLoadCells);
    }
    const size_t before = FrameCount();
    LoadCellWeightModel model(Context(1));
    model.ZeroLoadCells();
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    const std::vector<std::string> frames = FramesSince(before);
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::string& frame) {
        return frame.starts_with("^F(0,2,");
    })) << "the zero offset is sent";
}

} // namespace
} // namespace brascot
