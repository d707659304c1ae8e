/*
 * Checks the float comparison behind the dialog, the channel lists built from an axis, and the
 * round trip from charts to choices and back. The model tests share three charts in a fixture;
 * Model() hands out pointers to them, so what Apply() writes is read directly from the fixture.
 * Charts are changed before a model is built, because the constructor copies their values.
 */
#include "brascot/core/graph_settings_model.h"

#include "brascot/core/float_almost_equal.h"
#include "brascot/core/set_edit_test_fixture.h"
#include "collections/chart_settings.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

using namespace orbisk;
using testing::MakeAxis;
using testing::UnitBits;
using Texts = std::vector<std::string>;

TEST(FloatAlmostEqual, RelativeToTheLargerMagnitude)
{
    // The limit grows with the magnitude. At 250 it is 0.00025, so a difference of 0.0002 is
    // equal, while at 1 a difference of 0.00001 already exceeds 0.000001. Against zero the
    // difference is the whole magnitude, so even 1e-30 counts as different.
    const std::tuple<float, float, bool> cases[] = {{1.0f, 1.0000005f, true},    {1.0f, 1.00001f, false},
                                                    {0.0f, 0.0f, true},          {0.0f, 1e-30f, false},
                                                    {-250.0f, -250.0002f, true}, {0.1f, 0.10000005f, true}};
    // Each pair is tried both ways round, as the result must not depend on which value was typed.
    for (const auto& [x, y, equal] : cases) {
        EXPECT_EQ(FloatAlmostEqual(x, y), equal) << x << " " << y;
        EXPECT_EQ(FloatAlmostEqual(y, x), equal) << y << " " << x;
    }
}

// A planar axis: position in um and %, load in mN.
ControllerAxis Stretch()
{
    // The load mask has both mN and N; the lists below show "Force (N)" because N comes first in
    // the order of preference.
    return MakeAxis("X", kAxisPositionChannel | kAxisLoadChannel, UnitBits({kUnitMicrometre, kUnitPercent}),
                    UnitBits({kUnitMillinewton, kUnitNewton}));
}

TEST(GraphSettingsChannels, ListFollowsTheAxisAndTheHeater)
{
    EXPECT_EQ(GraphSettingsModel::ChannelList(Stretch(), 0),
              (Texts{"Time (S)", "Displacement (um)", "Nominal Strain (%)", "Force (N)"}));
    EXPECT_EQ(
        GraphSettingsModel::ChannelList(Stretch(), 1),
        (Texts{"Time (S)", "Temperature (°C)", "Displacement (um)", "Nominal Strain (%)", "Force (N)"}));
    // Position units in their order of preference; strain from images adds the
    // measured strain, or on an inflation axis its deformation.
    const ControllerAxis rotation =
        MakeAxis("Twist", kAxisPositionChannel, UnitBits({kUnitDegree, kUnitMillilitre}), UnitBits({}));
    // Millilitres come before degrees in that order, so only the former is offered.
    EXPECT_EQ(GraphSettingsModel::ChannelList(rotation, 0), (Texts{"Time (S)", "Displacement (mL)"}));
    const ControllerAxis image = MakeAxis("Z", kAxisStrainFromImage | kAxisForceFromImage,
                                          UnitBits({kUnitMillimetre}), UnitBits({kUnitPsi, kUnitMmHg}));
    // Neither the plain position bit nor the plain load bit is set: the image bits alone bring in
    // the position and pressure channels, and mmHg wins over psi.
    EXPECT_EQ(GraphSettingsModel::ChannelList(image, 0),
              (Texts{"Time (S)", "Displacement (mm)", "Pressure (mmHg)", "Measured Strain (%)"}));
    EXPECT_EQ(
        GraphSettingsModel::ChannelList(MakeAxis("Inflate", kAxisStrainFromImage | kAxisLoadChannel,
                                                 UnitBits({kUnitMicrometre}), UnitBits({kUnitKiloPascal})),
                                        0),
        (Texts{"Time (S)", "Displacement (um)", "Pressure (kPa)", "Deformation (um)"}));
    // Degrees have no deformation counterpart, so this inflation axis ends with its rotation.
    EXPECT_EQ(GraphSettingsModel::ChannelList(
                  MakeAxis("Inflate", kAxisStrainFromImage, UnitBits({kUnitDegree}), UnitBits({})), 0),
              (Texts{"Time (S)", "Rotation (°)"}));
}

