#include "brascot/core/load_cell_spring_model.h"

#include "brascot/core/deferred_calls.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/gen1/vt_gen1.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

TEST(SpringCalibrationVerdict, TellsTheRelativeDifferenceAndWhetherItIsWithinFourPercent)
{
    const std::string warning =
        "Calibration factor is > 4% different from Previous.\nPlease ensure that you have used the correct "
        "spring.\nIt is possible that this load cell is damaged.\nFor more information please check the User "
        "Manual\nOr contact Veltrane technical support.";
    struct Case
    {
        double previous;
        double calculated;
        std::string text;
        bool out;
    };
    const std::vector<Case> cases = {
        {20.0, 20.9, "Relative Difference = 4.50%.\n\n" + warning, true},
        {20.0, 20.7, "Relative Difference = 3.50%.\n\nCalibration is within expected tolerance.", false},
        {20.0, 19.1, "Relative Difference = -4.50%.\n\n" + warning, true},
        {0.0, 20.0, "Relative Difference = n/a.\n\n" + warning, true},
    };
    for (const Case& c : cases) {
        const SpringVerdict verdict = SpringCalibrationVerdict(1, c.previous, c.calculated);
        EXPECT_EQ(verdict.text, c.text);
        EXPECT_EQ(verdict.outOfTolerance, c.out);
        EXPECT_EQ(verdict.caption, "Y Load Cell Calibration Completed");
    }
}

TEST(SpringCalibrationPreload, IsThirtyPercentOfTheCapacityAndThreeHundredForTheSmallestCell)
{
    EXPECT_DOUBLE_EQ(SpringCalibrationPreload(50.0), 300.0);
    EXPECT_DOUBLE_EQ(SpringCalibrationPreload(1000.0), 3000.0);
    EXPECT_DOUBLE_EQ(SpringCalibrationPreload(2500.0), 7500.0);
}

// A first-generation controller, not connected, whose spring measurement
// returns what the test says and which keeps the factors it is given.
class SpringController : public orbisk::vtGen1
{
public:
    double CalibrateSpringX() override
    {
        ++m_Measurements;
        return m_Result;
    }
    int SetCalibrationFactor(int axis, double factor) override
    {
        m_LoadCells[static_cast<size_t>(axis)].calibrationFactor = factor;
        ++m_Stores;
        return 0;
    }
    int ReadForces(double& first, double& second, double& third, int) override
    {
        first = second = third = 0.0;
        return 0;
    }

    int Preload() override
    {
        ++m_Preloads;
        return 0;
    }

    double m_Result = 0.0;
    int m_Preloads = 0;
    int m_Measurements = 0;
    int m_Stores = 0;
};

class LoadCellSpringModelTest : public ::testing::Test
{
protected:
    LoadCellSpringModelTest()
    {
        m_Controller.m_LoadCells[0].calibrationFactor = 20.0;
        m_Controller.m_LoadCells[0].capacity = 1000.0;
    }
    LoadCellDialogContext Context()
    {
        return {nullptr, &m_Controller, &m_Collection, 1, &m_Ui, &m_Timers, &m_Busy};
    }
    // Runs X with the measurement's result; the question asked, if any.
    std::string RunX(LoadCellSpringModel& model, double result)
    {
        m_Controller.m_Result = result;
        const size_t before = m_Ui.Questions().size();
        model.Run(0);
        return m_Ui.Questions().size() > before ? m_Ui.Questions().back().text : std::string();
    }

    SpringController m_Controller;
    orbisk::CollectVeltraneBiaxial m_Collection;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    orbisk::InlineBusyRunner m_Busy;
};

TEST_F(LoadCellSpringModelTest, FieldsComeFromTheLoadCells)
{
    m_Controller.m_LoadCells[0].calibrationFactor = 20.123456;
    m_Controller.m_LoadCells[1].constantsMissing = 1;
    LoadCellSpringModel model(Context());
    EXPECT_DOUBLE_EQ(model.Axis(0).capacity, 10.0);
    EXPECT_DOUBLE_EQ(model.Axis(0).preload, 3000.0);
    EXPECT_DOUBLE_EQ(model.Axis(0).previous, 20.1235);
    EXPECT_EQ(model.Axis(0).previousCaption, "Factory");
    EXPECT_EQ(model.Axis(1).previousCaption, "Previous");
}

