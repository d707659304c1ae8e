/*
 * Exercises the preload model against a virtual controller and a headless UI that records its
 * messages. Each test fills the controller's axes, load cells and motion settings first and only
 * then builds the model, because the constructor reads the record just once. The tests then edit a
 * copy of the initial fields, call Accept and look at the record or the recorded messages.
 */
#include "brascot/core/preload_settings_model.h"

#include "devices/axis_unit_code.h"
#include "devices/vt_virtual.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

class PreloadSettingsModelTest : public ::testing::Test
{
protected:
    // Replaces the axes with `count` default ones that share a load unit mask. The number of axes
    // chooses the layout, and the mask of the first one chooses whether Accept checks in N or mN.
    void Axes(int count, uint16_t loadUnits)
    {
        m_Controller.m_Axes.assign(static_cast<size_t>(count), orbisk::ControllerAxis{});
        for (orbisk::ControllerAxis& axis : m_Controller.m_Axes)
            axis.loadUnitMask = loadUnits;
    }

    orbisk::vtVirtual m_Controller;
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(PreloadSettingsModelTest, TwoAxesShowTheLoadsInTheOperatorsDirectionAndWriteThemBack)
{
    Axes(2, orbisk::AxisUnitBit(orbisk::kUnitMillinewton));
    m_Controller.SetAxisDirection(0, -1.0);
    // A reference to the controller's own record, so the checks after Accept see what the model
    // wrote.
    orbisk::MotionSettings& motion = m_Controller.m_MotionSettings;
    motion.forceTarget = {-300.0, 200.0};
    motion.travelAllowance = {1500, 2500};
    motion.forceControlAxis = {1, 0};
    motion.allowableTime = 12.0f;
    PreloadSettingsModel model(m_Controller, m_Ui);
    EXPECT_FALSE(model.IsOneAxis());
    EXPECT_EQ(model.LoadLabel(), "Specified Load (mN)");
    EXPECT_EQ(model.UnitLabel(), "(um)");
    const PreloadSettingsModel::Fields& f = model.Initial();
    // The stored -300 times the direction -1 shows as 300; on the way back the entered 400 becomes
    // -400.
    EXPECT_EQ(f.xLoad, 300.0);
    EXPECT_EQ(f.yLoad, 200.0);
    EXPECT_TRUE(f.xApply);
    EXPECT_FALSE(f.yApply);
    EXPECT_EQ(f.xMaximum, 1500);

    PreloadSettingsModel::Fields entered = f;
    entered.xLoad = 400.0;
    entered.yApply = true;
    entered.yMaximum = 3000;
    entered.timeoutS = 7.5f;
    ASSERT_TRUE(model.Accept(entered));
    EXPECT_EQ(motion.forceTarget[0], -400.0);
    EXPECT_EQ(motion.forceTarget[1], 200.0);
    EXPECT_EQ(motion.forceControlAxis[1], 1);
    EXPECT_EQ(motion.travelAllowance[1], 3000);
    EXPECT_EQ(motion.allowableTime, 7.5f);
    // A successful Accept must not show a message.
    EXPECT_TRUE(m_Ui.Questions().empty());
}

TEST_F(PreloadSettingsModelTest, CapacitiesAreCheckedInTheUnitOfTheFirstAxis)
{
    Axes(2, orbisk::AxisUnitBit(orbisk::kUnitMillinewton));
    // Accept takes the capacity times 10 as the limit in mN: 2500 for X and 1000 for Y.
    m_Controller.m_LoadCells[0].capacity = 250.0; // 2500 mN
    m_Controller.m_LoadCells[1].capacity = 100.0;
    PreloadSettingsModel model(m_Controller, m_Ui);
    struct Case
    {
        double x;
        double y;
        const char* text; // null: taken
    };
    // The limit itself is taken and one above it is refused. In the last case both loads are too
    // large, the X load by its magnitude, and the Y message is the one told.
    for (const Case& c :
         {Case{2500.0, 1000.0, nullptr},
          Case{2501.0, 0.0, "Error:  Specified X Load\nIs Greater than Load Cell capacity of 2500mN\n"},
          Case{-2501.0, 1001.0,
               "Error:  Specified Y Load\nIs Greater than Load Cell capacity of 1000mN\n"}}) {
        // Starts from the initial fields, which Accept does not change, so the cases do not build
        // on each other.
        PreloadSettingsModel::Fields f = model.Initial();
        f.xLoad = c.x;
        f.yLoad = c.y;
        const size_t asked = m_Ui.Questions().size();
        EXPECT_EQ(model.Accept(f), c.text == nullptr) << c.x;
        if (c.text != nullptr)
            EXPECT_EQ(m_Ui.Questions().back().text, c.text);
        else
            EXPECT_EQ(m_Ui.Questions().size(), asked);
    }
}

TEST_F(PreloadSettingsModelTest, OneAxisShowsNewtonsAndMillimetres)
{
    Axes(1, orbisk::AxisUnitBit(orbisk::kUnitNewton));
    m_Controller.m_LoadCells[0].capacity = 250.0;
    orbisk::MotionSettings& motion = m_Controller.m_MotionSettings;
    motion.forceTarget = {1500.0, 0.0};
    motion.travelAllowance = {2999, 1000};
    // Stored the opposite way round from what a one-axis machine shows: X must still come out
    // applied and Y not.
    motion.forceControlAxis = {0, 1};
    PreloadSettingsModel model(m_Controller, m_Ui);
    EXPECT_TRUE(model.IsOneAxis());
    EXPECT_EQ(model.LoadLabel(), "Specified Load (N)");
    EXPECT_EQ(model.UnitLabel(), "(mm)");
    PreloadSettingsModel::Fields f = model.Initial();
    EXPECT_EQ(f.xLoad, 1.5);
    // 2999 um divided as whole numbers gives 2 mm, which Accept writes back as 2000 um.
    EXPECT_EQ(f.xMaximum, 2);
    EXPECT_TRUE(f.xApply);
    EXPECT_FALSE(f.yApply);

    // 2.51 N is 2510 mN, above the 2500 mN of the cell; 2.5 N lies exactly on the limit and
    // passes.
    f.xLoad = 2.51;
    EXPECT_FALSE(model.Accept(f));
    EXPECT_EQ(m_Ui.Questions().back().text,
              "Error:  Specified Load\nIs Greater than Load Cell capacity of 2.50N\n");
    f.xLoad = 2.5;
    ASSERT_TRUE(model.Accept(f));
    EXPECT_EQ(motion.forceTarget[0], 2500.0);
    EXPECT_EQ(motion.travelAllowance[0], 2000);
    EXPECT_EQ(motion.forceControlAxis[0], 1);
    EXPECT_EQ(motion.forceControlAxis[1], 0);
}

} // namespace
} // namespace brascot