TEST(GraphSettingsChannels, TextsAndUnitsBothWays)
{
    // The codes run from 0 to 20 with a gap at 19, whose text leads back to 255 and not to 19.
    for (int32_t unit = 0; unit <= 20; ++unit) {
        const std::string text = GraphSettingsModel::ChannelText(unit);
        if (unit == 19) {
            EXPECT_EQ(text, "Invalid Data Type");
            EXPECT_EQ(GraphSettingsModel::ChannelUnit(text), 255);
        } else {
            EXPECT_EQ(GraphSettingsModel::ChannelUnit(text), unit) << text;
        }
    }
    EXPECT_EQ(GraphSettingsModel::ChannelUnit("Force (kN)"), 255);
}

class GraphSettingsModelTest : public ::testing::Test
{
protected:
    GraphSettingsModelTest()
    {
        for (int i = 0; i < 3; ++i) {
            ChartSettings& chart = m_Charts[static_cast<size_t>(i)];
            chart.m_HorizontalUnit = DataUnitTime_S;
            chart.m_VerticalUnit = DataUnitForce_N;
            chart.m_HorizontalMax = 100;
            // As a double, 0.1 differs slightly from 0.1f, so every unchanged model here also
            // proves that ranges are compared in single precision.
            chart.m_VerticalMin = 0.1;
            chart.m_VerticalMax = 5;
            chart.m_HorizontalScroll = true;
            chart.m_VerticalAuto = true;
            // The middle chart follows the second actuator, so a test can tell the actuators apart
            // by index although both have the same name.
            chart.m_AxisIndex = i == 1 ? 1 : 0;
            // A value that Apply() has to replace: finding 0 later shows that the code was really
            // written.
            chart.m_SensorCode = 9;
        }
    }
    // The model points at the fixture's charts, so two models made in one test share them and the
    // later one sees what the earlier one applied.
    GraphSettingsModel Model(std::vector<ControllerAxis> axes, int heater = 0, int system = kSystemSylvaran)
    {
        return GraphSettingsModel({&m_Charts[0], &m_Charts[1], &m_Charts[2]}, std::move(axes), heater,
                                  system);
    }

    std::array<ChartSettings, 3> m_Charts;
};

TEST_F(GraphSettingsModelTest, ChoicesStartFromTheCharts)
{
    m_Charts[2].m_ClearBetweenCycles = true;
    m_Charts[0].m_ClearBetweenSets = true;
    const GraphSettingsModel model = Model({Stretch(), Stretch()});
    EXPECT_EQ(model.Graph(0).x.channel, 0);
    // Stretch() without a heater lists time, displacement, nominal strain and force, which puts
    // force at 3.
    EXPECT_EQ(model.Graph(0).y.channel, 3);
    EXPECT_EQ(model.Graph(0).x.scaling, kScalingScroll);
    EXPECT_EQ(model.Graph(0).y.scaling, kScalingAuto);
    EXPECT_FLOAT_EQ(model.Graph(0).y.minimum, 0.1f);
    EXPECT_TRUE(model.Graph(0).clearBetweenSets);
    EXPECT_EQ(model.Graph(1).actuator, 1);
    EXPECT_TRUE(model.m_ClearBetweenCycles);
    EXPECT_EQ(model.ActuatorNames(), (Texts{"X", "X"}));
    EXPECT_FALSE(model.IsChanged());

    // A unit the actuator does not offer has no choice; OK would store 255.
    m_Charts[2].m_VerticalUnit = DataUnitPressure_psi;
    // A second model is needed because the first keeps the choices it read before the unit
    // changed.
    const GraphSettingsModel unoffered = Model({Stretch(), Stretch()});
    EXPECT_EQ(unoffered.Graph(2).y.channel, -1);
    // Nothing was edited, yet the missing choice stands for 255, which differs from the chart's
    // psi.
    EXPECT_TRUE(unoffered.IsChanged());
}