TEST_F(LoadCellSpringModelTest, ASpringConstantIsNeededBeforeAnythingMoves)
{
    LoadCellSpringModel model(Context());
    for (const char* text : {"", "0", "abc", "-3"}) {
        model.SetSpringConstant(0, text);
        EXPECT_EQ(RunX(model, 20.5), "First Set Spring K");
    }
    EXPECT_EQ(m_Controller.m_Measurements, 0);
}

TEST_F(LoadCellSpringModelTest, AFactoryCalibratedCellShowsTheResultAndKeepsThePreviousFactor)
{
    LoadCellSpringModel model(Context());
    model.SetSpringConstant(0, "1.5");
    EXPECT_EQ(RunX(model, 20.7), "Relative Difference = 3.50%.\n\nCalibration is within expected tolerance.");
    EXPECT_DOUBLE_EQ(m_Controller.m_SpringConstant, 1.5);
    EXPECT_EQ(m_Ui.Questions().back().flags, orbisk::MB_OK | orbisk::MB_ICONINFORMATION);
    EXPECT_DOUBLE_EQ(model.Axis(0).calculated, 20.7);
    EXPECT_EQ(m_Controller.m_Stores, 1);
    EXPECT_DOUBLE_EQ(m_Controller.m_LoadCells[0].calibrationFactor, 20.0);
}

TEST_F(LoadCellSpringModelTest, ALegacyCellTakesTheCalculatedFactorWhenTheUserSaysSo)
{
    m_Controller.m_LoadCells[0].constantsMissing = 1;
    LoadCellSpringModel model(Context());
    model.SetSpringConstant(0, "1.5");
    m_Ui.QueueAnswer(orbisk::IDYES);
    RunX(model, 20.9);
    const orbisk::MessageBoxRequest asked = m_Ui.Questions().back();
    EXPECT_EQ(asked.flags, orbisk::MB_YESNOCANCEL | orbisk::MB_ICONERROR | orbisk::MB_DEFBUTTON2);
    EXPECT_EQ(asked.replacementTexts[17], "Use Calculated");
    EXPECT_EQ(asked.replacementTexts[9], "Use Previous");
    EXPECT_DOUBLE_EQ(m_Controller.m_LoadCells[0].calibrationFactor, 20.9);

    m_Ui.QueueAnswer(orbisk::IDNO);
    RunX(model, 19.0);
    EXPECT_DOUBLE_EQ(m_Controller.m_LoadCells[0].calibrationFactor, 20.0) << "the previous factor, as shown";
}

TEST_F(LoadCellSpringModelTest, AnAbortedOrInvalidMeasurementStoresNothing)
{
    LoadCellSpringModel model(Context());
    model.SetSpringConstant(0, "1.5");
    EXPECT_EQ(RunX(model, -2.0), "X Load Cell Calibration Aborted.\n\nLoad cell reached capacity limits.");
    EXPECT_EQ(model.Axis(0).calculated, 0.0);
    for (double invalid : {4.99, 100.01, std::nan("")})
        EXPECT_EQ(RunX(model, invalid),
                  "Calculated Load Calibration Factor is Not Valid\n\tPlease Run Calibration Again\n");
    EXPECT_EQ(m_Controller.m_Stores, 0);
}

TEST_F(LoadCellSpringModelTest, MoveToPreloadSetsThePreloadOfOneAxis)
{
    LoadCellSpringModel model(Context());
    m_Controller.SetAxisDirection(1, -1.0);
    model.SetPreload(1, 450.0);
    model.MoveToPreload(1);
    const orbisk::MotionSettings& settings = m_Controller.m_MotionSettings;
    EXPECT_EQ(settings.forceControlAxis[0], 0);
    EXPECT_EQ(settings.forceControlAxis[1], 1);
    EXPECT_EQ(settings.travelAllowance[1], 20000);
    EXPECT_FLOAT_EQ(settings.allowableTime, 10.0f);
    EXPECT_DOUBLE_EQ(settings.forceTarget[1], -450.0);
    EXPECT_EQ(m_Controller.m_Preloads, 1);
}

} // namespace
} // namespace brascot
