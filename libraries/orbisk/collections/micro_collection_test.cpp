/*
 * Checks the micro-compression collection without hardware or windows: devices are put straight
 * into its map, measured values are assigned to its fields, and the results are compared with
 * numbers worked out by hand. The output tests share a fixture with a temporary folder and a
 * callback that records each report, and they compare whole files byte for byte. Those files are
 * read after Finish() has been called. Where a calculation builds on an earlier one, as the forces
 * do on the tip displacements, the test makes the calls in that order.
 */
#include "collections/collect_veltrane_tamplor.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "platform/number_text.h"

#include "testing/log_capture.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace orbisk {
namespace {

// The collection takes ownership, and a device already held under the same id is replaced and
// destroyed. A type that is not named in the chain becomes the heater controller, so a new device
// type needs a branch of its own here.
void AddDevice(Collection& collection, int32_t type, int32_t id)
{
    std::unique_ptr<Device> device;
    if (type == kDeviceNubrenta)
        device = std::make_unique<CNubrenta>();
    else if (type == kDeviceRaddsController)
        device = std::make_unique<CRaddsController>();
    else if (type == kDevicePiezoXYZ)
        device = std::make_unique<PiezoXYZ>();
    else
        device = std::make_unique<ThorTempControlTC200>();
    device->SetId(id);
    collection.m_Devices[id] = std::move(device);
}

TEST(MicroCollection, HardwareKindFollowsTheDevicesOfTheRig)
{
    struct Case
    {
        std::vector<int32_t> devices;
        uint8_t optionCode;
        int32_t kind;
        int32_t subKind;
    };
    // The Nubrenta decides the kind even with a piezo and a RADDS controller beside it, and with
    // it the option code moves the sub-kind from 1 to 2. Without it the RADDS controller decides,
    // and an added piezo raises the sub-kind to 2. A piezo without either of them gives kind 2,
    // with or without a heater.
    const Case cases[] = {
        {{kDeviceNubrenta}, 0, 0, 1},
        {{kDeviceNubrenta}, 3, 0, 2},
        {{kDeviceNubrenta, kDevicePiezoXYZ, kDeviceRaddsController}, 0, 0, 1},
        {{kDeviceRaddsController}, 0, 1, 1},
        {{kDeviceRaddsController, kDevicePiezoXYZ}, 0, 1, 2},
        {{kDevicePiezoXYZ, kDeviceThorTempControlTC200}, 0, 2, 0},
        {{kDevicePiezoXYZ}, 0, 2, 0},
        // Neither stage nor piezo: the stage rig, sub-kind as it was.
        {{kDeviceThorTempControlTC200}, 0, 1, 0},
        {{}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CollectVeltraneTamplor collection;
        EXPECT_EQ(collection.GetHardwareKind(), CollectVeltraneTamplor::kKindUnknown);
        int32_t id = 1;
        for (int32_t type : c.devices)
            AddDevice(collection, type, id++);
        // The option code is shared state outside the collection. It is set just for the detection
        // and put back to 0 at once, so that neither the next row nor another test sees it.
        controllerOptionCode = c.optionCode;
        collection.DetectHardwareKind();
        controllerOptionCode = 0;
        // The device count is printed on a failure to help find the row.
        EXPECT_EQ(collection.GetHardwareKind(), c.kind) << c.devices.size();
        EXPECT_EQ(collection.GetHardwareSubKind(), c.subKind) << c.devices.size();
    }
}

TEST(MicroCollection, BeamStiffnessFromItsGeometryIsComputedOnce)
{
    CollectVeltraneTamplor rectangular;
    rectangular.m_Parameters.m_BeamShape = 0;
    rectangular.m_Parameters.m_BeamWidth = 100;
    rectangular.m_Parameters.m_BeamThickness = 50;
    rectangular.m_Parameters.m_BeamLength = 1000;
    rectangular.m_Parameters.m_BeamModulus = 200;
    // A rectangular cantilever has the stiffness E w t^3 / (4 L^3): 200 * 100 * 125000 / (4 * 1e9)
    // = 0.625.
    EXPECT_NEAR(rectangular.BeamStiffness(), 0.625, 1e-12);
    // Twice the modulus would give 1.25. The old 0.625 is expected because the first call fixes
    // the stiffness, so beam parameters must be in place before anything asks for it.
    rectangular.m_Parameters.m_BeamModulus = 400;
    EXPECT_NEAR(rectangular.BeamStiffness(), 0.625, 1e-12);

    CollectVeltraneTamplor circular;
    circular.m_Parameters.m_BeamShape = 1;
    circular.m_Parameters.m_BeamWidth = 20; // the diameter
    circular.m_Parameters.m_BeamLength = 500;
    circular.m_Parameters.m_BeamModulus = 200;
    // The round beam uses 3 E I / L^3 with I = pi d^4 / 64. A diameter of 20 gives d^4 = 160000
    // and a length of 500 gives L^3 = 1.25e8, so the result is about 0.0377. The thickness is not
    // set, as this shape has no use for it.
    EXPECT_NEAR(circular.BeamStiffness(), 3 * 200 * (3.14159265358979 * 160000 / 64) / 1.25e8, 1e-9);
}

TEST(MicroCollection, ForceIsTheStiffnessTimesTheBending)
{
    CollectVeltraneTamplor collection;
    collection.m_Parameters.m_BeamWidth = 100;
    collection.m_Parameters.m_BeamThickness = 50;
    collection.m_Parameters.m_BeamLength = 1000;
    collection.m_Parameters.m_BeamModulus = 200;
    collection.m_PixelsPerMicron = 2.0;
    collection.m_StartPoint.y = 100;
    collection.m_TrackedPoint.y = 106;
    // Must come before UpdateForces(), which needs the tip. The point moved 6 pixels, and at 2
    // pixels per micrometre that is 3 um.
    collection.UpdateTipDisplacements();
    EXPECT_DOUBLE_EQ(collection.m_ZTip, 3.0);
    // Without a sensor the base is the sum of the moves sent.
    collection.m_ZCommandedBase = 11.0;
    collection.UpdateForces();
    // The beam bends by the base less the tip, 11 - 3 = 8 um, which makes 5 mN at 0.625 mN per um.
    EXPECT_DOUBLE_EQ(collection.m_ZForce, 0.625 * 8.0);
    // The first argument picks the quantity: 1 gives the force in uN, 5 mN being 5000, and 0 gives
    // the tip displacement in um.
    EXPECT_DOUBLE_EQ(collection.MeasuredValue(1, 3), 5000.0);
    EXPECT_DOUBLE_EQ(collection.MeasuredValue(0, 3), 3.0);
    EXPECT_DOUBLE_EQ(collection.SetPointError(0, 3, 1.0), 2.0);
    // A force error is turned into micrometres of bending: 5000 - 4375 = 625 uN, or 0.625 mN,
    // divided by the stiffness of 0.625 is 1 um. Both control modes can thus be judged by a
    // length.
    EXPECT_DOUBLE_EQ(collection.SetPointError(1, 3, 4375.0), 1.0);
    // The last argument is the share of a base move that reaches the tip. A tip error of 2 um at
    // 0.5 needs a base move of 4 um. The force depends on the rest of the move, so a bending error
    // of 1 um at 0.75 is divided by 0.25 and gives 4 um too.
    EXPECT_DOUBLE_EQ(collection.BaseMoveToTarget(0, 3, 1.0, 0.5), 4.0);
    EXPECT_DOUBLE_EQ(collection.BaseMoveToTarget(1, 3, 4375.0, 0.75), 4.0);
}

TEST(MicroCollection, SearchShiftsAndStepMovesAreCappedBothWays)
{
    struct Case
    {
        double value;
        double shift;
        double move;
    };
    // Shifts are held within 300 and moves within 100, with the sign kept. NaN and infinity give 0
    // and not the cap, so a failed calculation leads to no motion at all.
    const Case cases[] = {
        {500, 300, 100}, {-500, -300, -100}, {42, 42, 42}, {-42, -42, -42}, {NAN, 0, 0}, {INFINITY, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectVeltraneTamplor::LimitSearchShift(c.value), c.shift) << c.value;
        EXPECT_EQ(CollectVeltraneTamplor::LimitStepMove(c.value), c.move) << c.value;
    }
}

class MicroOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep the folders of tests that run side by side
        // apart. What an earlier run may have left under the same name is removed before the new
        // folder is made.
        folder = std::filesystem::temp_directory_path() /
                 ("micro_output_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Logs");
        collection.m_TestFolder = folder;
        collection.m_TestName = "Spec1";
        collection.m_TestFilePath = folder / "Spec1.tst";
        // The set keeps its default name, which appears as "Data1" in the expected rows.
        collection.m_Protocol.InsertSet(0, ProtocolSet{});
        collection.SetSpecimenSize(500);
        collection.SetUiCallback(
            [](std::string text, int code, void* self) {
                static_cast<MicroOutput*>(self)->reports.push_back(FormatInt(code) + " " + text);
            },
            this);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    CollectVeltraneTamplor collection;
    std::vector<std::string> reports;
};

TEST_F(MicroOutput, DataRowsAndPhaseTimingRowsAsWritten)
{
    ASSERT_TRUE(collection.OpenDataFile(collection.m_TestFilePath));
    collection.m_ZForce = 0.0125;
    collection.m_ZTip = 3.2;
    collection.m_ZCommandedBase = 10.7;
    // Set, cycle and phase are counted from 0, 0 and 1: cycle 1 is written as "2", phase 1 as
    // Compress and phase 2 as Hold. A force of 0.0125 mN becomes 12.5 uN, and the current size is
    // 500 - 3.2 = 496.8.
    collection.WriteDataRow(0, 1, 1, 1533);
    // Still the same phase, so it adds a data row but no row to the phase timing file, which holds
    // the time a phase was first seen.
    collection.WriteDataRow(0, 1, 1, 1600);
    collection.m_ZForce = 0.0;
    // Seven digits are more than the general format keeps, so this time is written as 1.23457e+06
    // in both files.
    collection.WriteDataRow(0, 1, 2, 1234567);
    collection.Finish();
    EXPECT_EQ(
        test::ReadFileBytes(folder / "Spec1Data.csv"),
        "Set Name,Cycle,Time(ms),Force(uN),Tip Displacement(um),Base Displacement(um),Current Size (um)\n"
        "Data1,2-Compress,1533,12.5,3.2,10.7,496.8\n"
        "Data1,2-Compress,1600,12.5,3.2,10.7,496.8\n"
        "Data1,2-Hold,1.23457e+06,0,3.2,10.7,496.8\n");
    EXPECT_EQ(test::ReadFileBytes(folder / "Logs" / "Spec1_PhaseTiming.csv"),
              "Set,SetName,Cycle,Phase,StartTime(s)\n1,Data1,2,Compress,1533\n1,Data1,2,Hold,1.23457e+06\n");
    EXPECT_EQ(reports.front(), "47 12.50");
    EXPECT_FALSE(collection.HadWriteErrors());
}

// A size not given (Brascot's dimensions left empty) leaves the current size
// an empty cell in both row forms: the tip's displacement counted from no
// size would read as a negative size for the whole run.
TEST_F(MicroOutput, TheCurrentSizeIsEmptyWhileTheSpecimenSizeIsUnknown)
{
    struct Case
    {
        double size;
        const char* plain;
        const char* shear;
    };
    // A known size of 2.5 less the tip's 3.2 still prints -0.7: the cell is left empty for a size
    // that is zero, negative or not finite, and not because the result is negative.
    const Case cases[] = {
        {500, "Data1,1-Hold,200,12.5,3.2,10.7,496.8\n", "Data1,1-Hold,200,3.2,0,496.8,12.5,0.5,0,-1\n"},
        {2.5, "Data1,1-Hold,200,12.5,3.2,10.7,-0.7\n", "Data1,1-Hold,200,3.2,0,-0.7,12.5,0.5,0,-1\n"},
        {-1, "Data1,1-Hold,200,12.5,3.2,10.7,\n", "Data1,1-Hold,200,3.2,0,,12.5,0.5,0,-1\n"},
        {0, "Data1,1-Hold,200,12.5,3.2,10.7,\n", "Data1,1-Hold,200,3.2,0,,12.5,0.5,0,-1\n"},
        {NAN, "Data1,1-Hold,200,12.5,3.2,10.7,\n", "Data1,1-Hold,200,3.2,0,,12.5,0.5,0,-1\n"},
        {INFINITY, "Data1,1-Hold,200,12.5,3.2,10.7,\n", "Data1,1-Hold,200,3.2,0,,12.5,0.5,0,-1\n"},
    };
    collection.m_ZForce = 0.0125;
    collection.m_ZTip = 3.2;
    collection.m_ZCommandedBase = 10.7;
    collection.m_XTip = 0.5;
    collection.m_XForce = -0.001;
    for (const Case& c : cases) {
        collection.SetSpecimenSize(c.size);
        EXPECT_EQ(collection.FormatPlainRow(0, 0, 2, 200), c.plain) << c.size;
        EXPECT_EQ(collection.FormatShearRow(0, 0, 2, 200), c.shear) << c.size;
    }

    collection.SetSpecimenSize(-1);
    ASSERT_TRUE(collection.OpenDataFile(collection.m_TestFilePath));
    collection.WriteDataRow(0, 0, 2, 200);
    collection.Finish();
    // The last comma stays, so the row still has the seven cells of the header.
    EXPECT_EQ(
        test::ReadFileBytes(folder / "Spec1Data.csv"),
        "Set Name,Cycle,Time(ms),Force(uN),Tip Displacement(um),Base Displacement(um),Current Size (um)\n"
        "Data1,1-Hold,200,12.5,3.2,10.7,\n");
}

TEST_F(MicroOutput, RatioAndTrackingPointFilesOpenAtTheirFirstRow)
{
    // No file is there before the first row. The two ratio rows that follow stand under a single
    // header, so the header belongs to the opening and not to each row.
    EXPECT_FALSE(std::filesystem::exists(folder / "Logs" / "Spec1_TrackingPoint.csv"));
    collection.WriteDeformationRatioRow(200, 0.85);
    collection.WriteDeformationRatioRow(400, 0.5);
    orbisk::Point point;
    point.x = 320.25;
    point.y = 241.5;
    collection.WriteTrackingPointRow(point, 66);
    collection.Finish();
    EXPECT_EQ(test::ReadFileBytes(folder / "Logs" / "Spec1_TissueDeformationRatio.csv"),
              "Time (mS),TissueDeformationRatio\n200,0.85\n400,0.5\n");
    EXPECT_EQ(test::ReadFileBytes(folder / "Logs" / "Spec1_TrackingPoint.csv"),
              "Time (mS),XPixel,YPixel\n66,320.25,241.5\n");
}

TEST_F(MicroOutput, AFullDiskIsReportedOnceAndNoRowIsTorn)
{
    ASSERT_TRUE(collection.OpenDataFile(collection.m_TestFilePath));
    // Put in after the data file was opened, so the failures concern the writes that follow. It
    // fails in the manner of the system's write call: -1 with the reason in errno.
    collection.SetFileWriteFunction([](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    collection.WriteDeformationRatioRow(200, 0.85);
    collection.WriteDataRow(0, 0, 1, 10);
    EXPECT_TRUE(collection.HadWriteErrors());
    // Rows for two different files fail, yet one report with code 90 is expected. The search is
    // anchored at position 0, so a "90 " further inside a text does not count.
    const auto failures = std::count_if(reports.begin(), reports.end(),
                                        [](const std::string& r) { return r.rfind("90 ", 0) == 0; });
    EXPECT_EQ(failures, 1);
    collection.Finish();
    EXPECT_EQ(test::ReadFileBytes(folder / "Logs" / "Spec1_TissueDeformationRatio.csv"), "");
}

TEST_F(MicroOutput, ADataFileThatCannotBeCreatedIsTold)
{
    test::LogCapture log;
    // The folder "missing" was not made, so the file cannot be created. The capture has to exist
    // before this call to catch the message.
    EXPECT_FALSE(collection.OpenDataFile(folder / "missing" / "Spec1.tst"));
    EXPECT_NE(log.Text().find("Cannot Create or Open Data file.\n"), std::string::npos);
}

TEST_F(MicroOutput, ImageNamesCarryTheTimeInMillisecondsWithEightDigitsAtLeast)
{
    collection.m_ImageFolder = "Images/Spec1";
    collection.m_AuxiliaryImageFolder = "AuxiliaryImages/Spec1";
    collection.m_Parameters.m_ImageNameUnit = UnitMilliSeconds;
    // Eight digits are a minimum: 1533 is padded with zeros, while the nine digits of 123456789
    // are kept whole. The flag picks the auxiliary folder.
    EXPECT_EQ(collection.ImageFileName(1533, false), "Images/Spec1.00001533");
    EXPECT_EQ(collection.ImageFileName(123456789, true), "AuxiliaryImages/Spec1.123456789");
    collection.m_Parameters.m_ImageNameUnit = UnitSeconds;
    // In seconds the time is rounded to a whole number, so 1.533 s becomes 2 and not 1.
    EXPECT_EQ(collection.ImageFileName(1533, false), "Images/Spec1.00000002");
}

TEST(MicroCollection, TemperaturesAreWrittenWithOneDecimalRoundedHalfUp)
{
    EXPECT_EQ(FormatGeneral(CollectVeltraneTamplor::RoundTemperature(36.84)), "36.8");
    EXPECT_EQ(FormatGeneral(CollectVeltraneTamplor::RoundTemperature(36.85)), "36.9");
}

TEST(MicroCollection, BeamAdviceWithoutRatioUpdatesHasNoAverage)
{
    CollectVeltraneTamplor collection;
    AddDevice(collection, kDevicePiezoXYZ, 1);
    collection.DetectHardwareKind();
    test::LogCapture log;
    collection.AdviseOnBeam();
    // With no ratio counted there is nothing to divide by, and nothing is logged. This is checked
    // before the second call because the capture gathers the text of both.
    EXPECT_EQ(log.Text(), "");
    collection.m_TdrSum = 0.2;
    collection.m_TdrCount = 2;
    collection.AdviseOnBeam();
    // The average is 0.2 / 2 = 0.1, low enough to bring the advice for a stiffer beam.
    EXPECT_NE(log.Text().find("Avg. Tissue Def Ratio = 0.100000"), std::string::npos);
    EXPECT_NE(log.Text().find("A Stiffer Beam is Recommended"), std::string::npos);
    // The count starts over once the advice is given, so a later average does not mix in these
    // ratios.
    EXPECT_EQ(collection.m_TdrCount, 0);
}

TEST(MicroCollection, APercentSetIsRefusedWhileTheSpecimenSizeIsUnknown)
{
    CollectVeltraneTamplor collection;
    ProtocolSet set;
    set.units[2] = kUnitMicrometre;
    collection.m_Protocol.InsertSet(0, set);
    EXPECT_EQ(collection.CheckProtocolUnits(), "");
    set.units[2] = kUnitPercent;
    set.name = "Squeeze";
    collection.m_Protocol.InsertSet(1, set);
    // A percentage needs a size to be a length, and a new collection has none. The refusal names
    // the set, and giving the size of 400 lifts it with the protocol unchanged.
    EXPECT_NE(collection.CheckProtocolUnits().find("Set Squeeze"), std::string::npos);
    collection.SetSpecimenSize(400);
    EXPECT_EQ(collection.CheckProtocolUnits(), "");
}

TEST(MicroCollection, ASetInAUnitTheTestCannotRunIsRefusedWithItsNameAndUnit)
{
    CollectVeltraneTamplor collection;
    ProtocolSet set;
    // Percent is left out of this list because no specimen size is given here, and it would be
    // refused for that reason.
    for (const int32_t units :
         {kUnitMicrometre, kUnitMillimetre, kUnitMicronewton, kUnitMillinewton, kUnitNewton}) {
        set.units[2] = units;
        collection.m_Protocol.InsertSet(0, set);
    }
    EXPECT_EQ(collection.CheckProtocolUnits(), "");
    set.units[2] = kUnitPsi;
    set.name = "Inflate";
    collection.m_Protocol.InsertSet(1, set);
    EXPECT_EQ(collection.CheckProtocolUnits(), "Set Inflate is given in psi, which a micro-compression test "
                                               "cannot run.\nPlease give it in %, um, mm, uN, mN or N.");
}

TEST(MicroCollection, ChartValuesFollowEachChartsUnitsAndSeries)
{
    CollectVeltraneTamplor collection;
    auto forceOverTime = std::make_unique<ChartSettings>(1);
    forceOverTime->m_HorizontalUnit = DataUnitTime_S;
    forceOverTime->m_VerticalUnit = DataUnitForce_uN;
    forceOverTime->m_Series.resize(2);
    forceOverTime->m_Series[1].number = 2;
    forceOverTime->m_ViewLinks[2] = 7;
    auto temperature = std::make_unique<ChartSettings>(2);
    temperature->m_HorizontalUnit = DataUnitDisplacement_mm;
    temperature->m_VerticalUnit = DataUnitTemperature_C;
    temperature->m_Series.resize(1);
    temperature->m_ViewLinks[2] = 8;
    collection.m_Charts.emplace(1, std::move(forceOverTime));
    collection.m_Charts.emplace(2, std::move(temperature));
    // The callbacks capture nothing, so they reach the list through static storage. It outlives
    // the test and is cleared first in case the test is repeated in the same process.
    static std::vector<std::string> points;
    points.clear();
    collection.m_ChartPointCallback = [](int32_t view, int32_t series, double x, double y, void*) {
        points.push_back(FormatC("%d %d %g %g", view, series, x, y));
    };
    collection.m_ChartRedrawCallback = [](int32_t view, int32_t series, void*) {
        points.push_back(FormatC("redraw %d %d", view, series));
    };
    // The forces are given in newtons here: 0.002 becomes 2000 uN. The series with number 2 takes
    // the second force, -0.001, as -1000 uN. The time of 2500 ms is plotted as 2.5 s and the 30 um
    // as 0.03 mm.
    EXPECT_EQ(collection.SendChartValues(2500, 0.002, 30, 31, -0.001, 4, 5, 37.5), 1);
    // Points go to the views linked to each chart, 7 and 8, with the series counted from 0. The
    // redraws come after all the points, so a view is not redrawn with half of its new values.
    EXPECT_EQ(points, (std::vector<std::string>{"7 0 2.5 2000", "7 1 2.5 -1000", "8 0 0.03 37.5",
                                                "redraw 1 0", "redraw 2 0", "redraw 3 0"}));
}

} // namespace
} // namespace orbisk
