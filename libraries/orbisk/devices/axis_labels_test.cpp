/*
 * Checks the axis captions, the controller model names and the axis log against fixed texts. The
 * label tests need no shared state, while the sign-convention and log tests change the
 * process-wide system codes and so run on the SystemCodes fixture, which puts them back. The log
 * tests add a scratch folder and go through write, read and compare, including a failed write and
 * damaged input.
 */
#include "devices/axis_info_log.h"
#include "devices/axis_labels.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_model_name.h"
#include "devices/controller_system.h"
#include "devices/device_test_support.h"

#include "testing/full_disk.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orbisk {
namespace {

// Gives the axis both a position and a load channel, which is why its channel mask shows up as 3
// in the log text below.
ControllerAxis NamedAxis(const char* name, uint16_t positionUnits, uint16_t loadUnits)
{
    ControllerAxis axis =
        test::AxisWithUnits(kAxisPositionChannel | kAxisLoadChannel, positionUnits, loadUnits);
    axis.SetName(name);
    return axis;
}

// Restores the process-wide machine codes a test changes.
class SystemCodes : public ::testing::Test
{
protected:
    // Saved before each test body and stored again after it, so the order in which tests run does
    // not affect their results.
    void SetUp() override
    {
        m_Type = ControllerSystemType.load();
        m_Sub = ControllerSubType.load();
    }
    void TearDown() override
    {
        ControllerSystemType.store(m_Type);
        ControllerSubType.store(m_Sub);
    }
    static void Set(int32_t type, uint8_t sub)
    {
        ControllerSystemType.store(type);
        ControllerSubType.store(sub);
    }

private:
    int32_t m_Type = 0;
    uint8_t m_Sub = 0;
};

// Each nonzero mask sets two bits, so the result depends on the order of the list and not just on
// a unit being found.
TEST(AxisLabelsTest, UnitTextTakesTheFirstLoadUnitInItsOrder)
{
    EXPECT_EQ(ControllerAxisUnitText(0x4 | 0x20), "mN");
    EXPECT_EQ(ControllerAxisUnitText(0x20 | 0x800), "N");
    EXPECT_EQ(ControllerAxisUnitText(0x1000 | 0x100), "Nm");
    EXPECT_EQ(ControllerAxisUnitText(0x40 | 0x80), "psi");
    EXPECT_EQ(ControllerAxisUnitText(0), "um");
}

TEST(AxisLabelsTest, LabelsByAxisName)
{
    const uint16_t um = AxisUnitBit(kUnitMicrometre);
    const uint16_t mN = AxisUnitBit(kUnitMillinewton);
    // The rows pick out the edges of the name matching: "Shearing" is not "Shear" and falls to the
    // general labels, while "LeftInflate" matches by containing the word. The percent bit of "X"
    // has no suffix and is passed over, and "Magnitude" sets two units on each side to show that
    // mm and mN win. A zero position mask leaves the trailing blank in the label.
    struct Case
    {
        const char* name;
        uint16_t positionUnits;
        uint16_t loadUnits;
        const char* load;
        const char* position;
    } cases[] = {
        {"X", um | AxisUnitBit(kUnitPercent), mN, "Force (mN)", "Current Size (um)"},
        {"Shear", um, mN, "Shear Force (mN)", "Shear Position (um)"},
        {"Rotate", AxisUnitBit(kUnitDegree), AxisUnitBit(kUnitNewtonMillimetre), "Torque (Nmm)",
         "Rotation (\u00B0)"},
        {"Twist", AxisUnitBit(kUnitDegree), mN, "Torque (mN)", "Rotation (\u00B0)"},
        {"Inflate", 0, AxisUnitBit(kUnitMmHg), "Pressure (mmHg)", "Dilation Width "},
        {"LeftInflate", AxisUnitBit(kUnitMillilitre), AxisUnitBit(kUnitKiloPascal), "LeftPressure (kPa)",
         "LeftVolume (mL)"},
        {"Magnitude", AxisUnitBit(kUnitMillimetre) | um, AxisUnitBit(kUnitNewton) | mN, "Force (mN)",
         "Current Size (mm)"},
        {"Shearing", 0, AxisUnitBit(kUnitMicronewton), "Force (uN)", "Current Size "},
    };
    for (const Case& c : cases) {
        const ControllerAxis axis = NamedAxis(c.name, c.positionUnits, c.loadUnits);
        EXPECT_EQ(AxisLoadLabel(axis), c.load) << c.name;
        EXPECT_EQ(AxisPositionLabel(axis), c.position) << c.name;
    }
}

TEST_F(SystemCodes, SignConventionTextsAndHeadings)
{
    Set(kSystemTorvanelPlus, 0);
    // One axis for each branch of the wording. "Magnitude" and "Other" share the general texts,
    // the first headed by its index and the last by the fallback.
    const std::vector<ControllerAxis> axes = {NamedAxis("Magnitude", 0, 0), NamedAxis("Rotate", 0, 0),
                                              NamedAxis("Shear", 0, 0), NamedAxis("Inflate", 0, 0),
                                              NamedAxis("Other", 0, 0)};
    const char* positive[] = {"Pull +", "CCW +", "Right +", "High +", "Pull +"};
    const char* negative[] = {"Push +", "CW +", "Left +", "Low +", "Push +"};
    const char* headings[] = {"Primary", "Rotate", "Shear", "Inflate", "Primary"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(SignConventionText(axes, i, 1.0, true), positive[i]);
        EXPECT_EQ(SignConventionText(axes, i, -1.0, true), negative[i]);
        EXPECT_EQ(SignConventionHeading(axes, i), headings[i]);
    }
    // The table has five entries, so 5 is the first index past the end.
    EXPECT_EQ(SignConventionText(axes, 5, 1.0, true), "");
    EXPECT_EQ(SignConventionText(axes, -1, 1.0, true), "");
    EXPECT_EQ(SignConventionHeading(axes, 5), "");
    EXPECT_EQ(SignConventionHeading({NamedAxis("Magnitude", 0, 0)}, 0), "Sign Convention");

    Set(kSystemSylvaran, 0);
    // Index 1 is "Rotate" and the sign is negative, which would give "CW +" on the other system;
    // here both are ignored. The next line changes only the generation flag, and the sub-type 1
    // case further down shows that the flag alone is not enough.
    EXPECT_EQ(SignConventionText(axes, 1, -1.0, true), "Load Cell");
    EXPECT_EQ(SignConventionText(axes, 1, -1.0, false), "Spring");
    EXPECT_EQ(SignConventionHeading(axes, 0), "Test Mode");
    Set(kSystemSylvaran, 1);
    EXPECT_EQ(SignConventionText(axes, 0, 1.0, true), "Spring");
}

TEST(ControllerModelNameTest, RowsAndInvalidIndices)
{
    EXPECT_EQ(ControllerModelName(6, 0, 3), "Torvanel + Pressure");
    EXPECT_EQ(ControllerModelName(6, 200, 3), "Torvanel + Pressure"); // the third code decides
    EXPECT_EQ(ControllerModelName(6, 0, 7), "Invalid Model String");
    // For type 0 the second code 6 is the last row and reads "undefined", which is a name in the
    // table; 7 is past it and gives the invalid text.
    EXPECT_EQ(ControllerModelName(0, 7, 0), "Invalid Model String");
    EXPECT_EQ(ControllerModelName(0, 6, 0), "undefined");
    EXPECT_EQ(ControllerModelName(1, 7, 0), "undefined");
    EXPECT_EQ(ControllerModelName(5, 1, 0), "Sylvaran");
    EXPECT_EQ(ControllerModelName(9, 0, 0), "Invalid Product String");
    EXPECT_EQ(ControllerModelName(8, 0, 0), "Invalid Product String");
    EXPECT_EQ(ControllerModelName(-1, 0, 0), "Invalid Product String");
    // The number of names each type has, by type code. The loop checks each row below that number
    // and then the row equal to it, which has to be refused; adding a model means raising the
    // number here. Type 6 is indexed by the third code, the others by the second.
    const int rows[] = {7, 8, 4, 5, 3, 2, 7, 3};
    for (int type = 0; type < 8; ++type) {
        for (int row = 0; row < rows[type]; ++row) {
            const std::string name =
                type == 6 ? ControllerModelName(type, 0, row) : ControllerModelName(type, row, 0);
            EXPECT_LE(name.size(), 31u);
            EXPECT_NE(name.rfind("Invalid", 0), 0u) << type << " " << row;
        }
        EXPECT_EQ(type == 6 ? ControllerModelName(type, 0, rows[type])
                            : ControllerModelName(type, rows[type], 0),
                  "Invalid Model String");
    }
    // The trailing blank belongs to the expected base name.
    EXPECT_EQ(ControllerModelNameBase(0, 0, 0), "Pryllox Model A ");
    EXPECT_EQ(ControllerModelNameBase(6, 0, 1), "Torvanel + Torsion");
}

class AxisInfoLogTest : public SystemCodes
{
protected:
    std::filesystem::path Path(const char* name) { return m_Folder.Path() / name; }

private:
    orbisk::test::ScratchFolder m_Folder{"axis_info"};
};

TEST_F(AxisInfoLogTest, RoundTripOfTheBiaxialTable)
{
    Set(kSystemPryllox, 2);
    const uint16_t units = AxisUnitBit(kUnitPercent) | AxisUnitBit(kUnitMicrometre);
    std::vector<ControllerAxis> axes = {NamedAxis("X", units, AxisUnitBit(kUnitMillinewton)),
                                        NamedAxis("Y", units, AxisUnitBit(kUnitMillinewton))};
    // The second axis gets values unlike the first one's, so fields written or read in the wrong
    // order would show. The negative source kind checks that the sign survives.
    axes[1].axisIndex = axes[1].motorIndex = axes[1].axisFlag = 1;
    axes[1].sourceKind = -3;
    const auto path = Path("Run1_AxisInfo.log");
    ASSERT_TRUE(WriteAxisInfoLog(path, axes));

    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The first line is system type and sub-type, the second the axis count. In "1 -3 1 3 1 3 4 Y"
    // the fields are axis index, source kind, motor index, channel mask, axis flag, position units
    // and load units, then the name.
    EXPECT_EQ(text, "0\t2\n2\n0 0 0 3 0 3 4 X\n1 -3 1 3 1 3 4 Y\n");

    // Other codes and an old axis are put in place first, so the checks pass only if the read
    // really replaces them.
    Set(kSystemTorvanel, 9);
    std::vector<ControllerAxis> read = {NamedAxis("Old", 0, 0)};
    ASSERT_TRUE(ReadAxisInfoLog(path, read));
    EXPECT_EQ(read, axes);
    EXPECT_EQ(ControllerSystemType.load(), kSystemPryllox);
    EXPECT_EQ(ControllerSubType.load(), 2);
}

// A log rewritten on a disk that fills up part way: the earlier log stays
// byte for byte and no partial file is left.
TEST_F(AxisInfoLogTest, ARewriteOnAFullDiskKeepsTheEarlierLog)
{
    Set(kSystemPryllox, 2);
    const auto path = Path("Run1_AxisInfo.log");
    ASSERT_TRUE(WriteAxisInfoLog(path, {NamedAxis("X", 0, 0)}));
    const std::string earlier = test::ReadFileBytes(path);
    const test::FullDisk disk(8);
    // The new table has one axis more than the earlier one, so equal bytes afterwards prove that
    // the old file was not replaced.
    EXPECT_FALSE(WriteAxisInfoLog(path, {NamedAxis("X", 0, 0), NamedAxis("Y", 0, 0)}, disk.Writer()));
    EXPECT_EQ(test::ReadFileBytes(path), earlier);
    EXPECT_FALSE(std::filesystem::exists(PartialFilePath(path)));
}

TEST_F(AxisInfoLogTest, NamesAreTakenOnlyWhereTheyReadBackAsWritten)
{
    struct Case
    {
        const char* name;
        const char* fault;
    };
    const Case cases[] = {
        {"Left X", "holds a blank"},
        {"X\tY", "holds a tab"},
        {"X\vY", "holds a tab"},
        {"X\nY", "holds a line break"},
        {"X\rY", "holds a line break"},
        {"", "is empty"},
        {"Inflate", ""},
        {"X-1,\"q\";#%", ""},
        {"AbcdefghijklmnO", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AxisNameBreakingTheLog(c.name), c.fault) << c.name;
        // The writer does not check names itself, so refused ones are not taken through the round
        // trip.
        if (*c.fault != 0)
            continue;
        // A second axis after it proves the name did not swallow the next line.
        const std::vector<ControllerAxis> axes = {NamedAxis(c.name, 1, 2), NamedAxis("Y", 3, 4)};
        const auto path = Path("names_AxisInfo.log");
        ASSERT_TRUE(WriteAxisInfoLog(path, axes));
        std::vector<ControllerAxis> read;
        ASSERT_TRUE(ReadAxisInfoLog(path, read)) << c.name;
        EXPECT_EQ(read, axes) << c.name;
    }
}

TEST_F(AxisInfoLogTest, MissingOrMalformedLogs)
{
    Set(kSystemTorvanel, 1);
    std::vector<ControllerAxis> axes = {NamedAxis("Keep", 0, 0)};
    // A file that cannot be opened leaves both the axes and the system type as they were.
    EXPECT_FALSE(ReadAxisInfoLog(Path("absent.log"), axes));
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(ControllerSystemType.load(), kSystemTorvanel);

    // Count says three, the second line is cut short: the first axis stays.
    const auto path = Path("short.log");
    // The temporary stream closes at the end of this statement, so the text is on file before it
    // is read. The last line has three of its seven numbers, and the read fails at the fourth.
    std::ofstream(path) << "6\t0\r\n3\r\n0 0 0 3 0 3 4 Stretch\r\n1 0 1\r\n";
    EXPECT_FALSE(ReadAxisInfoLog(path, axes));
    // "Keep" is gone although the read failed: the table is cleared once the header is good, and
    // the type code 6 from that header is stored as well.
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0].name, "Stretch");
    EXPECT_EQ(ControllerSystemType.load(), kSystemTorvanelPlus);
}

} // namespace
} // namespace orbisk
