/*
 * Checks the column chooser's lists against a made-up machine with two axes, without any
 * collection or controller. The fixture supplies the offer and two chosen columns; each test
 * changes the offer or presses the buttons and compares the texts, which also fixes their order. A
 * model reads the offer only when it is built, so every change of the offer needs a new model.
 */
#include "brascot/core/column_chooser_model.h"

#include "collections/collection_parameters.h"
#include "devices/axis_unit_code.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brascot {
namespace {

using namespace orbisk;
using Texts = std::vector<std::string>;

// A mask of 0 gives an axis that has the load channel but no load unit, and so no force columns.
ControllerAxis MicrometreAxis(uint16_t loadUnits)
{
    ControllerAxis axis;
    axis.channelMask = kAxisPositionChannel | kAxisLoadChannel;
    axis.positionUnitMask = AxisUnitBit(kUnitMicrometre);
    axis.loadUnitMask = loadUnits;
    return axis;
}

class ColumnChooserTest : public ::testing::Test
{
protected:
    ColumnChooserTest()
    {
        m_Parameters.m_SystemCompensation = 1;
        m_Offer.parameters = &m_Parameters;
        // X has two load units and Y none, so the expected lists show force for X only.
        m_Offer.axes = {MicrometreAxis(AxisUnitBit(kUnitNewton) | AxisUnitBit(kUnitMillinewton)),
                        MicrometreAxis(0)};
        m_Columns = {OutputColumn::MakeColumn(ColumnTime_S), OutputColumn::MakeAxisColumn(0, ColumnForce_mN)};
    }

    CollectionParameters m_Parameters;
    ColumnOffer m_Offer;
    std::vector<OutputColumn> m_Columns;
};

TEST_F(ColumnChooserTest, OffersWhatTheMachineHasAndIsNotChosen)
{
    const ColumnChooserModel model(m_Columns, m_Offer);
    EXPECT_EQ(model.Chosen(), (Texts{"Time (S)", "X Force (mN)"}));
    // The two chosen columns are missing from their usual places: Time between Cycle and SetName,
    // and X Force (mN) before X Force (N).
    EXPECT_EQ(model.Available(), (Texts{"Repeat", "Cycle", "SetName", "System Time", "X Displacement (um)",
                                        "X Size (um)", "X Compensation (um)", "X Force (N)",
                                        "Y Displacement (um)", "Y Size (um)", "Y Compensation (um)"}));

    // With nothing chosen both force units are listed. The list must be a named variable, as the
    // model keeps a reference to it.
    std::vector<OutputColumn> none;
    const Texts all = ColumnChooserModel(none, m_Offer).Available();
    const auto at = [&](const char* text) { return std::find(all.begin(), all.end(), text) - all.begin(); };
    EXPECT_LT(at("X Force (mN)"), at("X Force (N)"));
    EXPECT_EQ(at("X Force (N)"), at("X Force (mN)") + 1);

    m_Offer.heaterValue = 1;
    const ColumnChooserModel heated(m_Columns, m_Offer);
    // Time is already chosen, so Repeat, Cycle and SetName fill rows 0 to 2 and the temperature
    // follows at 3.
    EXPECT_EQ(heated.Available()[3], "Temperature (°C)");
}

TEST_F(ColumnChooserTest, ButtonsMoveEntriesAndOkRefillsTheList)
{
    ColumnChooserModel model(m_Columns, m_Offer);
    // Given out of order on purpose: row 0 (Repeat) must still be added before row 4 (X
    // Displacement).
    model.Add({4, 0});
    EXPECT_EQ(model.Chosen(), (Texts{"Time (S)", "X Force (mN)", "Repeat", "X Displacement (um)"}));
    EXPECT_EQ(model.Available().front(), "Cycle");
    model.Remove(0);
    EXPECT_EQ(model.Available().back(), "Time (S)");
    // The chosen list is now X Force, Repeat, X Displacement: row 0 cannot go up, row 2 cannot go
    // down, and moving row 2 up swaps the last two.
    EXPECT_EQ(model.MoveUp(0), 0);
    EXPECT_EQ(model.MoveDown(2), 2);
    EXPECT_EQ(model.MoveUp(2), 1);
    EXPECT_EQ(model.Chosen(), (Texts{"X Force (mN)", "X Displacement (um)", "Repeat"}));
    EXPECT_EQ(m_Columns.size(), 2u) << "the list changes only on OK";

    model.Accept();
    EXPECT_EQ(m_Columns, (std::vector<OutputColumn>{OutputColumn::MakeAxisColumn(0, ColumnForce_mN),
                                                    OutputColumn::MakeAxisColumn(0, ColumnDisplacement_um),
                                                    OutputColumn::MakeColumn(ColumnRepeat)}));
    // The same model is accepted a second time, now with a text that belongs to no column.
    model.SetChosen({"Repeat", "no such column"});
    model.Accept();
    EXPECT_EQ(m_Columns, (std::vector<OutputColumn>{OutputColumn::MakeColumn(ColumnRepeat), OutputColumn{}}));
}

TEST_F(ColumnChooserTest, MeasuredStrainNeedsALiveCamera)
{
    ControllerAxis strain;
    strain.channelMask = kAxisStrainFromImage;
    strain.positionUnitMask = AxisUnitBit(kUnitPercent);
    m_Offer.axes = {strain};
    // The same axis gives the nominal strain without a live camera and the measured strain with
    // one.
    EXPECT_EQ(ColumnChooserModel(m_Columns, m_Offer).Available().back(), "X NominalStrain (%)");
    m_Offer.liveCamera = true;
    EXPECT_EQ(ColumnChooserModel(m_Columns, m_Offer).Available().back(), "X MeasuredStrain (%)");
}

TEST_F(ColumnChooserTest, TheDilationColumnsOnlyWhileTheLiveWindowMeasuresALine)
{
    std::vector<OutputColumn> none;
    const Texts plain = ColumnChooserModel(none, m_Offer).Available();
    EXPECT_EQ(
        std::count_if(plain.begin(), plain.end(),
                      [](const std::string& text) { return text.find("Dilation") != std::string::npos; }),
        0);
    m_Offer.liveDilation = true;
    const Texts measured = ColumnChooserModel(none, m_Offer).Available();
    const auto time = std::find(measured.begin(), measured.end(), "System Time");
    // Makes sure that two entries follow System Time before they are indexed.
    ASSERT_LT(time + 2, measured.end());
    EXPECT_EQ(time[1], "Dilation (um)");
    EXPECT_EQ(time[2], "AvgDilation (um)");
}

} // namespace
} // namespace brascot
