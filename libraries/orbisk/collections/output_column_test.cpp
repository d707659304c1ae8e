/*
 * Checks the column names in both directions with tables of cases. One test reads tokens and
 * writes them back, the other builds columns directly and compares their file, display and header
 * names.
 */
#include "collections/output_column.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

// Sends each token through FromToken and compares the fields as well as the token written from
// them, so a wrong axis shows even where the written name would hide it.
TEST(OutputColumnTest, TokensReadAndWriteBack)
{
    struct Case
    {
        const char* token;
        int32_t code;
        int axis;
        char letter;
        const char* written;
    };
    // The written text differs from the token where an older spelling is replaced: XForce_mN gains
    // its axis digit, and the single-byte degree sign comes back as two UTF-8 bytes. The last four
    // cases must end with code -1, among them prefixes too short to hold a name.
    const Case cases[] = {
        {"0XForce_mN", 10, 0, 'X', "0XForce_mN"},
        {"XForce_mN", 10, 0, 'X', "0XForce_mN"},
        {"1YSize_um", 3, 1, 'Y', "1YSize_um"},
        {"Force_psi", 13, 0, '_', "0_Pressure_psi"},
        {"Temperature", 26, 0, '_',
         "Temperature_\xC2\xB0"
         "C"},
        {"Temperature_\xB0"
         "C",
         26, 0, '_',
         "Temperature_\xC2\xB0"
         "C"},
        {"Temperature_\xC2\xB0"
         "C",
         26, 0, '_',
         "Temperature_\xC2\xB0"
         "C"},
        {"System_Time", 31, 0, '_', "System-Time"},
        {"Repeat", 30, 0, '_', "Repeat"},
        {"ZForce_mmHg", 14, 2, 'Z', "2ZPressure_mmHg"},
        {"Nonsense", -1, 0, '_', "InvalidOutputColumn"},
        {"InvalidOutputColumn", -1, 0, '_', "InvalidOutputColumn"},
        {"5", -1, 0, '_', "InvalidOutputColumn"},
        {"5X", -1, 0, '_', "InvalidOutputColumn"},
    };
    for (const Case& c : cases) {
        const OutputColumn column = OutputColumn::FromToken(c.token);
        EXPECT_EQ(column.code, c.code) << c.token;
        EXPECT_EQ(column.axis, c.axis) << c.token;
        EXPECT_EQ(column.axisLetter, c.letter) << c.token;
        EXPECT_EQ(column.GetToken(), c.written) << c.token;
    }
}

// The same force code appears with axis X, without an axis and with axis 3, since each takes a
// different path through the prefix handling.
TEST(OutputColumnTest, FileDisplayAndHeaderNames)
{
    struct Case
    {
        OutputColumn column;
        const char* file;
        const char* display;
    };
    const Case cases[] = {
        {OutputColumn::MakeAxisColumn(0, ColumnForce_mN), "XForce_mN", "X Force (mN)"},
        {OutputColumn::MakeColumn(ColumnForce_mN), "Force_mN", "Force (mN)"},
        {OutputColumn::MakeColumn(ColumnTime_S), "Time_S", "Time (S)"},
        {OutputColumn::MakeColumn(ColumnSystemTime), "System-Time", "System Time"},
        {OutputColumn::MakeColumn(ColumnCycle), "Cycle", "Cycle"},
        {OutputColumn::MakeAxisColumn(3, ColumnForce_mN), "4Force_mN", "4Force (mN)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.column.GetFileName(), c.file);
        EXPECT_EQ(c.column.GetDisplayName(), c.display);
    }
    // The digit counts from 0 and the letter from 1, hence 3 followed by 4.
    EXPECT_EQ(OutputColumn::MakeAxisColumn(3, ColumnForce_mN).GetToken(), "34Force_mN");
    const OutputColumn yForce = OutputColumn::FromToken("1YForce_mN");
    // The axis name appears in the header only when the controller has at least two axes.
    EXPECT_EQ(yForce.GetHeaderText({"X", "Y"}), "Y_Force_mN");
    EXPECT_EQ(yForce.GetHeaderText({"X"}), "Force_mN");
    EXPECT_EQ(OutputColumn::MakeColumn(ColumnCycle).GetHeaderText({"X", "Y"}), "Cycle");
}

} // namespace
} // namespace orbisk