TEST_F(GraphSettingsModelTest, ANewActuatorShowsTimeAndItsThirdChannel)
{
    // With a heater the third entry is the position channel, without one the
    // entry after it.
    GraphSettingsModel heated = Model({Stretch(), Stretch()}, 1);
    // Graph 1 started on actuator 1, so this is a real switch, although both axes offer the same
    // channels.
    heated.ChangeActuator(1, 0);
    EXPECT_EQ(heated.Graph(1).channels[static_cast<size_t>(heated.Graph(1).y.channel)], "Displacement (um)");
    EXPECT_EQ(heated.Graph(1).x.channel, 0);
    GraphSettingsModel plain = Model({Stretch(), Stretch()});
    plain.ChangeActuator(1, 0);
    EXPECT_EQ(plain.Graph(1).channels[static_cast<size_t>(plain.Graph(1).y.channel)], "Nominal Strain (%)");
    EXPECT_TRUE(plain.IsChanged());
    // An actuator with fewer than three channels leaves Y without a choice.
    plain.ChangeActuator(1, 5);
    // The table has two actuators, so index 5 falls back to an empty axis that offers time alone.
    EXPECT_EQ(plain.Graph(1).channels, Texts{"Time (S)"});
    EXPECT_EQ(plain.Graph(1).y.channel, -1);
}

TEST_F(GraphSettingsModelTest, ChangesAreMeasuredInSinglePrecision)
{
    GraphSettingsModel model = Model({Stretch(), Stretch()});
    // The difference of about 0.00000005 is half of what is allowed at 0.1, which is 0.0000001.
    // The 0.1001 below is off by 0.0001, far beyond it.
    model.Graph(0).y.minimum = 0.10000005f;
    EXPECT_FALSE(model.IsChanged());
    model.Graph(0).y.minimum = 0.1001f;
    EXPECT_TRUE(model.IsChanged());
    // Puts the range back so that the cycle flag is the only difference left.
    model.Graph(0).y.minimum = 0.1f;
    model.m_ClearBetweenCycles = true;
    EXPECT_TRUE(model.IsChanged());
}

TEST_F(GraphSettingsModelTest, ApplyWritesUnitsFlagsAndTheChannelCode)
{
    GraphSettingsModel model = Model({Stretch(), Stretch()});
    model.Graph(0).x.scaling = kScalingFixed;
    model.Graph(0).y.scaling = kScalingScroll;
    // No choice on Y, which Apply() must store as 255.
    model.Graph(1).y.channel = -1;
    // Position 1 in the list without a heater is "Displacement (um)".
    model.Graph(2).x.channel = 1;
    model.Graph(2).clearBetweenSets = true;
    EXPECT_TRUE(model.Apply());
    EXPECT_FALSE(m_Charts[0].m_HorizontalAuto); // "Fixed" clears both flags
    EXPECT_FALSE(m_Charts[0].m_HorizontalScroll);
    EXPECT_FALSE(m_Charts[0].m_VerticalAuto);
    EXPECT_TRUE(m_Charts[0].m_VerticalScroll);
    EXPECT_EQ(m_Charts[1].m_VerticalUnit, 255);
    EXPECT_EQ(m_Charts[2].m_HorizontalUnit, DataUnitDisplacement_um);
    EXPECT_TRUE(m_Charts[2].m_ClearBetweenSets);
    // Not three axes: every chart's channel code is 0.
    EXPECT_EQ(m_Charts[0].m_SensorCode, 0);
    // The first Apply() made the charts match the choices, including the 255 of the missing
    // channel, so a second one finds nothing changed.
    EXPECT_FALSE(model.Apply());

    // Three axes: chart n takes the kind of axis n.
    GraphSettingsModel three = Model(
        {Stretch(), Stretch(), MakeAxis("P", kAxisLoadChannel, UnitBits({}), UnitBits({kUnitMmHg}), 5)});
    three.Apply();
    // The 5 is the last argument of the third axis, "P", and reaches the third chart by position,
    // whichever actuator that chart follows.
    EXPECT_EQ(m_Charts[2].m_SensorCode, 5);
    EXPECT_EQ(m_Charts[1].m_SensorCode, 0);
}

TEST_F(GraphSettingsModelTest, ActuatorsAreHiddenOnPlanarAndTorvanelMachines)
{
    // An empty axis table is enough here: the graphs fall back to the empty axis and the answer
    // depends on the system type alone.
    EXPECT_FALSE(Model({}, 0, kSystemPryllox).ShowsActuators());
    EXPECT_FALSE(Model({}, 0, kSystemTorvanel).ShowsActuators());
    EXPECT_TRUE(Model({}, 0, kSystemTorvanelPlus).ShowsActuators());
    EXPECT_TRUE(Model({}, 0, kSystemSylvaran).ShowsActuators());
}

} // namespace
} // namespace brascot
